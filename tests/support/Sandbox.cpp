/*
 * Gives each test a private folder tree and an environment that points into it, and undoes both at
 * the end. Recording tools are shell scripts that append their arguments to a file under "calls",
 * named after the tool; callsOf() parses that file back into lists. Processes are found by
 * scanning /proc for paths below the root. Around all tests, a global environment moves HOME and
 * TMPDIR into a folder of the run, so sandboxes are made inside it, and checks at the end that
 * nothing is left there.
 */
#include "tests/support/Sandbox.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include <gmock/gmock.h>

#include "tests/support/Wait.h"

namespace fs = std::filesystem;

namespace support {
namespace {

// A recording tool ends each argument and each call with one of these.
constexpr char kEndOfArgument = '\037';
constexpr char kEndOfCall = '\036';

// Unset and empty stay distinct, so that restoring a variable which was unset removes it again.
std::optional<std::string> environment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void applyEnvironment(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

// The pieces of `text` that `terminator` has closed.
std::vector<std::string> terminatedPieces(const std::string& text, char terminator) {
    // Text after the last terminator is dropped, so a record still being written does not count:
    // "a;b;c" split at ";" gives "a" and "b". Empty pieces are kept, and so are empty arguments.
    std::vector<std::string> pieces;
    for (std::size_t start = 0, end; (end = text.find(terminator, start)) != text.npos; start = end + 1)
        pieces.push_back(text.substr(start, end - start));
    return pieces;
}

// For the whole run, the home and the temporary folder are folders of the run's own, which must end empty: what a
// test writes outside its sandbox, or into a sandbox after it has ended, fails the run, and the runner's own home is
// never written.
class RunLeavesNothing : public testing::Environment {
public:
    void SetUp() override {
        std::string pattern = fs::canonical(fs::temp_directory_path()) / "hovi-run-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "cannot make the run's folder");
        folder_ = pattern;
        // As a sandbox: some tests act as a second user, who must be able to get in.
        fs::permissions(folder_, fs::perms(0755));
        for (const char* name : {"HOME", "TMPDIR"}) {
            saved_.emplace_back(name, environment(name));
            const fs::path path = folder_ / (name == std::string("HOME") ? "h" : "t");
            fs::create_directory(path);
            // Like the usual /tmp: any user may create entries here, but the sticky bit keeps
            // users from removing each other's.
            fs::permissions(path, fs::perms::all | fs::perms::sticky_bit);
            applyEnvironment(name, path.string());
        }
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_)
            applyEnvironment(name, value);
        // Lists files and empty folders; a folder with contents shows through them. An untouched
        // run gives "h" and "t", while a stray "h/.config/x" gives that path in place of "h", and
        // the check fails.
        std::vector<std::string> left;
        std::error_code error;
        for (fs::recursive_directory_iterator entry(folder_, error), end; !error && entry != end;
             entry.increment(error))
            if (!entry->is_directory() || fs::is_empty(entry->path()))
                left.push_back(entry->path().lexically_relative(folder_).string());
        EXPECT_THAT(left, testing::UnorderedElementsAre("h", "t"))
            << "left outside every sandbox, or in one that has ended";
        fs::remove_all(folder_, error);
    }

private:
    fs::path folder_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Registered while globals are initialised, before main() runs the tests. GoogleTest takes
// ownership of the object.
[[maybe_unused]] testing::Environment* const kRunLeavesNothing =
    testing::AddGlobalTestEnvironment(new RunLeavesNothing);

}  // namespace

Sandbox::Sandbox() {
    // Canonical, because processes() compares the root with the link targets in /proc, which are
    // resolved paths.
    std::string pattern = fs::canonical(fs::temp_directory_path()) / "hovi-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make a sandbox");
    root_ = pattern;
    // Some tests act as a second user, who must be able to get in and to record a call.
    fs::permissions(root_, fs::perms(0755));
    fs::permissions(makeFolder("calls"), fs::perms::all);
    fs::create_directories(home());

    setEnvironment("HOVI_ROOT", root_);
    setEnvironment("HOME", home());
    setEnvironment("PATH", path("bin") + ":" + environment("PATH").value_or("/usr/bin:/bin"));
    setEnvironment("LANG", "C.UTF-8");
    // LC_ALL, LC_MESSAGES and LANGUAGE would take precedence over LANG. Without the XDG variables,
    // programs fall back to folders under HOME, which is in the sandbox.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        setEnvironment(name, std::nullopt);
    setEnvironment("XDG_DATA_DIRS", path("usr/share"));
    setEnvironment("XDG_RUNTIME_DIR", makeFolder("run"));
    // The XDG rules require the runtime folder to be accessible to its owner alone.
    fs::permissions(path("run"), fs::perms::owner_all);
    // Nothing here creates this socket, so clients fail to connect instead of reaching the session
    // bus of whoever runs the tests.
    setEnvironment("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path("run/no-bus"));
    addRecordingTool("bin/xdg-open");
}

Sandbox::~Sandbox() {
    // Must come before the removal: a live process could write into the folder again.
    for (const int pid : processes())
        kill(pid, SIGKILL);
    for (const auto& [name, value] : savedEnvironment_)
        applyEnvironment(name, value);
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::string Sandbox::write(const std::string& relative, const std::string& content) const {
    makeFolder(fs::path(relative).parent_path());
    std::ofstream(path(relative), std::ios::binary) << content;
    return path(relative);
}

std::string Sandbox::makeFolder(const std::string& relative) const {
    fs::create_directories(path(relative));
    return path(relative);
}

std::string Sandbox::copyProgram(const std::string& program, const std::string& relative) const {
    makeFolder(fs::path(relative).parent_path());
    fs::copy_file(program, path(relative), fs::copy_options::overwrite_existing);
    return path(relative);
}

std::string Sandbox::addRecordingTool(const std::string& relative, const std::string& script) const {
    // Keyed by file name alone, so tools of the same name in different folders share one record.
    const std::string record = path("calls/") + fs::path(relative).filename().string();
    std::ostringstream text;
    // The arguments "a" and "b c" are stored as a, \037, b c, \037, \036; a run without arguments
    // stores just \036 and reads back as one empty list. The call is appended before `script`
    // runs, so it is on record even if the script exits early or takes long.
    text << "#!/bin/sh\ncall=\nfor argument; do call=\"$call$argument" << kEndOfArgument << "\"; done\n"
         << "printf '%s' \"$call" << kEndOfCall << "\" >>'" << record << "'\n"
         << script << "\n";
    fs::permissions(write(relative, text.str()), fs::perms(0755));
    return path(relative);
}

std::vector<Arguments> Sandbox::callsOf(const std::string& toolName) const {
    std::vector<Arguments> calls;
    // A tool that has not run yet has no file, which reads as "" and gives no calls.
    for (const std::string& call : terminatedPieces(readFile(path("calls/" + toolName)), kEndOfCall))
        calls.push_back(terminatedPieces(call, kEndOfArgument));
    return calls;
}

std::vector<Arguments> Sandbox::settledCallsOf(const std::string& toolName) const {
    // A run is a shell that reads the tool's script, which names the script as its first argument.
    const auto underWay = [&] {
        for (const auto& entry : fs::directory_iterator("/proc")) {
            // The kernel ends each argument with a NUL, so a run reads as "/bin/sh", then
            // "<root>/bin/xdg-open", then its own arguments. The executable is the shell, outside
            // the sandbox, so processes() would not list it.
            const Arguments command = terminatedPieces(readFile(entry.path() / "cmdline"), '\0');
            if (command.size() > 1 && command[1].starts_with(root_ + "/") &&
                fs::path(command[1]).filename() == toolName)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(eventually([&] { return !underWay(); })) << toolName << " is still running";
    return callsOf(toolName);
}

std::vector<int> Sandbox::processes() const {
    std::vector<int> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::error_code gone;
        // Names that are no number, such as "self", become 0 and are skipped.
        const int pid = std::atoi(entry.path().filename().c_str());
        // The link of a process that has ended or may not be inspected reads as an empty path,
        // which does not match. The slash keeps out a folder whose name merely begins with the
        // root's.
        if (pid > 0 && fs::read_symlink(entry.path() / "exe", gone).string().starts_with(root_ + "/"))
            found.push_back(pid);
    }
    return found;
}

void Sandbox::setEnvironment(const std::string& name, const std::optional<std::string>& value) {
    // try_emplace keeps the first value saved: if LANG was "de" before the sandbox, setting it
    // twice still restores "de". It has to run before the change below.
    savedEnvironment_.try_emplace(name, environment(name));
    applyEnvironment(name, value);
}

std::string readFile(const std::string& path) {
    std::ostringstream content;
    // Reads to the end of the stream without asking for the size, since files in /proc report a
    // size of 0.
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
}

}  // namespace support
