// The menu bar and the hidden shortcuts, as the module takes them. "cmd" is the Ctrl key on Linux.
"use strict";

const item = (id, title, shortcut = "", more = {}) => ({ menu: { id, title, shortcut, ...more } });
const submenu = (id, title, entries) => item(id, title, "", { menuList: entries });
const separator = { separator: "" };

const menuBar = {
  menu: {
    menuList: [
      submenu("kHovi", "Hovi", [
        item("kAboutLumivo", "About Hovi"),
        item("kPreferences", "Preferences…", "cmd+,"),
        separator,
        item("kHideLumivo", "Hide Hovi", "cmd+h"),
        item("kQuitLumivo", "Quit Hovi", "cmd+q"),
      ]),
      submenu("kFile", "File", [
        item("kOpen", "Open…", "cmd+o"),
        submenu("kRecent", "Open Recent", [item("kNoRecent", "Nothing Yet", "", { isEnabled: false })]),
        item("kSearch", "Search", "cmd+f"),
        separator,
        item("kClose", "Close Window", "cmd+w"),
      ]),
      submenu("kEdit", "Edit", [
        item("kCut", "Cut", "cmd+x"),
        item("kCopy", "Copy", "cmd+c"),
        item("kPaste", "Paste", "cmd+v"),
        item("kSelectAll", "Select All", "cmd+a"),
      ]),
      submenu("kWindow", "Window", [
        item("kHoviHome", "Home", "cmd+1"),
        item("kHoviApps", "Apps", "cmd+2"),
        item("kHoviAssets", "Assets", "cmd+3"),
        item("kHoviDiscover", "Discover", "cmd+4"),
        item("kHoviMarket", "Market", "cmd+5"),
        separator,
        item("kMinimize", "Minimise", "cmd+m"),
        item("kZoom", "Zoom"),
      ]),
    ],
  },
};

const hiddenShortcuts = { menu: { menuList: [item("kHiddenShortcut", "", "cmd+k")] } };
