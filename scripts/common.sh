# Shared by the scripts beside it, which source it.
set -euo pipefail

repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repository"

say() { printf '%s\n' "$*" >&2; }
fail() { say "$*"; exit 1; }

install_missing_packages() {
    local wanted missing sudo=()
    mapfile -t wanted < <(grep -vE '^(#|$)' scripts/packages.txt)

    if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
        say "Packages are installed automatically on Debian only."
        say "If the build fails, install this system's counterparts of those in scripts/packages.txt."
        return
    fi

    mapfile -t missing < <(comm -23 <(printf '%s\n' "${wanted[@]}" | sort) \
        <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort -u))
    ((${#missing[@]})) || return 0

    say "Installing missing packages: ${missing[*]}"
    if ((EUID != 0)); then
        command -v sudo >/dev/null || fail "That takes root, and there is no sudo here. Have them installed, then try again."
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure <preset>
configure() {
    install_missing_packages
    [[ -f build/$1/build.ninja ]] || cmake --preset "$1" --log-level=WARNING >/dev/null
}

# build <preset> [target...]
build() {
    configure "$1"
    cmake --build "build/$1" --target "${@:2}"
}
