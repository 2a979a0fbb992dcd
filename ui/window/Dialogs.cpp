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

std::size_t startOfCharacter(std::string_view text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

// The host and port of an address as it gives them, also without a scheme ("proxy:8080"); never the user or the
// password that may stand before them.
std::string shownHost(std::string_view url) {
    if (const std::size_t scheme = url.find("://"); scheme != url.npos)
        url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    if (const std::size_t userEnd = url.rfind('@'); userEnd != url.npos)
        url.remove_prefix(userEnd + 1);
    if (url.size() <= kLongestShownHost)
        return std::string(url);
    const std::size_t headEnd = startOfCharacter(url, kLongestShownHost * 2 / 3);
    const std::size_t tailStart = startOfCharacter(url, url.size() - kLongestShownHost / 3);
    return std::string(url.substr(0, headEnd)) + "\u2026" + std::string(url.substr(tailStart));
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
