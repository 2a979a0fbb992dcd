// Facts about the machine and its system. The kernel and the processor are the machine's own, also in a sandbox.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class Architecture { kI386, kX86_64, kArm64, kOther };

struct Kernel {
    std::string release;
    Architecture architecture = Architecture::kOther;
};

std::optional<Kernel> runningKernel();

// What the system says of itself below the root, else the platform level that this layer provides.
std::string productVersion();

// Natively, or through a translator that is registered with the kernel.
bool canRun(Architecture architecture);

// Of an ELF or Mach-O file, in the file's order; none for anything else, such as a script.
std::vector<Architecture> architecturesOf(const std::string& executable);

std::vector<std::string> dnsSearchDomains();

}  // namespace platform
