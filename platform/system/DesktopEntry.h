// A freedesktop.org desktop entry: the way a Linux desktop says that an application is installed and how it starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

class DesktopEntry {
public:
    // Nothing unless the file describes an application whose program is there.
    static std::optional<DesktopEntry> read(const std::string& path);

    // The entries' files in the user's and then the system's data folders. The first of each file name hides the rest.
    static std::vector<std::string> files();

    const std::string& name() const { return name_; }
    const std::string& program() const { return program_; }

    // The program's arguments, with each item as one unchanged argument where the entry wants them, or else at the end.
    std::vector<std::string> argumentsFor(const std::vector<std::string>& items) const;

private:
    std::string name_;
    std::string program_;
    std::vector<std::string> arguments_;
};

}  // namespace platform
