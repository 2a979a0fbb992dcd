// Requests about the main window and its view: showing, hiding, re-creating, the theme, and quitting.
#include <chrono>
#include <utility>

#include "container/Applets.h"
#include "container/PreferenceManager.h"
#include "container/handlers/Common.h"
#include "ui/WindowController.h"

using namespace handlers;

namespace {

// An upper limit, not a fixed delay: the wait in handleOSClick ends early when a quit begins.
constexpr std::chrono::milliseconds kTimeForThePageToLoad{2500};

}  // namespace

// Showing and hiding share one page message, and the isVisible value tells them apart. The page
// therefore knows no separate message for hiding.
AppletMessageOutput ContainerMessageManager::ShowWaitingSpinner(const std::string&) {
    kLog.trace("ShowWaitingSpinner");
    sendMessageToContainerJS("ShowWaitingSpinner", "<isVisible>true</isVisible>", kMainView);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::HideWaitingSpinner(const std::string&) {
    kLog.trace("HideWaitingSpinner");
    sendMessageToContainerJS("ShowWaitingSpinner", "<isVisible>false</isVisible>", kMainView);
    return kTrue;
}

// The tab is switched before the window is shown, so the request reaches the page first. The
// page's answer is dropped here; ShowTabSilently, called by itself, returns it to the caller.
AppletMessageOutput ContainerMessageManager::ShowTab(const std::string& xmlData) {
    kLog.trace("ShowTab");
    ShowTabSilently(xmlData);
    window()->ShowContainerWindow(xmlData);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::ShowTabSilently(const std::string& xmlData) {
    kLog.trace("ShowTabSilently");
    return sendMessageToContainerJS("ShowTabSilently", xmlData, kMainView);
}

AppletMessageOutput ContainerMessageManager::HideUI(const std::string&) {
    kLog.info("HideUI: Gracefully hiding application UI");
    kLog.info("HideUI: Hiding application UI");
    window()->hideMainApplicationWindow();
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::HideApplicationUIWindow(const std::string&) {
    kLog.info("Inside HideApplicationUIWindow");
    kLog.info("HideApplicationUIWindow: Hiding application UI Window");
    window()->hideMainApplicationUIWindow();
    return kTrue;
}

// Quits without asking the page. A caller that wants the page to decide goes through handleUIQuit,
// while the relaunch limit in OnRenderProcessTerminated comes straight here.
AppletMessageOutput ContainerMessageManager::QuitUI(const std::string&) {
    kLog.info("QuitUI: Gracefully quitting application UI");
    window()->quitLumivo();
    return kTrue;
}

// kTrue means that a quit is under way, whether begun before or during this call. kFalse means
// that the page has been asked and no quit has begun yet.
AppletMessageOutput ContainerMessageManager::handleUIQuit(const std::string& xmlData) {
    kLog.trace("handleUIQuit");
    const auto context = ApplicationContext::GetInstance();
    if (context->quitInProgress) {
        kLog.trace("handleUIQuit : UIQuit already in progress");
        return kTrue;
    }
    // A system that is shutting down does not wait for an answer, so the page is not asked.
    if (Request(xmlData).text("//osShuttingDown") == kTrue) {
        kLog.trace("handleUIQuit : UIQuit for OS Shutting Down event");
        return QuitUI("<data/>");
    }
    // As with the menu's quit item, the page decides. It may have done so by the time the send returns.
    sendMessageToContainerJS("OnHandleMenuItemClick", "<id>kQuitLumivo</id>", kMainView);
    // The flag is read again because the send above may have led to the quit. Without this check
    // the window would be brought up in the middle of quitting.
    if (context->quitInProgress)
        return kTrue;
    // The page may want to put a question to the user, who can answer it only with the window in
    // view.
    context->getWindowController()->showMainApplicationWindow();
    return kFalse;
}

// The first of two steps. The reason is parked in the controller until JSCleanupComplete picks it
// up, since the page's answer arrives as a separate message. A request without a reason leaves the
// parked one as it is.
AppletMessageOutput ContainerMessageManager::RecreateView(const std::string& xmlData) {
    kLog.info("BrowserWillRefresh");
    if (std::string reason; Request(xmlData).stringValueForXQuery("//reason", reason))
        window()->recreateViewReason.set(reason);
    // The page cleans up and answers with "JSCleanupComplete".
    sendMessageToContainerJS("BrowserWillRefresh", "", kMainView);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::JSCleanupComplete(const std::string&) {
    kLog.info("RecreateView");
    const auto controller = window();
    // The exchange takes the reason and empties it in one go, so a later re-creation that gives no
    // reason does not inherit this one.
    controller->reCreateMainView(controller->recreateViewReason.exchange(""));
    ApplicationContext::GetInstance()->resetCommandLine();
    return kTrue;
}

// Text that does not parse changes nothing and returns kFalse. Otherwise the window and the stored
// preference receive the same pair of values, so that they agree.
AppletMessageOutput ContainerMessageManager::ChangeTheme(const std::string& xmlData) {
    kLog.info("ChangeTheme inXMLData => %s", xmlData);
    const Request request(xmlData);
    if (!request.parsed())
        return kFalse;
    const std::string theme = request.text("//theme");
    const std::string fgState = request.text("//fgState");
    window()->changeWindowColorTheme(theme, fgState);
    PreferenceManager::GetInstance()->setColorThemePref(theme, fgState);
    // The page is told after the window and the preference have been set, so by then both hold the
    // new theme.
    if (request.text("//changeOnClick") == kTrue)
        sendMessageToContainerJS("OnNativeThemeSet", "", kMainView);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::SetApplicationClosePref(const std::string& xmlData) {
    kLog.info("SetApplicationClosePref inXMLData => %s", xmlData);
    if (const Request request(xmlData); request.parsed()) {
        // The default for a document that parses but lacks the element, which turns the preference
        // on. A value of "false" turns it off, and text that does not parse leaves the earlier
        // setting alone.
        std::string value = kTrue;
        request.stringValueForXQuery("/ApplicationClosePref", value);
        window()->applicationClosePref = value == kTrue;
    }
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::handleOSClick(const std::string& xmlData) {
    kLog.info("handleOSClick inXMLData => %s", xmlData);
    // The page gets its time to load, unless the application quits or ends meanwhile.
    if (const auto context = ApplicationContext::GetInstance(); !context->getWindowController()->jsLoaded())
        context->quitInProgress.waitFor(kTimeForThePageToLoad);
    // The click is forwarded even when the wait ran out before the page had loaded, so it is
    // delayed but not dropped here.
    MessageObject click = MessageObject::toApplet(applets::kBusinessLogic, "handleOSClick", xmlData);
    click.isAsync = true;
    sendAsNativeApplet(std::move(click));
    return kTrue;
}
