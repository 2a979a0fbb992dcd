// Owns the main window with its loader and its web view, the separate sign-in window and the native dialogs.
//
// Any thread may call it. When start-up asked for no window, or the host has no desktop, the operations still send
// their messages and change nothing on the screen. It is a message manager only for the sake of its four handlers:
// what it sends leaves through the default manager.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "applet/AppletMessageManager.h"
#include "container/PreferenceManager.h"
#include "ui/MainWindow.h"
#include "ui/OpenDialogs.h"
#include "ui/RepeatingTimer.h"
#include "utils/logging/Log.h"
#include "utils/threads/Guarded.h"

class ApplicationContext;

// The two windows that carry the menu bar in turn.
enum class MenuCarrier { MainWindow, Type3Window };

class WindowController : public AppletMessageManager {
public:
    explicit WindowController(ApplicationContext& context) : context_(context) {}

    // Registers the handlers; both arguments are ignored.
    bool initialize(const char* commandLineXml, InitializationStructure* init) override;

    AppletMessageOutput GetMainWindowPtr(const std::string& xmlData);
    // Whichever of the two windows the user is working in.
    AppletMessageOutput ShowContainerWindow(const std::string& xmlData);
    AppletMessageOutput OnTopNavDragStart(const std::string& xmlData);
    AppletMessageOutput OnTopNavDoubleClick(const std::string& xmlData);

    void adjustTrafficLights();

    // Building the window: window/Creation.cpp. Only the first call of createWindow() builds one.
    void createWindow();
    // Reads the command line's "dims", "x:y:width:height:maximize". A valid one also becomes the stored size and mode.
    bool validateAndGetDimensionsArg(WindowDimension& dims);
    void changeWindowColorTheme(const std::string& theme, const std::string& fgState);

    // The page's view, and the loader that stands in for it: window/MainView.cpp
    void startWorkflow();
    void reCreateMainView(const std::string& reason);
    void updateMainView();
    void hostLoadCompleted(bool isRecreatedView);
    void jsLoadCompleted();
    // While a sign-in view is shown, the page keeps only its top strip.
    void resizeView();
    std::string getMainViewID() const { return mainViewGuid_.get(); }
    // At the module's end, while it may still send.
    void destroyMainViewWithoutParent();
    bool jsLoaded() const { return jsLoaded_; }
    // The container of the UI engine's views; null without a window.
    void* parentViewPtr() const;
    platform::Size parentViewSize() const;

    // Showing and hiding: window/Visibility.cpp. A show before the page has loaded waits for that, without its
    // arguments.
    bool updateWindowVisibilityOnLaunch();
    void showMainApplicationWindow(bool maximize = false, const WindowDimension* dims = nullptr);
    // Also sends the application into the background.
    void hideMainApplicationWindow();
    void hideMainApplicationUIWindow();
    void minimizeMainApplicationWindow();
    void setWindowFirstResponder();
    // Tells the page, unless it knows already and there is no reason to give.
    void onVisibilityChange(bool visible, const std::string& reason);
    // On the main thread.
    void onFocusChange(bool focused);
    // The page greys the items that make no sense while the window that carries the menu bar is minimised; the
    // sign-in window carries it while it is open.
    void onWindowMinimized(MenuCarrier window, bool minimized);
    bool isVisible() const { return isVisible_; }
    // Hidden by the user, or not yet brought to the front.
    bool isApplicationHidden() const { return appHidden_; }

    // Quitting: window/Quit.cpp
    void quitLumivo();
    void handleCloseButtonClick();

    // Dialogs: window/Dialogs.cpp. Each blocks its caller until it ends; a cancelled panel gives no path.
    std::vector<std::string> showFilePickerDialog(const std::string& directory, const std::string& title,
                                                  const std::string& prompt, const std::vector<std::string>& fileTypes,
                                                  bool multiSelect, bool onlyFolder);
    std::string showSaveDialog(const std::string& directory, const std::string& title, const std::string& prompt,
                               const std::vector<std::string>& fileTypes);
    void closeNativeDialog();
    // Writes `user` and `password` only when the result is true.
    bool ShowAuthenticationPrompt(const std::string& title, const std::string& url, std::string& user,
                                  std::string& password);
    bool RemoveAuthenticationPrompt();
    // Those that are open, and any that is asked for later.
    void cancelDialogs() { dialogs_.cancelAll(); }

    // The separate sign-in window: window/Type3Window.cpp. It is created hidden, and closes an earlier one.
    void createType3Window(const std::string& title);
    // In place of the main window.
    void showType3SignInView();
    // Closes it. Bringing the main window back is up to the caller.
    void hideType3SignInView();
    // Null without the window.
    void* type3ContentView() const;

    FenwoUtils::Guarded<std::string> recreateViewReason;
    // When false, the close button hides the window whatever the user's preference.
    std::atomic<bool> applicationClosePref = true;

private:
    static constexpr ModuleLog kLog{"WindowController"};

    using WindowOperation = std::function<void(MainWindow&)>;
    using TimerSlot = FenwoUtils::Guarded<std::unique_ptr<RepeatingTimer>>;

    struct PageLoad {
        bool hostLoaded = false;
        bool showWindowPending = false;
    };

    // On the main thread, followed by adjustTrafficLights. The first waits for it.
    void perform(const WindowOperation& operation);
    void performLater(WindowOperation operation);

    void createMainApplicationWindow(const WindowDimension& dims);
    bool isWindowDimensionValid(const WindowDimension& dims);
    // Returns the theme.
    std::string applyStoredColorTheme();

    void imageAnimationHelper();
    void startLaunchFallback();
    // From now on a show happens at once; one that waited happens now.
    void stopWaitingForThePage();
    // Loads the view `existingGuid` anew, or a new view when that is "". Returns its guid.
    std::string createMainView(const std::string& existingGuid, const std::string& reason);
    void showMainView();
    // What lay over the page or in it.
    void forgetPageOverlays();
    // Before a new view's page, which has yet to load.
    void forgetPageLoad();

    void cancelHeldShow();
    // While the sign-in window is on show, a request to hide closes that instead.
    bool closeType3WindowIfShown();
    // Returns whether the application counted as shown until now.
    bool withdrawMainWindow();
    void quitMainApplicationWindow();

    std::vector<std::string> runFilePanel(platform::FilePanelSettings settings);

    // A sign-in window that goes while minimised hands the menu bar back to the main window.
    void forgetType3Window();
    void reportMenuItems(MenuCarrier window, bool enabled);

    ApplicationContext& context_;

    std::atomic<bool> windowCreated_ = false;
    std::atomic<WindowMode> windowMode_ = WindowMode::None;
    std::atomic<bool> appHidden_ = true;
    std::atomic<bool> isVisible_ = false;
    // Hides that the main thread's queue has not yet caught up with. Only that thread uses it.
    int hidesInQueue_ = 0;

    struct Minimized {
        bool mainWindow = false;
        bool type3Window = false;
    };
    FenwoUtils::Guarded<Minimized> minimized_;

    FenwoUtils::Guarded<PageLoad> pageLoad_;
    std::atomic<bool> jsLoaded_ = false;
    // The loader has given way to the web view.
    std::atomic<bool> cefViewShown_ = false;
    std::atomic<int> animationFrame_ = 1;
    std::atomic<bool> frameQueued_ = false;
    FenwoUtils::Guarded<std::string> mainViewGuid_;
    // The main view was made in the window, and goes with it.
    std::atomic<bool> mainViewHasParent_ = true;
    // A view that is to take the main view's place when its page has loaded.
    FenwoUtils::Guarded<std::string> pendingMainViewGuid_;

    OpenDialogs dialogs_;
    TimerSlot animationTimer_;
    TimerSlot launchFallbackTimer_;
    FenwoUtils::Guarded<std::shared_ptr<MainWindow>> mainWindow_;
    FenwoUtils::Guarded<std::shared_ptr<platform::Window>> type3Window_;
};
