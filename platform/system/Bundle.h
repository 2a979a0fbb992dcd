// A program or library together with its files:
//
//     Name.app/Contents/Linux/Name     Contents/Info.plist     Contents/Resources/     Contents/Helpers/
//
// The bundle of a bare executable is its folder, and its resources lie beside it.
#pragma once

#include <optional>
#include <string>

#include "platform/system/PropertyList.h"

namespace platform {

class Bundle {
public:
    // Around the running program.
    static Bundle main();
    // Around the library that holds this code, or around the program when it is linked in.
    static Bundle ofModule();
    // Around any executable, given by its absolute path.
    static Bundle around(const std::string& executable);
    // The bundle that is this folder; nothing when there is no such folder.
    static std::optional<Bundle> at(const std::string& folder);

    const std::string& path() const { return path_; }
    // "" for a bundle without one.
    const std::string& executablePath() const { return executable_; }
    bool isBareExecutable() const { return contents_ == path_; }

    PropertyList info() const;

    // The path of a file, or "" when it is missing. `type` is the extension without its dot, and may be empty.
    std::string resource(const std::string& name, const std::string& type, const std::string& directory = "") const;
    std::string helperPath(const std::string& name) const;

private:
    Bundle(std::string path, std::string contents, std::string executable);

    std::string path_;
    std::string contents_;
    std::string executable_;
};

}  // namespace platform
