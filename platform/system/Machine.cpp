/*
 * Gathers facts from uname, from files below the root and from the headers of executables. Kernel
 * names, ELF machine numbers and Mach-O processor types are matched against the one kProcessors
 * table through architectureWhere, so what fits no row becomes kOther. canRun combines the
 * kernel's own architecture with the translators listed as enabled. A file that can't be read
 * leads to a fallback or an empty result, not to an error.
 */
#include "platform/system/Machine.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <sstream>

#include <elf.h>
#include <fnmatch.h>
#include <sys/utsname.h>

#include "platform/system/Files.h"
#include "platform/system/MachO.h"
#include "platform/system/PropertyList.h"
#include "platform/system/Root.h"

namespace platform {
namespace {

constexpr char kVersionFile[] = "/System/Library/CoreServices/SystemVersion.plist";
constexpr char kPlatformLevel[] = "11.0.0";
constexpr std::size_t kHeaderPageSize = 4096;

struct Processor {
    Architecture architecture;
    const char* kernelNamePattern;
    std::uint32_t machOType;
    std::uint32_t elfType;
};

constexpr Processor kProcessors[] = {
    {Architecture::kI386, "i?86", macho::kCpuI386, EM_386},
    {Architecture::kX86_64, "x86_64", macho::kCpuX86_64, EM_X86_64},
    {Architecture::kArm64, "aarch64", macho::kCpuArm64, EM_AARCH64},
};

// The names under which translators register for a foreign format.
constexpr std::pair<Architecture, const char*> kTranslators[] = {
    {Architecture::kX86_64, "qemu-x86_64"},
    {Architecture::kX86_64, "FEX-x86_64"},
    {Architecture::kX86_64, "rosetta"},
    {Architecture::kArm64, "qemu-aarch64"},
};

template <class Test>
Architecture architectureWhere(const Test& test) {
    const Processor* found = std::ranges::find_if(kProcessors, test);
    return found == std::end(kProcessors) ? Architecture::kOther : found->architecture;
}

bool isTranslatorEnabled(const std::string& name) {
    std::string state;
    // A translator that is not registered has no file here: the read fails, state stays empty and
    // the answer is false. Only the first word counts.
    std::ifstream(belowRoot("/proc/sys/fs/binfmt_misc/" + name)) >> state;
    return state == "enabled";
}

}  // namespace

std::optional<Kernel> runningKernel() {
    utsname system{};
    if (uname(&system) != 0)
        return std::nullopt;
    const auto isNamed = [&](const Processor& known) {
        // fnmatch gives 0 on a match; "i?86" covers i386 as well as i686.
        return fnmatch(known.kernelNamePattern, system.machine, 0) == 0;
    };
    return Kernel{.release = system.release, .architecture = architectureWhere(isNamed)};
}

std::string productVersion() {
    return PropertyList::load(belowRoot(kVersionFile))["ProductVersion"].text().value_or(kPlatformLevel);
}

bool canRun(Architecture architecture) {
    const std::optional<Kernel> kernel = runningKernel();
    return (kernel && kernel->architecture == architecture) ||
           std::ranges::any_of(kTranslators, [&](const auto& translator) {
               return translator.first == architecture && isTranslatorEnabled(translator.second);
           });
}

std::vector<Architecture> architecturesOf(const std::string& executable) {
    // An unreadable file becomes an empty page, which is neither ELF nor Mach-O and so yields no
    // architectures.
    const std::string page = readFile(executable, kHeaderPageSize).value_or("");
    // The size is checked too, because a file may carry the ELF magic and end before e_machine.
    if (page.starts_with(ELFMAG) && page.size() >= sizeof(Elf32_Ehdr)) {
        // Every processor known here is little-endian, and the field has one place in both ELF classes.
        const auto* field = reinterpret_cast<const unsigned char*>(&page[offsetof(Elf32_Ehdr, e_machine)]);
        // Put together byte by byte, so neither the host's byte order nor alignment matters: 3E 00
        // gives 62, which is EM_X86_64.
        const std::uint32_t type = field[0] | field[1] << 8;
        return {architectureWhere([&](const Processor& known) { return known.elfType == type; })};
    }
    std::vector<Architecture> architectures;
    // An unknown type stays in the list as kOther, so positions still match the file's images.
    for (const std::uint32_t type : macho::cpuTypes(page))
        architectures.push_back(architectureWhere([&](const Processor& known) { return known.machOType == type; }));
    return architectures;
}

std::vector<std::string> dnsSearchDomains() {
    std::vector<std::string> domains;
    std::ifstream configuration(belowRoot("/etc/resolv.conf"));
    for (std::string line; std::getline(configuration, line);) {
        std::istringstream words(line.substr(0, line.find_first_of("#;")));
        if (std::string keyword; !(words >> keyword) || (keyword != "search" && keyword != "domain"))
            continue;
        // As for the resolver, the last such line holds, and "." stands for no domain.
        domains.clear();
        // A line with the keyword alone leaves the list empty. "domain a.test" followed by "search
        // b.test c.test" gives b.test and c.test.
        for (std::string domain; words >> domain;) {
            if (domain != ".")
                domains.push_back(domain);
        }
    }
    return domains;
}

}  // namespace platform
