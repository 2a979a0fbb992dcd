#include "ui/ModalBrowserManager.h"

#include <cstdint>

#include "container/ApplicationContext.h"
#include "container/ContainerMessageManager.h"
#include "container/Request.h"
#include "container/UIEngine.h"
#include "ui/WindowController.h"
#include "utils/logging/Contained.h"
#include "utils/strings/StringUtils.h"

namespace {

constexpr ModuleLog kLog{"ModalBrowserManager"};

constexpr int kDefaultMargin = 40;

// Wide enough that twice the margin cannot overflow.
std::int64_t marginOf(const Request& request) {
    const int margin = StringUtils::NativeStringToInt(request.text("//style/margin"));
    return margin == 0 ? kDefaultMargin : margin;
}

}  // namespace

std::shared_ptr<ModalBrowserManager> ModalBrowserManager::GetInstance() {
    const auto context = ApplicationContext::GetInstance();
    return context->share(context->getModalBrowserManager());
}

bool ModalBrowserManager::loadView(const std::string& xml) {
    kLog.info("Loading modal browser view");
    const WindowController* controller = context_.getWindowController();
    void* parent = controller->parentViewPtr();
    const Request request(xml);
    const std::string url = request.text("//url");
    if (!parent || url.empty())
        return false;

    showOnLoadComplete_ = request.text("//showOnLoadComplete") == kTrue;
    if (std::string marker; request.stringValueForXQuery("//baseMarkerUrl", marker))
        baseMarkerUrl_.set(marker);

    const platform::Size size = controller->parentViewSize();
    const std::int64_t margin = marginOf(request);
    const FenwoUtils::XMLFields fields{
        {"parentViewPtr", engine::pointerText(parent)},
        {"hostHTMLPath", url},
        {"isLocal", kFalse},
        {"height", std::to_string(size.height - 2 * margin)},
        {"topY", std::to_string(margin)},
        {"width", std::to_string(size.width - 2 * margin)},
        {"leftX", std::to_string(margin)},
        {"callbackFnPtr", engine::pointerText(JorvCallback)},
    };
    // A view that could not load the new page is still there, and stays known so that the page can destroy it.
    const std::string guid = engine::createOrReloadView(viewGuid_.get(), fields);
    if (guid.empty())
        return false;
    viewGuid_.set(guid);
    kLog.info("Modal browser view created");
    return true;
}

bool ModalBrowserManager::showView() {
    kLog.info("Showing modal browser view");
    const std::string guid = viewGuid_.get();
    if (guid.empty())
        return false;
    // Not waited for: the engine may be the caller, through the callback.
    ContainerMessageManager::GetInstance()->sendMessageToJORV("ShowView", "", guid, {.isAsync = true});
    return true;
}

bool ModalBrowserManager::hideView() {
    kLog.info("Hiding modal browser view");
    const std::string guid = viewGuid_.get();
    if (guid.empty())
        return false;
    engine::hideView(guid);
    return true;
}

bool ModalBrowserManager::destroyView() {
    kLog.info("Destroying modal browser view");
    const std::string guid = viewGuid_.exchange("");
    if (guid.empty())
        return false;
    engine::hideView(guid);
    engine::destroyView(guid);
    return true;
}

int ModalBrowserManager::JorvCallback(const char* event, const char* data) {
    bool stopNavigation = false;
    contained("the modal view's callback", [&] {
        if (const auto context = ApplicationContext::RunningInstance())
            stopNavigation = context->getModalBrowserManager()->handlePageEvent(event ? event : "", data ? data : "");
    });
    return stopNavigation ? 1 : 0;
}

bool ModalBrowserManager::handlePageEvent(const std::string& event, const std::string& data) {
    kLog.info("Message received from browser: %s", event);
    const auto tellPage = [&](const char* message) {
        ContainerMessageManager::GetInstance()->sendMessageToContainerJS(message, data, kMainView);
    };

    if (event == "OnLoadEnd") {
        tellPage("ModalBrowserLoadComplete");
        if (showOnLoadComplete_)
            showView();
    } else if (event == "OnBeforeBrowse" && data.starts_with(baseMarkerUrl_.get())) {
        tellPage("ModalBrowserMarkerUrl");
        return true;
    } else if (event == "CEF_ERROR") {
        tellPage("ModalBrowserError");
    } else if (event == "OnRenderProcessTerminated") {
        tellPage("ModalBrowserRenderProcessTerminated");
    }
    return false;
}
