// The application's icon in the desktop's status area. Its image tells the sync state, and a click with either button
// brings the window up. Any thread may call it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "applet/AppletMessageManager.h"
#include "platform/desktop/StatusItem.h"

class ApplicationContext;

class StatusBarManager : public AppletMessageManager {
public:
    enum NotificationIconType : std::int32_t { kSync, kSyncError, kBadge, kSyncPaused, kOffline, kNormal };

    // Nothing shows until the first setStatusBarIcon().
    explicit StatusBarManager(ApplicationContext& context);

    AppletMessageOutput ChangeNotificationIcon(const std::string& xmlData);
    AppletMessageOutput CurrentNotificationIcon(const std::string& xmlData);

    // Shows the state as last asked for, offline before any change.
    void init();
    void setStatusBarIcon(NotificationIconType type);
    // Draws the same state again, for a changed system theme.
    void updateStatusBarIcon();
    void onClick();
    // For good. It does not wait for the main thread.
    void hideStatusBarIcon();

    // The name in messages, and of the image. "" for a value that is no type.
    static std::string iconTypeToString(NotificationIconType type);
    // Normal for any text that is no name.
    static NotificationIconType stringToIconType(const std::string& text);

private:
    ApplicationContext& context_;
    std::atomic<NotificationIconType> iconType_ = kOffline;
    platform::StatusItem statusItem_;
};
