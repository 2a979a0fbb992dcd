// One browser view that the page can open over the main window, with a margin on every side. The view's page events
// go on to the page. Any thread may call it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "container/UIEngine.h"
#include "utils/threads/Guarded.h"

class ApplicationContext;

class ModalBrowserManager {
public:
    explicit ModalBrowserManager(ApplicationContext& context) : context_(context) {}

    // The application context's.
    static std::shared_ptr<ModalBrowserManager> GetInstance();

    // Loads the request's URL into the view, or into a new one. False when no view came of it.
    bool loadView(const std::string& xml);
    // Each is false when there is no view.
    bool showView();
    bool hideView();
    bool destroyView();

private:
    // The view's page events. It stops a navigation to the marker URL, which the page hears of instead. An event of a
    // view destroyed since changes nothing.
    bool handlePageEvent(std::uint64_t view, const std::string& event, const std::string& data);

    ApplicationContext& context_;
    FenwoUtils::Guarded<std::string> viewGuid_;
    // Held while the view exists.
    FenwoUtils::Guarded<std::shared_ptr<engine::ViewCallback>> callback_;
    // An empty one matches every URL.
    FenwoUtils::Guarded<std::string> baseMarkerUrl_;
    std::atomic<bool> showOnLoadComplete_ = true;
};
