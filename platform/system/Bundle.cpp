#include "platform/system/Bundle.h"

#include <filesystem>

#include <dlfcn.h>
#include <link.h>

#include "platform/system/Files.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr const char* kExecutableFolders[] = {"Linux", "MacOS"};

std::string programFile() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

std::string moduleFile() {
    Dl_info symbol{};
    void* record = nullptr;
    dladdr1(kExecutableFolders, &symbol, &record, RTLD_DL_LINKMAP);
    // The loader's record of the program itself has no name.
    const char* name = record ? static_cast<const link_map*>(record)->l_name : "";
    std::error_code error;
    return *name ? fs::weakly_canonical(name, error).string() : programFile();
}

// Found while loading: later the working folder may have changed, or an update may have replaced the files.
const std::string kProgramFile = programFile();
const std::string kModuleFile = moduleFile();

std::string ifPresent(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error) ? path.string() : "";
}

}  // namespace

Bundle::Bundle(std::string path, std::string contents, std::string executable)
    : path_(std::move(path)), contents_(std::move(contents)), executable_(std::move(executable)) {}

Bundle Bundle::main() {
    return around(kProgramFile);
}

Bundle Bundle::ofModule() {
    return around(kModuleFile);
}

Bundle Bundle::around(const std::string& executable) {
    const fs::path folder = fs::path(executable).parent_path();
    const fs::path contents = folder.parent_path();
    if (contents.filename() == "Contents" && contents.parent_path().has_extension())
        return {contents.parent_path(), contents, executable};
    return {folder, folder, executable};
}

std::optional<Bundle> Bundle::at(const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return std::nullopt;
    const fs::path path = standardizedPath(folder);
    Bundle bundle(path, path / "Contents", "");
    // Only a name counts, so that the dictionary cannot point outside the bundle.
    const fs::path name = fs::path(bundle.info()["CFBundleExecutable"].text().value_or(path.stem())).filename();
    for (const char* executableFolder : kExecutableFolders) {
        const fs::path candidate = path / "Contents" / executableFolder / name;
        if (fs::is_regular_file(candidate, error)) {
            bundle.executable_ = candidate;
            break;
        }
    }
    return bundle;
}

PropertyList Bundle::info() const {
    return PropertyList::load(contents_ + "/Info.plist");
}

std::string Bundle::resource(const std::string& name, const std::string& type, const std::string& directory) const {
    // Names can come from messages; none may lead out of the resources.
    if (name.empty() || name == ".." || name.find('/') != name.npos)
        return {};
    const fs::path resources = isBareExecutable() ? path_ : contents_ + "/Resources";
    return ifPresent(resources / directory / (type.empty() ? name : name + '.' + type));
}

std::string Bundle::helperPath(const std::string& name) const {
    return ifPresent(contents_ + "/Helpers/" + name);
}

}  // namespace platform
