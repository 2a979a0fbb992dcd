// The page's view, and the loader that stands in for it until the page has loaded.
#include <chrono>
#include <cstdint>
#include <utility>

#include "container/AnalyticsManager.h"
#include "container/Applets.h"
#include "container/ApplicationContext.h"
#include "container/UIEngine.h"
#include "container/signin/PavaManager.h"
#include "ui/ModalBrowserManager.h"
#include "ui/PageAddress.h"
#include "ui/WindowController.h"
#include "utils/strings/StringUtils.h"

using namespace std::chrono_literals;

namespace {

constexpr RepeatingTimer::Schedule kLoaderAnimation{.startImmediately = true, .interval = 33ms};
constexpr RepeatingTimer::Schedule kLaunchFallback{.interval = 30s, .count = 1};

// The page's own title bar.
constexpr int kTopStripHeight = 40;

void reportLoaderDuration(const std::string& startTime) {
    const auto now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    // Unsigned, so that no start time from outside can overflow it.
    const auto elapsed = static_cast<std::uint64_t>(now.time_since_epoch().count()) -
                         static_cast<std::uint64_t>(StringUtils::NativeStringToLong(startTime));
    AnalyticsManager::Attributes attributes{
        {"hovi.event_code", "animation-view-duration"},
        {"event.value", std::to_string(static_cast<std::int64_t>(elapsed))},
        {"event.type", "success"},
    };
    AnalyticsManager::GetInstance()->sendDebugIngestAnalytics(&attributes);
}

}  // namespace

void WindowController::imageAnimationHelper() {
    animationTimer_.set(std::make_unique<RepeatingTimer>(context_.workers(), kLoaderAnimation, [this] {
        animationFrame_ = animationFrame_ % MainWindow::kLoaderFrames + 1;
        // A main thread that has been busy draws the latest frame, and not all that it missed.
        if (frameQueued_.exchange(true))
            return;
        performLater([this](MainWindow& main) {
            frameQueued_ = false;
            if (!cefViewShown_)
                main.setCurrentImageToNativeView(animationFrame_);
        });
    }));
}

// A page that never reports its loading is shown all the same, and a show that waited for it happens: the window
// waits for the page no longer.
void WindowController::startLaunchFallback() {
    launchFallbackTimer_.set(std::make_unique<RepeatingTimer>(context_.workers(), kLaunchFallback, [this] {
        cefViewShown_ = true;
        performLater(&MainWindow::showCefViewAndHideNativeView);
        animationTimer_.set(nullptr);
        // On the main thread, since a timer's action never waits for it.
        context_.desktop().post([this] { stopWaitingForThePage(); });
    }));
}

void WindowController::stopWaitingForThePage() {
    if (pageLoad_.exchange({.hostLoaded = true}).showWindowPending)
        showMainApplicationWindow();
}

void WindowController::startWorkflow() {
    kLog.info("Creating CEF main view inside main application window ");
    recreateViewReason.set("");
    // A start after one that kept the window closed made a view that nothing else shows or ends.
    if (const std::string earlier = mainViewGuid_.exchange(""); !earlier.empty()) {
        kLog.info("Destroying the main view of an earlier start");
        engine::destroyView(earlier);
        forgetPageLoad();
    }
    forgetPageOverlays();
    const std::string guid = createMainView("", "");
    ApplicationContext::preRegisterJSApplet(applets::kWebUI, guid);
    ApplicationContext::preRegisterJSApplet(applets::kNotificationUI, guid);
    showMainView();
    kLog.info("Created CEF main view inside main application window ");
}

std::string WindowController::createMainView(const std::string& existingGuid, const std::string& reason) {
    const bool isNew = existingGuid.empty();
    const PageLoadRequest page{
        .viewGuid = isNew ? StringUtils::GUIDString() : existingGuid,
        .colorTheme = applyStoredColorTheme(),
        .recreateReason = isNew ? std::nullopt : std::optional(reason),
    };
    FenwoUtils::XMLFields fields{
        {"guid", page.viewGuid},
        {"hostHTMLPath", getHostHTMLPath(context_, page)},
        {"isLocal", kTrue},
        {"enableExtensions", kTrue},
        {"enableCommunication", kTrue},
        {"enableDrag", kTrue},
    };
    if (isNew) {
        void* parent = parentViewPtr();
        fields.emplace(fields.begin(), "parentViewPtr", engine::pointerText(parent));
        mainViewHasParent_ = parent != nullptr;
    }

    // The page may speak, and must be answerable, before the engine has replied.
    mainViewGuid_.set(page.viewGuid);
    MessageObject request = engine::createViewRequest(fields);
    request.mainThread = true;
    // The engine may name a new view itself; the page and its view are then addressed by that name.
    std::string reply = GetMessageManager()->sendMessage(request);
    if (!isNew || reply.empty() || reply == engine::kFailure || reply == page.viewGuid)
        return page.viewGuid;
    kLog.info("The UI engine named the main view %s", reply);
    mainViewGuid_.set(reply);
    return reply;
}

// The new view's page has yet to load, whatever the page before it did, and the loader stands in for it meanwhile. A
// window made after that page had loaded has its loader up still; one that showed the page takes the loader back.
void WindowController::forgetPageLoad() {
    pageLoad_.with([](PageLoad& load) { load.hostLoaded = false; });
    jsLoaded_ = false;
    if (!cefViewShown_.exchange(false) || !mainWindow_.get())
        return;
    perform(&MainWindow::hideCefViewAndShowNativeView);
    imageAnimationHelper();
    startLaunchFallback();
}

// A view in the window ends with it. One made while there was no window has nothing to end it, and its page would go on
// speaking to whatever module the host loads next.
void WindowController::destroyMainViewWithoutParent() {
    if (mainViewHasParent_)
        return;
    if (const std::string guid = mainViewGuid_.exchange(""); !guid.empty()) {
        kLog.info("Destroying the main view, which has no window");
        engine::destroyView(guid);
    }
}

// A modal view lies over the page that opened it, and a dialog lies in it: a page made anew knows nothing of either.
void WindowController::forgetPageOverlays() {
    context_.getModalBrowserManager()->destroyView();
    context_.getPavaManager()->forgetPageDialog();
}

void WindowController::showMainView() {
    engine::showView(getMainViewID());
    adjustTrafficLights();
}

// The loader is back until the page reports, or the fallback shows the page all the same.
void WindowController::reCreateMainView(const std::string& reason) {
    forgetPageOverlays();
    perform(&MainWindow::hideCefViewAndShowNativeView);
    startLaunchFallback();
    ApplicationContext::preRegisterJSApplet(applets::kWebUI, createMainView(getMainViewID(), reason));
}

void WindowController::updateMainView() {
    const std::string pending = pendingMainViewGuid_.exchange("");
    if (pending.empty())
        return;
    kLog.info("WindowController::updateMainView(): Perform main view swap");
    const std::string previous = mainViewGuid_.exchange(pending);
    engine::hideView(previous);
    engine::showView(pending);
    engine::destroyView(previous);
}

void WindowController::hostLoadCompleted(bool isRecreatedView) {
    stopWaitingForThePage();
    if (isRecreatedView) {
        launchFallbackTimer_.set(nullptr);
        performLater(&MainWindow::showCefViewAndHideNativeView);
    }
}

// The fallback that it stops would have ended the wait for the page.
void WindowController::jsLoadCompleted() {
    launchFallbackTimer_.set(nullptr);
    if (!cefViewShown_.exchange(true))
        reportLoaderDuration(context_.hoviStartTime.get());
    perform(&MainWindow::showCefViewAndHideNativeView);
    animationTimer_.set(nullptr);
    jsLoaded_ = true;
    stopWaitingForThePage();
}

void WindowController::resizeView() {
    const std::string mainView = getMainViewID();
    if (mainView.empty())
        return;
    const std::string signInView = context_.getPavaManager()->shownSignInView();
    if (signInView.empty()) {
        engine::resizeView(mainView);
        return;
    }

    const platform::Size size = parentViewSize();
    const std::string width = std::to_string(size.width);
    const std::string strip = std::to_string(kTopStripHeight);
    const std::string rest = std::to_string(size.height - kTopStripHeight);
    engine::resizeView(mainView, {{"height", strip}, {"topY", "0"}, {"width", width}, {"resizeY", kFalse}});
    engine::resizeView(signInView, {{"height", rest}, {"topY", strip}, {"width", width}});
}

void* WindowController::parentViewPtr() const {
    const auto main = mainWindow_.get();
    return main ? main->cefContainerView().handle() : nullptr;
}

platform::Size WindowController::parentViewSize() const {
    const auto main = mainWindow_.get();
    return main ? main->cefContainerView().size() : platform::Size{};
}
