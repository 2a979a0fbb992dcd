// A stand-in for the desktop service. It announces itself to the host, answers pings, and ends with the host.
// A second instance passes its arguments on and ends at once.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "devhost/Link.h"

namespace {

using namespace devhost::link;

int connectToHost() {
    const char* root = std::getenv("HOVI_ROOT");
    if (!root || chdir(root) != 0)
        return -1;
    sockaddr_un address{.sun_family = AF_UNIX};
    std::ranges::copy(kSocket, address.sun_path);
    const int host = socket(AF_UNIX, SOCK_STREAM, 0);
    return connect(host, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? host : -1;
}

// The lock lasts as long as the process, however that ends.
bool isFirstInstance() {
    return flock(open(kServiceLock, O_CREAT | O_RDWR, 0600), LOCK_EX | LOCK_NB) == 0;
}

void tell(int host, const char* name, std::string data = {}) {
    std::ranges::replace(data, '\n', ' ');
    dprintf(host, "%s %s\n", name, data.c_str());
}

bool readLine(int host, std::string& line) {
    line.clear();
    for (char character; read(host, &character, 1) == 1; line += character) {
        if (character == '\n')
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int host = connectToHost();
    if (host < 0) {
        std::perror("Merix: no host runs in HOVI_ROOT");
        return EXIT_FAILURE;
    }

    if (!isFirstInstance()) {
        std::string arguments;
        for (int i = 1; i < argc; ++i)
            arguments.append(i > 1 ? " " : "").append(argv[i]);
        tell(host, kArguments, arguments);
        return EXIT_SUCCESS;
    }

    tell(host, kLaunched, std::to_string(getpid()));
    for (std::string line; readLine(host, line) && !line.starts_with(kStop);) {
        if (line.starts_with(kPingRequest))
            tell(host, kPingResponse);
        else if (line.starts_with(kArguments))
            std::fputs("Merix: received the arguments of a second instance\n", stderr);
    }
    return EXIT_SUCCESS;
}
