/*
 * Expands folder names in a text by finding a closing character, going back to the nearest opener
 * and putting the value in place of the name and both brackets. ResolveToken and GetTokenValue
 * call each other: a value from the table may hold tokens, so AddTokenValue resolves it in turn
 * and keeps it in resolved_. That map is asked before the table, so an entry added by a caller
 * wins over a built-in one. The FileUtils function makes a new resolver for each call and keeps
 * nothing between calls.
 */
#include "utils/files/TokenResolver.h"

#include <algorithm>
#include <string_view>

#include "platform/system/Folders.h"
#include "utils/files/FileUtils.h"
#include "utils/files/SwitchToLoginUser.h"

namespace FenwoUtils {
namespace {

using enum platform::Folder;

// A pass looks at one closing character, whether or not it leads to a replacement, so unknown
// tokens use up passes too.
constexpr int kMaxPasses = 30;
// A stray closing character renews the passes at every restart, so a value that names itself needs a limit of its own.
constexpr int kMaxReplacements = 1000;

// Its value is the folder, when there is one, and then the text.
struct Token {
    std::string_view name;
    std::optional<platform::Folder> folder;
    const char* text = "";
};

// Names match exactly, case included. A name that starts with "User" also makes folderOf look its
// folder up as the console user. Values may build on each other: "KavrinCommon" leads to
// "[Common]/Kavrin" and then to "[Library]/Application Support/Kavrin".
constexpr Token kTokens[] = {
    {"KavrinCommon", {}, "[Common]/Kavrin"},
    {"KavrinProgramFiles", {}, "[ProgramFiles]"},
    {"Utilities", {}, "[ProgramFiles]/Utilities"},
    {"FontsFolder", {}, "[Library]/Fonts"},
    {"Common", {}, "[Library]/Application Support"},
    {"ProgramFiles", Applications},
    {"SharedApplicationData", {}, "[Common]"},
    {"SharedDocuments", Users},
    {"Library", Library},
    {"LibraryPreferences", {}, "[Library]/Preferences"},
    {"ScriptingAdditions", {}, "[Library]/ScriptingAdditions"},
    {"InternetPlugins", {}, "[Library]/Internet Plug-Ins"},
    {"ColorSyncProfiles", {}, "[Library]/ColorSync"},
    {"UserInternetPlugins", UserLibrary, "/Internet Plug-Ins"},
    {"UserPreferences", UserLibrary, "/Preferences"},
    {"UserCommon", UserLibrary, "/Application Support"},
    {"UserDocuments", UserDocuments},
    {"UserHome", UserHome},
    {"Temp", {}, "/tmp"},
};

// An empty string means that the token needs no folder; no value means that its folder was not
// found, which makes the token count as unknown.
std::optional<std::string> folderOf(const Token& token) {
    if (!token.folder)
        return "";
    if (!token.name.starts_with("User"))
        return platform::folderPath(*token.folder);
    // It lives until the return value has been worked out, so the lookup runs under the user's
    // ids.
    const SwitchToLoginUser asConsoleUser;
    return platform::folderPath(*token.folder);
}

}  // namespace

std::string TokenResolver::ResolveToken(const std::string& text) {
    std::string result = text;
    int passesLeft = kMaxPasses;
    int replacementsLeft = kMaxReplacements;
    for (std::size_t end = result.find(close_); end != result.npos && passesLeft > 0; --passesLeft) {
        // Going back from the first closer finds the innermost token. In "[Library]/Fonts" end is
        // 8 and start is 0, so the name is the 7 characters from 1 on and 9 characters are
        // replaced.
        const std::size_t start = result.rfind(open_, end);
        std::size_t resumeAt = end + 1;
        if (start == result.npos) {
            // Straight to the first opener, or a run of stray closers would take quadratic time.
            passesLeft = kMaxPasses;
            // When no opener is left this is npos, the search below finds nothing and the loop
            // ends.
            resumeAt = result.find(open_, end);
        } else if (std::string value; start < end && GetTokenValue(result.substr(start + 1, end - start - 1), value)) {
            result.replace(start, end - start + 1, value);
            if (--replacementsLeft == 0)
                break;
            // The value may complete a token around it or bring in new ones, so the search starts
            // again from the front.
            resumeAt = 0;
        }
        end = result.find(close_, resumeAt);
    }
    return result;
}

bool TokenResolver::GetTokenValue(const std::string& token, std::string& value) {
    if (const auto known = resolved_.find(token); known != resolved_.end()) {
        value = known->second;
        return true;
    }
    if (!ComputeTokenValue(token, value))
        return false;
    // A folder's own path may spell its token; this entry ends the descent.
    resolved_[token] = value;
    // The caller's value stays as the table gave it, tokens included, and ResolveToken expands it
    // on its next passes. Only the stored entry becomes the resolved text, which later calls get
    // at once.
    AddTokenValue(token, value);
    return true;
}

void TokenResolver::AddTokenValue(const std::string& token, const std::string& value) {
    resolved_.insert_or_assign(token, ResolveToken(value));
}

bool TokenResolver::ComputeTokenValue(const std::string& token, std::string& value) const {
    const Token* known = std::ranges::find(kTokens, token, &Token::name);
    const std::optional<std::string> folder = known == std::end(kTokens) ? std::nullopt : folderOf(*known);
    value = folder ? *folder + known->text : "";
    return folder.has_value();
}

bool FileUtils::ResolveToken(const std::string& text, std::string& out, bool flag) {
    out = TokenResolver(flag, '[', ']').ResolveToken(text);
    // A token that stays unresolved is no failure; only an empty result is.
    return !out.empty();
}

}  // namespace FenwoUtils
