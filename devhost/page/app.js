// What the controls send, and what the page does with the messages that it receives.
"use strict";

// As in platform/Product.h.
const signInBaseUrl = "https://signin.lumivo.example/";
const containerDomain = "example.lumivo.hovi.container";
const applicationDomain = "example.lumivo.hovi";

const longestActivity = 200;
const address = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);

let sendTo; // set once the bridge is up
let searchIsEnabled = true;

// Showing things

function describe(text) {
  if (!text.startsWith("<")) return text;
  const leaves = leavesOf(text).filter(([, value]) => value);
  return leaves.map(([name, value]) => `${name}: ${name === "password" ? "••••" : value}`).join("\n");
}

function logActivity(direction, name, detail) {
  const entry = Object.assign(document.createElement("li"), { className: direction, textContent: name });
  entry.append(Object.assign(document.createElement("small"), { textContent: describe(detail) }));
  $("activity").prepend(entry);
  $("activity").children[longestActivity]?.remove();
}

function show(id, text, isOn = false) {
  $(id).textContent = $(id).title = text;
  $(id).classList.toggle("on", isOn);
}

function press(group, value) {
  for (const button of $(group).children) button.setAttribute("aria-pressed", button.value === value);
}

function showService(state) {
  const processId = fieldOf(state, "processId");
  show("service", processId ? `Running as process ${processId}` : "Not running", Boolean(processId));
}

function showProfile(profile) {
  const name = fieldOf(profile, "DisplayName");
  show("profile", name ? `Signed in as ${name}` : "Signed out", Boolean(name));
  $("spinner").hidden = true;
}

function showSignIn(isShown) {
  $("cancel-sign-in").hidden = !isShown;
  $("spinner").hidden = true;
}

function showModal(state) {
  show("modal-result", state);
  $("backdrop").hidden = state !== "Shown";
}

function showNotice(title, text, { offerSignIn = false } = {}) {
  showSignIn(false);
  $("notice-title").textContent = title;
  $("notice-text").textContent = text;
  $("notice-retry").hidden = !offerSignIn;
  if (!$("notice").open) $("notice").showModal();
}

// Asking for things

async function send(name, data) {
  const reply = await sendTo(Target.container, name, data);
  logActivity("sent", name, reply === "true" && !name.startsWith("Is") ? "" : reply);
  return reply;
}

const setPreference = (appID, key, value) => sendTo(Target.preferences, "SetValue", { ranthprefs: { appID, key, value } });
const signIn = (way) => sendTo(Target.businessLogic, "SignIn", { way });

async function setTheme(theme) {
  await send("ChangeTheme", { data: { theme, fgState: true, changeOnClick: true } });
  await setPreference(containerDomain, "colorTheme", theme);
  await setPreference(containerDomain, "colorThemeFGState", true);
  press("themes", theme);
}

async function setIcon(iconType) {
  await send("ChangeNotificationIcon", { NotificationIconData: { iconType } });
  await showIcon();
}

// The buttons stand in the order of the module's numbers.
async function showIcon() {
  press("icons", $("icons").children[await sendTo(Target.container, "CurrentNotificationIcon")]?.value);
}

// The dialog is modal, so only a timer can close it from this page.
async function runDialog(name, data, closingMessage = "CloseNativeDialog") {
  show("dialog-result", "");
  const timer = $("close-from-outside").checked && setTimeout(() => send(closingMessage), 3000);
  const reply = await send(name, data);
  clearTimeout(timer);
  return reply;
}

function pickFiles(name, windowTitle, options = {}) {
  return runDialog(name, { data: { requestId: windowTitle, windowTitle, ...options } });
}

async function authenticate() {
  const request = { message: { url: "http://proxy.lumivo.example:3128/" } };
  const answer = await runDialog("ShowAuthenticationPrompt", request, "RemoveAuthenticationPrompt");
  if (fieldOf(answer, "status") !== "success") return show("dialog-result", "Cancelled");
  await send("SetProxyCredentials", { data: { username: fieldOf(answer, "username"), password: fieldOf(answer, "password") } });
}

async function changeModal(name, state) {
  showModal((await send(name)) === "true" ? state : "There is no modal view");
}

function buildMenu() {
  searchIsEnabled = true;
  return send("CreateAppMenu", menuBar);
}

// By the id of the control.
const clicks = {
  "minimise": () => send("AppMenuClick", { data: { id: "kMinimize" } }),
  "reload": () => send("RecreateView", { data: { reason: "button" } }),
  "keep-running": ({ checked }) => setPreference(applicationDomain, "keepHoviRunningOnClose", checked),
  "themes": ({ value }) => value && setTheme(value),
  "icons": ({ value }) => value && setIcon(value),
  "toggle-search": () => {
    searchIsEnabled = !searchIsEnabled;
    send("UpdateAppMenu", { itemList: { item: { id: "kSearch", isEnabled: searchIsEnabled } } });
    show("menu-result", `File › Search is ${searchIsEnabled ? "enabled" : "disabled"}`);
  },
  "delete-tabs": () => send("DeleteAppMenu", { data: { id: "kHoviHome" } }),
  "build-menu": buildMenu,
  "open-files": () => pickFiles("ShowFilePickerDialog", "Choose files"),
  "open-folder": () => pickFiles("ShowFilePickerDialog", "Choose a folder", { onlyFolder: true }),
  "save-file": () => pickFiles("ShowSaveDialog", "Choose a name", { fileTypes: "txt" }),
  "authenticate": authenticate,
  "stop-service": () => sendTo(Target.commandCentre, "StopService"),
  "sign-in": () => signIn("embedded"),
  "sign-in-separately": () => signIn("separate"),
  "sign-in-offline": () => signIn("offline"),
  "sign-out": () => sendTo(Target.businessLogic, "SignOut"),
  "cancel-sign-in": () => send("CloseSignInView"),
  "open-modal": () =>
    send("LoadModalBrowserView", {
      data: { url: `${signInBaseUrl}tour`, baseMarkerUrl: `${signInBaseUrl}done`, showOnLoadComplete: true, style: { margin: 120 } },
    }),
  "show-modal": () => changeModal("ShowModalBrowserView", "Shown"),
  "backdrop": () => changeModal("HideModalBrowserView", "Hidden"),
  "destroy-modal": () => changeModal("DestroyModalBrowserView", "Destroyed"),
  "notify": () => send("SendToNotificationCenter", { notification: { text: "Hello from the page" } }),
  "notice-close": () => $("notice").close(),
  "notice-retry": () => {
    $("notice").close();
    signIn("embedded");
  },
};

// By the id of the menu item. The module handles the standard ones itself.
const menuItems = {
  kAboutLumivo: () => showNotice("Hovi", "This page shows what the container module can do. Everything else is a stand-in."),
  kOpen: clicks["open-files"],
  kQuitLumivo: () => send("QuitUI"),
  kSearch: () => $("scratch").focus(),
};

// By the name of the message.
const messages = {
  BrowserWillRefresh: () => send("JSCleanupComplete"),
  OnHandleMenuItemClick: (data) => {
    show("menu-result", `Chosen: ${fieldOf(data, "id")}`);
    menuItems[fieldOf(data, "id")]?.();
  },
  OnUpdateAppMenu: (data) => {
    const states = fieldsOf(data, "isEnabled");
    send("UpdateAppMenu", { itemList: fieldsOf(data, "id").map((id, i) => ({ item: { id, isEnabled: states[i] } })) });
  },
  ResetPanelsNotificationIconState: () => setIcon("normal"),
  FilePickerResponse: (data) => show("dialog-result", fieldsOf(data, "path").join(", ") || "Cancelled"),
  SetProxyCredentials: (data) => show("dialog-result", `Credentials of ${fieldOf(data, "username")}`),
  ServiceStateChanged: showService,
  OnParvoCorruption: () => showNotice("The desktop service keeps failing", "The module has given up restarting it."),
  ShowWaitingSpinner: (data) => ($("spinner").hidden = fieldOf(data, "isVisible") !== "true"),
  PavaShown: () => showSignIn(true),
  PavaHidden: () => showSignIn(false),
  SignInComplete: showProfile,
  SignOutComplete: showProfile,
  ShowNoNetworkScrim: () => showNotice("No network", "The sign-in service cannot be reached.", { offerSignIn: true }),
  ShowZeltErrorDialog: () => showNotice("Not signed in", "The sign-in service refused.", { offerSignIn: true }),
  ModalBrowserLoadComplete: () => showModal("Shown"),
  ModalBrowserMarkerUrl: () => changeModal("DestroyModalBrowserView", "Closed by its marker URL"),
  ModalBrowserError: (data) => changeModal("DestroyModalBrowserView", fieldOf(data, "errorMsg")),
  ModalBrowserRenderProcessTerminated: () => changeModal("DestroyModalBrowserView", "Its render process ended"),
};

function wireControls() {
  for (const [id, action] of Object.entries(clicks)) $(id).onclick = (event) => action(event.target);
  for (const button of document.querySelectorAll("[data-send]")) button.onclick = () => send(button.dataset.send);

  // The drag starts with the first movement, or the window manager would swallow the second half of a double-click.
  const strip = $("strip");
  strip.onmousedown = ({ button, target }) => {
    if (button !== 0 || target.closest("button")) return;
    onmousemove = ({ buttons }) => {
      onmousemove = null;
      if (buttons) send("TopNavDragStart");
    };
  };
  strip.ondblclick = ({ target }) => target.closest("button") || send("TopNavDoubleClick");
}

async function showCurrentState() {
  const keepRunning = { ranthprefs: { appID: applicationDomain, key: "keepHoviRunningOnClose", default: true } };
  await Promise.all([
    sendTo(Target.preferences, "GetValue", keepRunning).then((value) => ($("keep-running").checked = value !== "false")),
    sendTo(Target.commandCentre, "GetServiceState").then(showService),
    sendTo(Target.container, "GetUserProfileXml").then(showProfile),
    showIcon(),
  ]);
}

async function start() {
  sendTo = await connect({
    onAppearance: (isDark) => document.documentElement.classList.toggle("dark", isDark),
    onMessage: (name, data) => {
      logActivity("received", name, data);
      messages[name]?.(data);
    },
  });
  $("about").textContent = `Hovi ${address.get("appVersion")} · development host`;
  press("themes", address.get("defaultColorTheme"));
  wireControls();

  // The module takes these in order, so the page is on show before the rest is asked for.
  await Promise.all([
    send("HostLoadComplete", { isRecreatedView: address.get("isRecreatedView") === "true" }),
    send("JSLoadComplete"),
    buildMenu(),
    send("RegisterHiddenShortcuts", hiddenShortcuts),
    showCurrentState(),
  ]);
  console.info("The page is ready");
}

start();
