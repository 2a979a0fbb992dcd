// Starting the container, and the notices that keep it running.
#include "applet/CmdCntrClient.h"
#include "container/Applets.h"
#include "container/MerixManager.h"
#include "container/PreferenceManager.h"
#include "container/handlers/Common.h"
#include "container/signin/PavaManager.h"
#include "ui/WindowController.h"
#include "utils/xml/XMLText.h"

using namespace handlers;
using FenwoUtils::xmlElement;

namespace {

// Compared with the count before the increment, so relaunch counts 0 to 9 get another try and the
// eleventh termination quits the application.
constexpr int kMostRenderProcessRelaunches = 10;

// Makes the command centre deliver the service's two notices to this module. It knows the text with these blanks.
std::string serviceNoticeRegistration() {
    // The name goes in as raw text, without xmlElement, so a name with markup characters would
    // break the registration.
    const auto entry = [](const std::string& name) {
        return std::string(72, ' ') + "<msgType sendMessageViaMainThread = \"false\">" + name + "</msgType>";
    };
    return "<msgTypes>" + entry("any.tirra.app.Launched") + entry("lumivoui.app.PingResponse") + std::string(68, ' ') +
           "</msgTypes>";
}

// The ID and version are fixed by the module's constants. The instance ID is what varies, and
// OnMerixStartedUp takes it from identity() when it registers.
std::string appletRegistration(const std::string& instanceID) {
    return "<applets><applet>" + xmlElement("appletID", applets::kNative) +
           xmlElement("appletVersion", applets::kVersion) + xmlElement("instanceID", instanceID) +
           "</applet></applets>";
}

}  // namespace

// Returns kTrue when the window was created and kFalse when just the service was started. The
// command line is stored before the first argument() call, because the decision below is read from
// it.
AppletMessageOutput ContainerMessageManager::StartCreateWindowWorkflow(const std::string& xmlData) {
    kLog.info("LoadTimeLogs: Starting window creation workflow");
    const auto context = ApplicationContext::GetInstance();
    context->setCommandLine(xmlData);
    PreferenceManager::GetInstance()->loadPreferences();

    // Stays true unless the system's startup launched the container, so the preference has no say
    // when the user starts it. With onOSstartup true and the preference off, no window is created
    // and the result is kFalse.
    bool launchAtLogin = true;
    if (context->argument("onOSstartup") == kTrue) {
        kLog.info("LoadTimeLogs :Received onOSstartup = true. Checking for Launch at Login Preferences");
        launchAtLogin = PreferenceManager::readLaunchAtLoginPrefs();
    }
    // A missing argument becomes an empty text, which counts as "do not close". A value of kTrue
    // suppresses the window whatever the launch-at-login preference says.
    const std::string closeWindow = context->argument("closeWindow").value_or("");
    if (closeWindow != kTrue && launchAtLogin) {
        context->getWindowController()->createWindow();
        return kTrue;
    }

    kLog.info("closeWindow(%s), bLaunchatLogin:%d", closeWindow, launchAtLogin);
    // The result is dropped here, so unlike StartWorkflow this path does not call OnMerixStartedUp
    // itself for a service that was already running.
    context->getMerixManager()->launchMerixExecutable(/*killRunning=*/false, /*noWait=*/true);
    return kFalse;
}

// Order matters in the first half: preferences and context are initialized before the command line
// is stored, and the notices are registered before the service is launched at the end. The reply
// is kTrue whether or not the service was already running.
AppletMessageOutput ContainerMessageManager::StartWorkflow(const std::string& xmlData) {
    kLog.info("LoadTimeLogs: Starting container workflow");
    const auto context = ApplicationContext::GetInstance();
    const auto preferences = PreferenceManager::GetInstance();
    preferences->initialize();
    preferences->loadPreferences();
    context->initialize();
    context->setCommandLine(xmlData);
    // Sent ahead of launchMerixExecutable, so that a service started below finds this module
    // registered when it announces its launch.
    context->getCmdCntrClient()->sendMessageToCmdCntr("QUENTA.CmdCntr.registerMsg", serviceNoticeRegistration(), "", "",
                                                      "");

    const auto analytics = AnalyticsManager::GetInstance();
    analytics->setParvoVersion(ApplicationContext::getHoviVersion());
    analytics->setWorkflowId();

    // A request without a start time leaves hoviStartTime untouched instead of overwriting it with
    // an empty text.
    if (std::string time; Request(xmlData).stringValueForXQuery("//startWorkflowData/hoviStartTime", time))
        context->hoviStartTime.set(time);
    context->getWindowController()->startWorkflow();

    analytics->sendLaunchEvent("user-initiated-or-restart");
    sendHealthReport({}, "start-workflow", /*moveBaseline=*/true);

    // A service that was already running will not announce itself.
    if (context->getMerixManager()->launchMerixExecutable(/*killRunning=*/false, /*noWait=*/false))
        OnMerixStartedUp(xmlData);
    return kTrue;
}

// Brings the view up to date before its window's visibility is decided. An isRecreatedView value
// other than kTrue is passed on as a first load, so a view that was made anew has to say so.
AppletMessageOutput ContainerMessageManager::HostLoadComplete(const std::string& xmlData) {
    kLog.trace("ContainerMessageManager::HostLoadComplete()");
    const auto context = ApplicationContext::GetInstance();
    WindowController* controller = context->getWindowController();
    controller->updateMainView();
    controller->updateWindowVisibilityOnLaunch();
    context->getMerixManager()->onHostLoadComplete();
    controller->hostLoadCompleted(Request(xmlData).text("/isRecreatedView") == kTrue);
    return kTrue;
}

// PavaManager calls jsLoadCompleted too, when the sign-in page is shown, so the window has to
// accept the call more than once in one run.
AppletMessageOutput ContainerMessageManager::JSLoadComplete(const std::string&) {
    kLog.info("Inside JSLoadComplete...");
    window()->jsLoadCompleted();
    PavaManager::GetInstance()->tellPageOfShownView();
    return kTrue;
}

// Besides answering the service's notice, this is called directly by StartWorkflow when the
// service was already running. It returns kSuccess also when it stops early for a quit, so the
// reply does not tell whether the steps were completed.
AppletMessageOutput ContainerMessageManager::OnMerixStartedUp(const std::string&) {
    kLog.info("LoadTimeLogs: Inside OnMerixStartedUp");
    // The quit sequence unregisters the applet, also when the host quits from inside one of these steps; registering
    // it again, or starting the service's workflow, would leave it with the service for good.
    const auto context = ApplicationContext::GetInstance();
    // Reads the flag afresh at each call, which is why it is a lambda and not a stored bool. If
    // the host quits during the registration calls, the second check returns before
    // onMerixStartedUp runs.
    const auto quitting = [&context] {
        if (!context->quitInProgress)
            return false;
        kLog.info("OnMerixStartedUp. Ignoring start-up as application is in quit phase");
        return true;
    };
    if (quitting())
        return kSuccess;
    // Unregistering has to come first: the other way round, the pair would end with the applet
    // unregistered.
    askBusinessLogic("quenta.core.AppletUnRegistration");
    askBusinessLogic("quenta.core.AppletRegistration", appletRegistration(identity().appletInstanceID));
    if (quitting())
        return kSuccess;
    context->getMerixManager()->onMerixStartedUp();
    sendSyncMessageToCore("RegisterRemoteAppletsWithPrimary", "");
    if (quitting())
        return kSuccess;
    // An empty answer means there is nothing to set, and SetProxyCredentials is then skipped, so
    // what was set earlier is not replaced by an empty value. This happens before the workflow
    // starts, so the credentials are handed over by then.
    if (const std::string credentials = askBusinessLogic("GetProxyCredentials"); !credentials.empty())
        SetProxyCredentials(credentials);
    if (quitting())
        return kSuccess;
    // Comes last because the workflow builds on the registration and the credentials handed over
    // above.
    tellBusinessLogic("StartMerixWorkflow");
    kLog.info("LoadTimeLogs: End OnMerixStartedUp");
    return kSuccess;
}

// Clears the count of missed pings and nothing else. The relaunch count survives a ping response
// and is cleared by PeriodicRefresh, so a service that answers pings but does not refresh keeps
// its launch count.
AppletMessageOutput ContainerMessageManager::OnMerixPingResponse(const std::string&) {
    ApplicationContext::GetInstance()->getMerixManager()->pingMissCount = 0;
    return kSuccess;
}

AppletMessageOutput ContainerMessageManager::PeriodicRefresh(const std::string&) {
    kLog.trace("PeriodicRefresh means Merix is running successfully. Resetting the launch count");
    const auto context = ApplicationContext::GetInstance();
    context->getMerixManager()->launchCountDueToPingMiss = 0;
    context->getMerixManager()->ackMissCount = 0;
    return kSuccess;
}

AppletMessageOutput ContainerMessageManager::SUUpdateSelected(const std::string&) {
    kLog.trace("SUUpdateSelected");
    ApplicationContext::GetInstance()->getMerixManager()->onUpdateSelected();
    return kNoReply;
}

AppletMessageOutput ContainerMessageManager::SUUpdateCanceled(const std::string&) {
    kLog.trace("SUUpdateCanceled");
    ApplicationContext::GetInstance()->getMerixManager()->onUpdateCanceled();
    return kNoReply;
}

// Nothing is shown or forwarded once a quit is under way. Otherwise the new command line replaces
// the old one first, since both showwindow and the dimensions are read from it.
AppletMessageOutput ContainerMessageManager::RelaunchWorkflow(const std::string& xmlData) {
    kLog.info("RelaunchWorkflow recieved");
    const auto context = ApplicationContext::GetInstance();
    if (context->quitInProgress) {
        kLog.info("RelaunchWorkflow. Ignoring relaunch as application is in quit phase");
        return kNoReply;
    }

    context->setCommandLine(xmlData);
    // A missing argument is unequal to kFalse, so the window is shown by default and just an
    // explicit kFalse keeps it back.
    if (context->argument("showwindow") != kFalse) {
        WindowController* controller = context->getWindowController();
        WindowDimension dims;
        // The dimensions count only when this is true; otherwise a null pointer is passed on. The
        // pointer refers to a local, so it must not be kept beyond the call.
        const bool hasDims = controller->validateAndGetDimensionsArg(dims);
        // The separate sign-in window, while the user signs in there, is the one to come back.
        if (PavaManager::GetInstance()->isType3WindowVisible())
            controller->ShowContainerWindow("");
        else
            controller->showMainApplicationWindow(false, hasDims ? &dims : nullptr);
    }
    // The business logic hears of the relaunch even when showwindow kept the window back.
    tellBusinessLogic("RelaunchWorkflow", xmlData);
    return kNoReply;
}

// Replies "0" while another relaunch is allowed and "1" once the limit is reached and the quit has
// been requested.
AppletMessageOutput ContainerMessageManager::OnRenderProcessTerminated(const std::string&) {
    const auto context = ApplicationContext::GetInstance();
    // The post-increment yields the terminations before this one: the first call sees 0 and goes
    // on, the eleventh sees 10 and falls through to the quit.
    const int previous = context->cefHelperRelaunchCount++;
    kLog.info("Inside OnRenderProcessTerminated: relaunch count: %d", previous);
    if (previous < kMostRenderProcessRelaunches) {
        tellBusinessLogic("OnRenderProcessTerminated");
        context->resetCommandLine();
        return "0";
    }

    kLog.error("cefHelper relaunch limit exceeded. Unable to launch CEF helper after retries.");
    // Reports the count including this termination, so the first report over the limit carries 11.
    // It is sent before QuitUI, which starts taking the application down.
    AnalyticsManager::Attributes attributes{
        {"hovi.event_code", "cefHelper-crash"},
        {"hovi.cef_helper_relaunch_count", std::to_string(previous + 1)},
        {"event.type", "error"},
    };
    AnalyticsManager::GetInstance()->sendDebugIngestAnalytics(&attributes);
    QuitUI("");
    return "1";
}
