// The menu bar that the page describes, and the hidden shortcuts that work without an item. Standard items act by
// themselves, a few act on the window, and every other click goes to the page. It exists once the main window does.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "applet/AppletMessageManager.h"
#include "platform/desktop/Menu.h"
#include "ui/MenuDescription.h"
#include "ui/ShortCutKeyCommand.h"

class ApplicationContext;

class AppMenuHandler : public AppletMessageManager {
public:
    // Ids, each with "true" or "false".
    using ItemStates = std::vector<std::pair<std::string, std::string>>;

    explicit AppMenuHandler(ApplicationContext& context);

    // Registers the handlers. Each of them replies "".
    virtual bool initializeAppMenu();

    AppletMessageOutput OnCreateAppMenu(const std::string& xmlData);
    AppletMessageOutput OnUpdateAppMenu(const std::string& xmlData);
    AppletMessageOutput OnDeleteAppMenu(const std::string& xmlData);
    AppletMessageOutput OnAppMenuClick(const std::string& xmlData);
    AppletMessageOutput OnRegisterHiddenShortcuts(const std::string& xmlData);

    // Tells the page which items it is to enable.
    void updateAppMenuToJS(const ItemStates& items) const;

private:
    void createAppMenu(const std::string& xml);
    void updateAppMenu(const std::string& xml);
    void deleteAppMenu(const std::string& id);
    void appMenuClickNativeHandle(const std::string& id);

    // These run on the main thread.
    void removeItem(int parentTag, const std::string& id);
    void deleteTabItems();
    void deleteSearchItem();
    std::function<void()> hiddenShortcutFor(const platform::KeyStroke& press);
    // The item is `id`, or the one with `tag` when that is "".
    void handleMenuItemClick(int tag, std::string id);
    void switchToBrowserSignIn();

    ApplicationContext& context_;
    platform::Menu menu_;

    // Only the main thread touches these, so they always agree with the bar.
    MenuTags tags_;
    std::vector<std::pair<ShortCutKeyCommand, std::string>> hiddenShortcuts_;
};
