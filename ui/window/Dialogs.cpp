// The open and save panels, and the authentication prompt.
#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "container/ApplicationContext.h"
#include "ui/WindowController.h"

using platform::FilePanelKind;
using Outcome = platform::CredentialsAnswer::Outcome;

namespace {

// Longer hosts lose their middle, so that the prompt fits any screen and keeps the start and the port in sight.
constexpr std::size_t kLongestShownHost = 60;
// Longer captions of a panel's button lose their end, so that the panel fits any screen.
constexpr std::size_t kLongestCaption = 40;

std::size_t startOfCharacter(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

// The length of the character that `text` starts with when it would break the line or turn the text around it: a
// control character, a mark of direction or a character of no width. Else 0.
std::size_t lengthOfControl(std::string_view text) {
    const auto byte = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0U; };
    if (byte(0) < 0x20 || byte(0) == 0x7f)
        return 1;
    if ((byte(0) == 0xc2 && byte(1) >= 0x80 && byte(1) < 0xa0) || (byte(0) == 0xd8 && byte(1) == 0x9c))
        return 2;  // U+0080 to U+009F, U+061C
    if (text.starts_with("\xef\xbb\xbf"))
        return 3;  // U+FEFF
    if (byte(0) != 0xe2 || (byte(1) != 0x80 && byte(1) != 0x81) || byte(2) < 0x80)
        return 0;
    const unsigned character = 0x2000 + ((byte(1) & 0x3fU) << 6) + (byte(2) & 0x3fU);
    const bool control = (character >= 0x200b && character <= 0x200f) || (character >= 0x2028 && character <= 0x202e) ||
                         (character >= 0x2060 && character <= 0x2069);
    return control ? 3 : 0;
}

// Such a character is shown as an address carries it, "%E2%80%AE", so that the host reads as the bytes it is.
std::string withControlsEscaped(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = lengthOfControl(text.substr(at));
        if (length == 0) {
            shown += text[at++];
            continue;
        }
        constexpr std::string_view kHex = "0123456789ABCDEF";
        for (const char c : text.substr(at, length))
            shown.append({'%', kHex[static_cast<unsigned char>(c) >> 4], kHex[c & 0xf]});
        at += length;
    }
    return shown;
}

// The host and port of an address as it gives them, also without a scheme ("proxy:8080"); never the user or the
// password that may stand before them. A browser reads a backslash as a slash, and so ends the host there too.
std::string shownHost(std::string_view url) {
    if (const std::size_t scheme = url.find("://"); scheme != url.npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#\\"));
    if (const std::size_t userEnd = url.rfind('@'); userEnd != url.npos)
        url.remove_prefix(userEnd + 1);
    std::string host = withControlsEscaped(url);
    if (host.size() <= kLongestShownHost)
        return host;
    const std::size_t headEnd = startOfCharacter(host, kLongestShownHost * 2 / 3);
    const std::size_t tailStart = startOfCharacter(host, host.size() - kLongestShownHost / 3);
    return host.substr(0, headEnd) + "\u2026" + host.substr(tailStart);
}

// The page names the panel's button: on one line, and short enough for the button to fit the screen.
std::string shownCaption(std::string_view caption) {
    std::string shown = withControlsEscaped(caption);
    if (shown.size() <= kLongestCaption)
        return shown;
    return shown.substr(0, startOfCharacter(shown, kLongestCaption)) + "\u2026";
}

// A type becomes the panel's filter and the save answer's suffix, so it must be a name's last part and nothing else:
// no folder, no pattern, no blank.
bool isPlainExtension(std::string_view type) {
    if (type.starts_with('.'))
        type.remove_prefix(1);
    constexpr std::string_view kForbidden = "/\\*?[]{}()";
    const auto unfit = [&](unsigned char c) { return c <= ' ' || c == 0x7f || kForbidden.find(c) != kForbidden.npos; };
    return !type.empty() && type.find_first_not_of('.') != type.npos && std::ranges::none_of(type, unfit);
}

}  // namespace

std::vector<std::string> WindowController::runFilePanel(platform::FilePanelSettings settings) {
    settings.confirmButton = shownCaption(settings.confirmButton);
    std::erase_if(settings.fileTypes, [](const std::string& type) {
        if (type.empty() || isPlainExtension(type))
            return false;
        kLog.error("A file type that is no plain extension is left out: %s", type);
        return true;
    });
    const auto main = mainWindow_.get();
    platform::Window* parent = main ? &main->window() : nullptr;
    return dialogs_.run(std::make_shared<platform::FilePanel>(context_.desktop(), parent, std::move(settings)));
}

std::vector<std::string> WindowController::showFilePickerDialog(const std::string& directory, const std::string& title,
                                                                const std::string& prompt,
                                                                const std::vector<std::string>& fileTypes,
                                                                bool multiSelect, bool onlyFolder) {
    try {
        if (onlyFolder)
            return runFilePanel({FilePanelKind::OpenFolder, title, prompt, directory});
        const FilePanelKind kind = multiSelect ? FilePanelKind::OpenFiles : FilePanelKind::OpenFile;
        return runFilePanel({kind, title, prompt, directory, fileTypes});
    } catch (...) {
        // The requester still gets its answer.
        return {};
    }
}

std::string WindowController::showSaveDialog(const std::string& directory, const std::string& title,
                                             const std::string& prompt, const std::vector<std::string>& fileTypes) {
    try {
        const auto paths = runFilePanel({FilePanelKind::Save, title, prompt, directory, fileTypes});
        return paths.empty() ? "" : paths.front();
    } catch (const std::exception& exception) {
        kLog.error("showSaveDialog: exception in showing save dialog: %s", exception.what());
        return "";
    }
}

void WindowController::closeNativeDialog() {
    kLog.info("Inside WindowController::closeNativeDialog()");
    dialogs_.cancelTopPanel();
    adjustTrafficLights();
}

bool WindowController::ShowAuthenticationPrompt(const std::string& title, const std::string& url, std::string& user,
                                                std::string& password) {
    kLog.info("WindowController::ShowAuthenticationPrompt()");
    const auto text = [this](const std::string& key) {
        return context_.getDictionaryString("app.authentication." + key);
    };
    platform::CredentialsPromptTexts texts{
        .message = title.empty() ? text("title") : title,
        .explanation = text("description"),
        .userCaption = text("username"),
        .passwordCaption = text("password"),
        .confirmButton = text("primary.button"),
        .cancelButton = text("secondary.button"),
    };
    constexpr std::string_view kPlaceholder = "{URL}";
    if (const std::size_t at = texts.explanation.find(kPlaceholder); at != std::string::npos)
        texts.explanation.replace(at, kPlaceholder.size(), shownHost(url));

    auto answer = dialogs_.run(std::make_shared<platform::CredentialsPrompt>(context_.desktop(), std::move(texts)));
    if (answer.outcome == Outcome::Cancelled)
        kLog.info("Cancel button clicked on Authentication dialog, skipping credentails");
    if (answer.outcome != Outcome::Confirmed)
        return false;

    kLog.info("User clicked OK on native authentication dialog box");
    user = std::move(answer.user);
    password = std::move(answer.password);
    return true;
}

bool WindowController::RemoveAuthenticationPrompt() {
    kLog.info("WindowController::RemoveAuthenticationPrompt()");
    dialogs_.cancelLatestPrompt();
    return true;
}
