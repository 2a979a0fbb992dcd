#include "ui/AppMenuHandler.h"

#include <algorithm>

#include "container/AnalyticsManager.h"
#include "container/ApplicationContext.h"
#include "container/ContainerBLManager.h"
#include "container/ContainerMessageManager.h"
#include "container/Request.h"
#include "container/signin/PavaManager.h"
#include "ui/WindowController.h"
#include "utils/logging/Log.h"
#include "utils/xml/XMLText.h"

using FenwoUtils::XMLNodeHandle;
using FenwoUtils::XMLParser2;

namespace {

constexpr ModuleLog kLog{"AppMenuHandler"};

constexpr const char* kTabMenuIds[] = {"kHoviHome", "kHoviApps", "kHoviAssets", "kHoviDiscover", "kHoviMarket"};

// The fields of each entry in the list at `xpath`.
std::vector<XMLParser2::StringMap> entriesOf(const Request& request, const std::string& xpath) {
    std::vector<XMLParser2::StringMap> entries;
    int count = 0;
    for (const XMLNodeHandle entry : request.getChildrenNodeList(request.getNodeForXQuery(xpath), &count))
        entries.push_back(request.getMapFromNode(entry));
    return entries;
}

void tellPage(const std::string& message, const std::string& xmlData) {
    ContainerMessageManager::GetInstance()->sendMessageToContainerJS(message, xmlData, kMainView);
}

}  // namespace

AppMenuHandler::AppMenuHandler(ApplicationContext& context)
    : context_(context), menu_(context.desktop(), [this](int tag) { handleMenuItemClick(tag, ""); }) {
    // The filter goes when the desktop is closed, which is before the context lets go of this object.
    context.desktop().setKeyFilter([this](const platform::KeyStroke& press) { return hiddenShortcutFor(press); });
}

bool AppMenuHandler::initializeAppMenu() {
    const auto self = context_.share(this);
    registerHandler("CreateAppMenu", &AppMenuHandler::OnCreateAppMenu, self, &context_);
    registerHandler("UpdateAppMenu", &AppMenuHandler::OnUpdateAppMenu, self, &context_);
    registerHandler("DeleteAppMenu", &AppMenuHandler::OnDeleteAppMenu, self, &context_);
    registerHandler("AppMenuClick", &AppMenuHandler::OnAppMenuClick, self, &context_);
    registerHandler("RegisterHiddenShortcuts", &AppMenuHandler::OnRegisterHiddenShortcuts, self, &context_);
    return true;
}

AppletMessageOutput AppMenuHandler::OnCreateAppMenu(const std::string& xmlData) {
    kLog.info("OnCreateAppMenu() Data %s", xmlData);
    createAppMenu(xmlData);
    return kNoReply;
}

AppletMessageOutput AppMenuHandler::OnUpdateAppMenu(const std::string& xmlData) {
    kLog.info("OnUpdateAppMenu() Data %s", xmlData);
    updateAppMenu(xmlData);
    return kNoReply;
}

AppletMessageOutput AppMenuHandler::OnDeleteAppMenu(const std::string& xmlData) {
    kLog.info("OnDeleteAppMenu() Data %s", xmlData);
    if (const Request request(xmlData); request.parsed())
        deleteAppMenu(request.text("//data/id"));
    else
        kLog.error("Inside OnDeleteAppMenu: error in XMLParser");
    return kNoReply;
}

AppletMessageOutput AppMenuHandler::OnAppMenuClick(const std::string& xmlData) {
    kLog.info("OnAppMenuClick() Data %s", xmlData);
    if (const Request request(xmlData); request.parsed())
        appMenuClickNativeHandle(request.text("//data/id"));
    else
        kLog.error("OnAppMenuClick: error in XMLParser");
    return kNoReply;
}

AppletMessageOutput AppMenuHandler::OnRegisterHiddenShortcuts(const std::string& xmlData) {
    kLog.info("OnRegisterHiddenShortcuts()");
    const Request request(xmlData);
    if (!request.parsed())
        return kNoReply;
    decltype(hiddenShortcuts_) shortcuts;
    for (auto& entry : entriesOf(request, "/menu/menuList"))
        shortcuts.emplace_back(ShortCutKeyCommand(entry["shortcut"]), entry["id"]);
    context_.desktop().call([&] { hiddenShortcuts_ = std::move(shortcuts); });
    return kNoReply;
}

void AppMenuHandler::createAppMenu(const std::string& xml) {
    MenuDescription description = MenuDescription::read(xml);
    context_.desktop().call([&] {
        tags_ = std::move(description.tags);
        menu_.replace(description.items);
    });
}

void AppMenuHandler::updateAppMenu(const std::string& xml) {
    auto entries = entriesOf(Request(xml), "/itemList");
    context_.desktop().call([&] {
        for (auto& entry : entries) {
            if (const auto tag = tags_.tagOf(entry["id"]))
                menu_.setEnabled(*tag, entry["isEnabled"] != kFalse);
        }
    });
}

void AppMenuHandler::deleteAppMenu(const std::string& id) {
    if (std::ranges::count(kTabMenuIds, id) > 0)
        context_.desktop().call([this] { deleteTabItems(); });
    else if (id == "kSearch")
        context_.desktop().call([this] { deleteSearchItem(); });
}

// The tabs go together, and with them what stood first in the Window menu.
void AppMenuHandler::deleteTabItems() {
    const auto windowMenu = tags_.tagOf("kWindow");
    const auto tabs =
        std::ranges::count_if(kTabMenuIds, [this](const char* id) { return tags_.tagOf(id).has_value(); });
    if (!windowMenu) {
        kLog.error("Inside deleteAppMenu(): Window Menu Item does not exist");
    } else if (tabs == 0) {
        kLog.error("Inside deleteAppMenu(): None of home, app, your work menus, discover or market place exist.");
    } else if (tabs < std::ssize(kTabMenuIds)) {
        kLog.error(
            "Inside deleteAppMenu(): Atleast one of home, app, your work, discover and market place menus exist.");
    } else {
        for (const char* id : kTabMenuIds)
            removeItem(*windowMenu, id);
        menu_.removeFirst(*windowMenu);
    }
}

void AppMenuHandler::deleteSearchItem() {
    const auto fileMenu = tags_.tagOf("kFile");
    if (!fileMenu)
        kLog.error("Inside deleteAppMenu(): fileMenuItem Menu Item does not exist");
    else if (!tags_.tagOf("kSearch"))
        kLog.error("Inside deleteAppMenu(): search menu does not Exist.");
    else
        removeItem(*fileMenu, "kSearch");
}

void AppMenuHandler::removeItem(int parentTag, const std::string& id) {
    if (const auto tag = tags_.take(id))
        menu_.remove(parentTag, *tag);
}

std::function<void()> AppMenuHandler::hiddenShortcutFor(const platform::KeyStroke& press) {
    const auto found =
        std::ranges::find_if(hiddenShortcuts_, [&](const auto& shortcut) { return shortcut.first.matches(press); });
    if (found == hiddenShortcuts_.end())
        return nullptr;
    return [this, shortcut = *found] {
        kLog.info("Hidden shortcut pressed: %s", shortcut.first.key);
        handleMenuItemClick(0, shortcut.second);
    };
}

void AppMenuHandler::handleMenuItemClick(int tag, std::string id) {
    if (id.empty()) {
        if (tag < 0 || tag >= std::ssize(tags_.menuIds))
            return;
        id = tags_.menuIds[tag];
    }
    kLog.info("handleMenuItemClick() menuItemId %s", id);

    if (id == "kClose" || id == "kMinimize" || id == "kEnterFullScreen") {
        appMenuClickNativeHandle(id);
        return;
    }

    WindowController* controller = context_.getWindowController();
    if (id == "kAboutLumivo" || id == "kPreferences" || id == "kSearch") {
        controller->showMainApplicationWindow();
        controller->jsLoadCompleted();
    } else if (id == "kQuitLumivo") {
        controller->showMainApplicationWindow();
    } else if (id == "kLogInViaBrowser") {
        switchToBrowserSignIn();
    }
    tellPage("OnHandleMenuItemClick", FenwoUtils::xmlRecord("data", {{"id", id}}));
}

void AppMenuHandler::switchToBrowserSignIn() {
    if (PavaManager* signIn = context_.getPavaManager(); signIn->isType3WindowVisible()) {
        kLog.info("handleMenuItemClick() type3 Window is visible going to hide it");
        signIn->hideType3SignInScreen();
    }
    context_.getContainerBLManager()->sendMessageToContainerBL("SwitchToBrowserBasedLogin", "", /*isAsync=*/true);
    context_.getWindowController()->showMainApplicationWindow();

    const AnalyticsManager::Attributes attributes{
        {"event.workflow", "Menu"},
        {"event.type", "click"},
        {"event.subtype", "option"},
        {"event.value", "Signin with browser"},
    };
    AnalyticsManager::GetInstance()->sendIngestAnalytics(&attributes);
}

void AppMenuHandler::appMenuClickNativeHandle(const std::string& id) {
    if (id == "kClose")
        context_.getWindowController()->hideMainApplicationWindow();
    else if (id == "kMinimize")
        context_.getWindowController()->minimizeMainApplicationWindow();
    else
        kLog.error("There is no handling of this app menu ID: '%s'", id);
}

void AppMenuHandler::updateAppMenuToJS(const ItemStates& items) const {
    XMLParser2 document;
    XMLNodeHandle root = nullptr;
    const auto add = [&](const auto& item) {
        XMLNodeHandle node = nullptr;
        return document.addChildToNode("menuItems", "", root, node) &&
               document.addChildToNode("id", item.first, node) &&
               document.addChildToNode("isEnabled", item.second, node);
    };
    std::string data;
    if (document.initWithXMLString("<data/>") && document.getRootNode(root) && std::ranges::all_of(items, add) &&
        document.getXMLString(data))
        tellPage("OnUpdateAppMenu", data);
    else
        kLog.error("AppMenuHandler:updateAppMenuToJS: error in XMLParser");
}
