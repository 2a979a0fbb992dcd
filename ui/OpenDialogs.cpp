#include "ui/OpenDialogs.h"

#include <algorithm>

using platform::CredentialsPrompt;
using platform::FilePanel;

template <class Kind>
auto OpenDialogs::runListed(const std::shared_ptr<Kind>& dialog) {
    const bool refused = state_.with([&](State& state) {
        state.running.emplace_back(dialog);
        return state.refusing;
    });
    if (refused)
        dialog->cancel();
    try {
        auto result = dialog->run();
        unlist(dialog);
        return result;
    } catch (...) {
        unlist(dialog);
        throw;
    }
}

std::vector<std::string> OpenDialogs::run(const std::shared_ptr<FilePanel>& panel) {
    return runListed(panel);
}

platform::CredentialsAnswer OpenDialogs::run(const std::shared_ptr<CredentialsPrompt>& prompt) {
    return runListed(prompt);
}

void OpenDialogs::cancelTopPanel() {
    const auto running = state_.get().running;
    if (!running.empty() && std::holds_alternative<std::shared_ptr<FilePanel>>(running.back()))
        cancel(running.back());
}

void OpenDialogs::cancelLatestPrompt() {
    const auto running = state_.get().running;
    const auto prompt = std::find_if(running.rbegin(), running.rend(), [](const Dialog& dialog) {
        return std::holds_alternative<std::shared_ptr<CredentialsPrompt>>(dialog);
    });
    if (prompt != running.rend())
        cancel(*prompt);
}

void OpenDialogs::cancelAll() {
    const auto running = state_.with([](State& state) {
        state.refusing = true;
        return state.running;
    });
    std::for_each(running.rbegin(), running.rend(), [this](const Dialog& dialog) { cancel(dialog); });
}

void OpenDialogs::unlist(const Dialog& dialog) {
    state_.with([&](State& state) { std::erase(state.running, dialog); });
}

void OpenDialogs::cancel(const Dialog& dialog) {
    // Its caller may take a while to return, and the next request is meant for the dialog below.
    unlist(dialog);
    std::visit([](const auto& kind) { kind->cancel(); }, dialog);
}
