// One browser view that the page can open over the main window, with a margin on every side. The view's page events
// go on to the page. Any thread may call it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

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

    // The UI engine's ViewCallbackFn. It stops a navigation to the marker URL, which the page hears of instead.
    static int JorvCallback(const char* event, const char* data);

private:
    bool handlePageEvent(const std::string& event, const std::string& data);

    ApplicationContext& context_;
    FenwoUtils::Guarded<std::string> viewGuid_;
    // An empty one matches every URL.
    FenwoUtils::Guarded<std::string> baseMarkerUrl_;
    std::atomic<bool> showOnLoadComplete_ = true;
};
