#include "ui/ModalBrowserManager.h"

#include <algorithm>
#include <cstdint>

#include "container/ApplicationContext.h"
#include "container/ContainerMessageManager.h"
#include "container/Request.h"
#include "container/UIEngine.h"
#include "ui/WindowController.h"
#include "utils/strings/StringUtils.h"

namespace {

constexpr ModuleLog kLog{"ModalBrowserManager"};

constexpr int kDefaultMargin = 40;

// No less than nothing, and no more than leaves a view of no size. Wide enough that twice the margin cannot overflow.
std::int64_t marginOf(const Request& request, const platform::Size& parent) {
    const int asked = StringUtils::NativeStringToInt(request.text("//style/margin"));
    const std::int64_t most = std::max<std::int64_t>(0, std::min<std::int64_t>(parent.width, parent.height) / 2);
    const std::int64_t margin = std::clamp<std::int64_t>(asked == 0 ? kDefaultMargin : asked, 0, most);
    if (asked != 0 && margin != asked)
        kLog.info("A margin of %d does not fit the window, so it is %d", asked, static_cast<int>(margin));
    return margin;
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
    const std::int64_t margin = marginOf(request, size);
    // A page loaded anew into the view that there is keeps its callback.
    const std::string earlier = viewGuid_.get();
    std::shared_ptr<engine::ViewCallback> callback = callback_.get();
    if (earlier.empty() || !callback) {
        callback = std::make_shared<engine::ViewCallback>(
            context_.shared_from_this(), "modal view",
            [this](std::uint64_t view, const std::string& event, const std::string& data) {
                return handlePageEvent(view, event, data) ? 1 : 0;
            });
    }
    const FenwoUtils::XMLFields fields{
        {"parentViewPtr", engine::pointerText(parent)},
        {"hostHTMLPath", url},
        {"isLocal", kFalse},
        {"height", std::to_string(size.height - 2 * margin)},
        {"topY", std::to_string(margin)},
        {"width", std::to_string(size.width - 2 * margin)},
        {"leftX", std::to_string(margin)},
        {"callbackFnPtr", engine::pointerText(callback->function())},
    };
    // Before the request, since the engine may report the page's events before it replies.
    callback_.set(callback);
    // A view that could not load the new page is still there, and stays known so that the page can destroy it.
    const std::string guid = engine::createOrReloadView(earlier, fields);
    if (guid.empty()) {
        if (earlier.empty())
            callback_.set(nullptr);
        return false;
    }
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
    // The later word: no load that ends after it shows the view again, until the page asks for that.
    showOnLoadComplete_ = false;
    engine::hideView(guid);
    return true;
}

bool ModalBrowserManager::destroyView() {
    kLog.info("Destroying modal browser view");
    const std::string guid = viewGuid_.exchange("");
    callback_.set(nullptr);
    if (guid.empty())
        return false;
    engine::hideView(guid);
    engine::destroyView(guid);
    return true;
}

bool ModalBrowserManager::handlePageEvent(std::uint64_t view, const std::string& event, const std::string& data) {
    kLog.info("Message received from browser: %s", event);
    if (const auto current = callback_.get(); !current || current->token() != view) {
        kLog.info("%s of a modal view that is gone ignored", event);
        return false;
    }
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
