#include "ui/StatusBarManager.h"

#include <algorithm>
#include <array>

#include "container/AnalyticsManager.h"
#include "container/ApplicationContext.h"
#include "container/ContainerBLManager.h"
#include "container/Request.h"
#include "platform/system/Bundle.h"
#include "ui/WindowController.h"
#include "utils/logging/Log.h"
#include "utils/os/OSUtils.h"

namespace {

constexpr ModuleLog kLog{"StatusBarManager"};

// In the order of NotificationIconType.
constexpr std::array kIconNames{"sync", "syncerror", "badge", "syncpaused", "offline", "normal"};

}  // namespace

StatusBarManager::StatusBarManager(ApplicationContext& context)
    : context_(context), statusItem_(context.desktop(), "Lumivo", [this] { onClick(); }) {}

AppletMessageOutput StatusBarManager::ChangeNotificationIcon(const std::string& xmlData) {
    kLog.info("ChangeNotificationIcon()");
    const Request request(xmlData);
    if (!request.parsed())
        return kFalse;
    const NotificationIconType type = stringToIconType(request.text("/NotificationIconData/iconType"));
    iconType_ = type;
    setStatusBarIcon(type);
    return kTrue;
}

AppletMessageOutput StatusBarManager::CurrentNotificationIcon(const std::string&) {
    const NotificationIconType type = iconType_;
    kLog.info("CurrentNotificationIcon(): iconType: %s", iconTypeToString(type));
    return std::to_string(type);
}

void StatusBarManager::init() {
    kLog.info("init()");
    // Offline until a change, which may have come while there was no icon to show it.
    setStatusBarIcon(iconType_);
}

void StatusBarManager::setStatusBarIcon(NotificationIconType type) {
    const bool exists = statusItem_.exists();
    kLog.info("setStatusBarIcon(): statusItem: %d, iconType: %s", exists, iconTypeToString(type));
    if (!exists)
        return;
    iconType_ = type;
    updateStatusBarIcon();
}

void StatusBarManager::updateStatusBarIcon() {
    // The state is read on the main thread, so that of two changes at once the image shows the later.
    context_.desktop().call([this] {
        std::string name = iconTypeToString(iconType_);
        if (!FenwoUtils::OSUtils::hasSystemThemes())
            name = "lumivo_" + name + (context_.desktop().systemIsDark() ? "_dark" : "");
        statusItem_.setImage(platform::Bundle::ofModule().resource(name, "png"));
    });
}

void StatusBarManager::onClick() {
    kLog.info("onClick(): iconType: %s", iconTypeToString(iconType_));
    WindowController* controller = context_.getWindowController();
    controller->ShowContainerWindow("");
    controller->setWindowFirstResponder();
    AnalyticsManager::GetInstance()->sendLaunchEvent("task icon");

    const ContainerBLManager* businessLogic = context_.getContainerBLManager();
    if (iconType_ == kBadge)
        businessLogic->sendMessageToContainerBL("ResetPanelsNotificationIconState", "2", /*isAsync=*/true);
    businessLogic->sendMessageToContainerBL("ShowGCConsentOnMenuBarIconClick", "", /*isAsync=*/true);
}

void StatusBarManager::hideStatusBarIcon() {
    context_.desktop().post([this] { statusItem_.remove(); });
}

std::string StatusBarManager::iconTypeToString(NotificationIconType type) {
    return type >= 0 && type < std::ssize(kIconNames) ? kIconNames[type] : "";
}

StatusBarManager::NotificationIconType StatusBarManager::stringToIconType(const std::string& text) {
    const auto* const found = std::find(kIconNames.begin(), kIconNames.end(), text);
    return found == kIconNames.end() ? kNormal : static_cast<NotificationIconType>(found - kIconNames.begin());
}
