// Where the main view finds the page, and what the page learns about the application from its own address.
#pragma once

#include <optional>
#include <string>

class ApplicationContext;

struct PageLoadRequest {
    std::string viewGuid;
    std::string colorTheme;
    // Present when the view is being re-created.
    std::optional<std::string> recreateReason;
};

// "resources/index.html" beside the main bundle.
std::string getLocalHostFileHTMLPath();

// That path with its query.
std::string getHostHTMLPath(const ApplicationContext& context, const PageLoadRequest& request);
