#include "ui/WindowDelegate.h"

#include <span>

#include "container/ApplicationContext.h"
#include "container/signin/PavaManager.h"
#include "ui/AppMenuHandler.h"
#include "ui/WindowController.h"
#include "utils/xml/XMLText.h"

namespace {

// The menu items that make no sense while their window is minimised.
constexpr const char* kMainWindowItems[] = {"kMinimize",     "kHoviHome",   "kHoviAssets", "kHoviApps",
                                            "kHoviDiscover", "kHoviMarket", "kZoom"};
constexpr const char* kType3WindowItems[] = {"kMinimize", "kZoom"};

void reportItems(ApplicationContext& context, std::span<const char* const> ids, bool enabled) {
    const auto menu = context.getAppMenuHandler().get();
    if (!menu)
        return;
    AppMenuHandler::ItemStates items;
    for (const char* id : ids)
        items.emplace_back(id, FenwoUtils::xmlBool(enabled));
    menu->updateAppMenuToJS(items);
}

// A maximised size is the screen's: the size to keep is the one to come back to. The window never stays in full screen.
void storeSizeAndMode(platform::Size frame, bool maximized) {
    const auto preferences = PreferenceManager::GetInstance();
    preferences->setWindowModePref(maximized ? WindowMode::Maximized : WindowMode::Normal);
    if (!maximized && frame.width > 0 && frame.height > 0)
        preferences->setWindowSizePref(frame.width, frame.height);
}

}  // namespace

// The window buttons keep their own place through all of these.
platform::WindowEvents WindowDelegate::events(ApplicationContext& context) {
    WindowController& controller = *context.getWindowController();
    return {
        .closeRequested = [&] { controller.handleCloseButtonClick(); },
        .resized = storeSizeAndMode,
        .minimized =
            [&] {
                reportItems(context, kMainWindowItems, false);
                controller.onVisibilityChange(false, "minimized");
            },
        .restored =
            [&] {
                controller.onVisibilityChange(true, "");
                reportItems(context, kMainWindowItems, true);
            },
        .activated = [&] { controller.onFocusChange(true); },
        .deactivated = [&] { controller.onFocusChange(false); },
    };
}

platform::WindowEvents Type3WindowDelegate::events(ApplicationContext& context) {
    return {
        .closeRequested = [&] { context.getPavaManager()->handleType3WindowClose(); },
        .minimized = [&] { reportItems(context, kType3WindowItems, false); },
        .restored = [&] { reportItems(context, kType3WindowItems, true); },
    };
}
