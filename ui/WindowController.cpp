#include "ui/WindowController.h"

#include <utility>

#include "container/ApplicationContext.h"
#include "container/UIEngine.h"
#include "container/signin/PavaManager.h"

bool WindowController::initialize(const char*, InitializationStructure*) {
    const auto self = context_.share(this);
    registerHandler("GetMainWindowPtr", &WindowController::GetMainWindowPtr, self, &context_);
    registerHandler("ShowContainerWindow", &WindowController::ShowContainerWindow, self, &context_);
    registerHandler("TopNavDragStart", &WindowController::OnTopNavDragStart, self, &context_);
    registerHandler("TopNavDoubleClick", &WindowController::OnTopNavDoubleClick, self, &context_);
    return true;
}

AppletMessageOutput WindowController::GetMainWindowPtr(const std::string&) {
    kLog.info("WindowController::GetMainWindowPtr");
    return engine::pointerText(parentViewPtr());
}

AppletMessageOutput WindowController::ShowContainerWindow(const std::string&) {
    kLog.trace("WindowController::ShowContainerWindow");
    if (context_.getPavaManager()->isType3WindowVisible())
        showType3SignInView();
    else
        showMainApplicationWindow();
    return kTrue;
}

AppletMessageOutput WindowController::OnTopNavDragStart(const std::string&) {
    kLog.info("OnTopNavDragStart()");
    perform([](MainWindow& main) { main.window().beginDrag(); });
    return kNoReply;
}

AppletMessageOutput WindowController::OnTopNavDoubleClick(const std::string&) {
    // Asked before the window operation, so that the main thread never waits for the desktop's settings.
    const bool minimizes = context_.desktop().minimizesOnDoubleClick();
    perform([minimizes](MainWindow& main) {
        if (minimizes)
            main.window().minimize();
        else
            main.window().toggleMaximized();
    });
    return kNoReply;
}

void WindowController::adjustTrafficLights() {
    if (const auto main = mainWindow_.get())
        main->adjustTrafficLights();
}

void WindowController::perform(const WindowOperation& operation) {
    if (const auto main = mainWindow_.get()) {
        context_.desktop().call([&] {
            operation(*main);
            main->adjustTrafficLights();
        });
    }
}

void WindowController::performLater(WindowOperation operation) {
    context_.desktop().post([this, operation = std::move(operation)] { perform(operation); });
}
