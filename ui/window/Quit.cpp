// The one way in which the application quits, and the close button that may lead to it.
#include "container/AnalyticsManager.h"
#include "container/ApplicationContext.h"
#include "container/ContainerBLManager.h"
#include "container/MerixManager.h"
#include "ui/StatusBarManager.h"
#include "ui/WindowController.h"

void WindowController::quitLumivo() {
    context_.quitInProgress.raise();
    context_.getMerixManager()->pingEnabled = false;
    // Every timer and watch ends here: on the way out none of them has anything left to do.
    context_.workers().stop();

    kLog.info("quitLumivo: Hiding application UI");
    // An open dialog may hold up the very thread that has to answer the requests below.
    cancelDialogs();
    hideMainApplicationWindow();
    context_.getStatusBarManager()->hideStatusBarIcon();

    const ContainerBLManager* businessLogic = context_.getContainerBLManager();
    kLog.info("quitLumivo: Informing BL about quit");
    businessLogic->sendMessageToContainerBL("UIQuitWorkflow", "", /*isAsync=*/false);
    kLog.info("quitLumivo: Unregistering applets with Merix");
    businessLogic->sendMessageToContainerBL("quenta.core.AppletUnRegistration", "", /*isAsync=*/false);

    kLog.info("quitLumivo: Releasing waiting requests with core");
    GetMessageManager()->sendSyncMessageToCore("ReleaseWaitingRequests", "");
    kLog.info("quitLumivo: ShuttingDown");
    GetMessageManager()->sendSyncMessageToCore("ShuttingDown", "<undefined/>");

    kLog.info("quitLumivo: Quitting application");
    quitMainApplicationWindow();
}

void WindowController::quitMainApplicationWindow() {
    onVisibilityChange(false, "quit");
    context_.desktop().post([this] { context_.desktop().terminate(); });
}

void WindowController::handleCloseButtonClick() {
    bool keepRunning = true;
    if (applicationClosePref) {
        keepRunning = PreferenceManager::readKeepHoviRunningOnClosePrefs();
        const AnalyticsManager::Attributes attributes{
            {"event.workflow", "Main"},
            {"event.type", "click"},
            {"event.subcategory", "Quit"},
            {"event.subtype", keepRunning ? "hide" : "quit"},
        };
        AnalyticsManager::GetInstance()->sendIngestAnalytics(&attributes);
    }
    if (keepRunning)
        hideMainApplicationWindow();
    else
        quitLumivo();
}
