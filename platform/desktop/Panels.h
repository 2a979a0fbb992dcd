// Modal dialogs. Each object is run once. run() blocks its caller and nobody else: the main thread goes on serving
// events, also when it is the caller. Closing or terminating the application ends a dialog as cancelled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/Window.h"

namespace platform {

enum class FilePanelKind { OpenFile, OpenFiles, OpenFolder, Save };

// An empty text leaves the panel's own default.
struct FilePanelSettings {
    FilePanelKind kind = FilePanelKind::OpenFile;
    std::string title;
    std::string confirmButton;
    std::string directory;               // a file URL or a plain path; anything but a folder leaves the default
    std::vector<std::string> fileTypes;  // extensions, with or without their dot; none allows every file
};

class FilePanel {
public:
    // `parent` may be null.
    FilePanel(Application& application, Window* parent, FilePanelSettings settings);
    ~FilePanel();

    // The chosen paths; none when cancelled.
    std::vector<std::string> run();
    // Also takes effect when run() has not yet begun.
    void cancel();

private:
    struct Peer;
    std::shared_ptr<Peer> peer_;
};

struct CredentialsPromptTexts {
    std::string message;
    std::string explanation;
    std::string userCaption;
    std::string passwordCaption;
    std::string confirmButton;
    std::string cancelButton;
};

struct CredentialsAnswer {
    // Aborted: the application ended under it, or there is no desktop.
    enum class Outcome { Confirmed, Cancelled, Aborted };

    Outcome outcome = Outcome::Aborted;
    std::string user;
    std::string password;
};

// A warning that asks for a user name and a masked password.
class CredentialsPrompt {
public:
    CredentialsPrompt(Application& application, CredentialsPromptTexts texts);
    ~CredentialsPrompt();

    CredentialsAnswer run();
    // As a click on the cancel button. Also takes effect when run() has not yet begun.
    void cancel();

private:
    struct Peer;
    std::shared_ptr<Peer> peer_;
};

}  // namespace platform
