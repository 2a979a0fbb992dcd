// The dialogs that are running, so that another thread can end them. Each blocks only its own caller, so there may be
// several, the latest on top.
#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "platform/desktop/Panels.h"
#include "utils/threads/Guarded.h"

class OpenDialogs {
public:
    std::vector<std::string> run(const std::shared_ptr<platform::FilePanel>& panel);
    platform::CredentialsAnswer run(const std::shared_ptr<platform::CredentialsPrompt>& prompt);

    // Does nothing while a prompt lies over the panel.
    void cancelTopPanel();
    void cancelLatestPrompt();
    // From now on a dialog ends as soon as it is run.
    void cancelAll();

private:
    using Dialog = std::variant<std::shared_ptr<platform::FilePanel>, std::shared_ptr<platform::CredentialsPrompt>>;

    struct State {
        std::vector<Dialog> running;
        bool refusing = false;
    };

    template <class Kind>
    auto runListed(const std::shared_ptr<Kind>& dialog);
    void unlist(const Dialog& dialog);
    void cancel(const Dialog& dialog);

    FenwoUtils::Guarded<State> state_;
};
