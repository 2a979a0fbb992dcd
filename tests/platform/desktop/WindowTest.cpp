/*
 * Checks windows, the views in them and the status item through the Qt widgets behind them.
 * Callbacks put short texts in the fixture's list, and they run when the queue is served, so a
 * test acts first and then compares what settle() returns. Frames are given from the bottom left
 * of the screen or window, while Qt counts from the top left, which is why many expected positions
 * are converted.
 */
#include <filesystem>
#include <iterator>

#include <QLineEdit>

#include "platform/desktop/StatusItem.h"
#include "platform/desktop/View.h"
#include "platform/desktop/Window.h"
#include "tests/platform/desktop/DesktopFixture.h"

namespace platform {
namespace {

using support::awaitWidget;
using support::click;
using support::findWidget;
using support::isShown;
using testing::ElementsAre;
using testing::IsEmpty;

// Turns each window event into a text: a change of size becomes "maximized" or, for example,
// "500x400".
class DesktopWindow : public DesktopFixture {
protected:
    WindowEvents events() {
        return {
            .closeRequested = reporting("close"),
            .resized =
                [this](Size size, bool maximized) {
                    reports.push_back(maximized ? "maximized"
                                                : std::to_string(size.width) + "x" + std::to_string(size.height));
                },
            .minimized = reporting("minimized"),
            .restored = reporting("restored"),
        };
    }

    // A change of state may pass through sizes on its way.
    std::string lastReport() {
        const Reports all = settle();
        return all.empty() ? "" : all.back();
    }

    // Writes the same file at each call, so the path can also be compared with the one a widget
    // says it shows.
    std::string redPicture() {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(QString::fromStdString(sandbox.path("red.png")));
        return sandbox.path("red.png");
    }
};

using DesktopStatusItem = DesktopWindow;

TEST_F(DesktopWindow, CountsFromTheBottomLeftAndKeepsItsMinimumSize) {
    Window window(application, mainWindow(), events());
    const QWidget& widget = *findWidget("window");
    EXPECT_FALSE(widget.isVisible());
    // The bottom edge is 50 above the screen's, so the top is at 900 - 50 - 600 = 250. For the
    // second frame it is 900 - 20 - 400 = 480.
    EXPECT_EQ(widget.geometry(), QRect(100, 250, 800, 600));

    window.setFrame({{10, 20}, {500, 400}});
    EXPECT_THAT(settle(), ElementsAre("500x400"));
    window.show();
    EXPECT_THAT(settle(), IsEmpty());
    EXPECT_EQ(widget.geometry(), QRect(10, 480, 500, 400));

    window.maximize();
    settle();
    // Setting a frame ends the maximized state. The size of 5 by 5 is raised to the minimum, and
    // the bottom left corner stays where it was asked for.
    window.setFrame({{30, 40}, {5, 5}});
    EXPECT_EQ(lastReport(), "400x300");
    EXPECT_EQ(window.frame(), (Rect{{30, 40}, {400, 300}}));

    const Window huge(application, {.name = "huge", .minimumSize = {2000, 2000}}, {});
    // A minimum larger than the screen is cut down to the screen.
    EXPECT_EQ(findWidget("huge")->size(), QSize(1440, 900));
}

TEST_F(DesktopWindow, ItsButtonsWorkAboveAViewThatFillsIt) {
    Window window(application, mainWindow(), events());
    const View view(window, {.frame = {{}, {800, 600}}});
    window.placeButtons(20, 30, 25);
    window.show();

    // Both ways of closing only ask: the window stays until its owner acts on the report.
    click("closeButton");
    awaitWidget("window").close();
    EXPECT_THAT(settle(), ElementsAre("close", "close"));
    EXPECT_TRUE(isShown("window"));

    click("zoomButton");
    EXPECT_EQ(lastReport(), "maximized");
    EXPECT_EQ(window.frame(), application.visibleFrame());
    // The third button starts at 20 + 2 * 25 = 70, and its last row is 29, just above the 30 asked
    // for. The position holds although the window has been maximized.
    EXPECT_EQ(findWidget("zoomButton")->geometry().bottomLeft(), QPoint(70, 29));
    click("zoomButton");
    EXPECT_EQ(lastReport(), "800x600");

    click("minimizeButton");
    EXPECT_THAT(settle(), ElementsAre("minimized"));
    window.show();
    EXPECT_THAT(settle(), ElementsAre("restored"));

    // Full screen is not a state the window stays in, so it has to leave it again by itself.
    findWidget("window")->showFullScreen();
    settle();
    EXPECT_FALSE(findWidget("window")->isFullScreen());
}

TEST_F(DesktopWindow, ACallbackMayDestroyItAndLaterOnesAreDropped) {
    std::optional<Window> window;
    // Destroys the window from inside its own callback, so nothing of the window may be used once
    // the callback has returned.
    const auto destroy = [&] {
        reports.push_back("close");
        window.reset();
    };
    window.emplace(application, mainWindow(), WindowEvents{.closeRequested = destroy});
    View view(*window, {});
    window->show();

    awaitWidget("window").close();
    // This second request is made before the first is served. By the time its turn comes the
    // window is gone, so only one "close" is reported.
    findWidget("window")->close();
    EXPECT_THAT(settle(), ElementsAre("close"));
    EXPECT_EQ(findWidget("window"), nullptr);
    // The view outlives its window and must then hand out null instead of a dangling pointer.
    EXPECT_EQ(view.handle(), nullptr);
}

TEST_F(DesktopWindow, ReportsWhenItGainsAndLosesTheKeyboard) {
    Window window(application, mainWindow(), {.activated = reporting("gained"), .deactivated = reporting("lost")});
    Window other(application, {.content = {{}, {100, 100}}}, {});
    window.show();
    EXPECT_THAT(settle(), ElementsAre("gained"));
    other.show();
    EXPECT_THAT(settle(), ElementsAre("lost"));
}

TEST_F(DesktopWindow, ActivatingBringsBackOnlyWhatWasHiddenWithTheApplication) {
    Window window(application, mainWindow(), {});
    Window other(application, {.name = "other", .content = {{}, {100, 100}}}, {});
    window.show();
    other.show();

    application.hide();
    EXPECT_FALSE(isShown("window") || isShown("other"));
    // Hidden on its own while the application is hidden, so this window no longer counts as hidden
    // with it. The second application.hide() must not lose the other one, which is still to come
    // back.
    other.hide();
    application.hide();
    application.activate();
    EXPECT_TRUE(isShown("window"));
    EXPECT_FALSE(isShown("other"));
}

// Qt would draw a border that is not clipped to the widget on threads of its own: each costs the process memory.
TEST_F(DesktopWindow, DrawsItsBorderWithoutStartingThreads) {
    Window window(application, mainWindow(), {});
    window.setFrame({{}, {1200, 800}});
    // Linux lists one entry in this directory for each thread of the process.
    const auto threads = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}); };
    const auto before = threads();
    window.show();
    // Grabbing paints the widget at once, so any thread started for drawing would be counted
    // below.
    static_cast<void>(findWidget("window")->grab());
    EXPECT_EQ(threads(), before);
}

TEST_F(DesktopWindow, ViewsFollowItsSizeAndDrawTheirImage) {
    Window window(application, mainWindow(), {});
    View page(window, {.name = "page", .frame = {{}, {800, 600}}, .hidden = true});
    View loader(window, {"loader", {{350, 200}, {100, 80}}, ViewResizing::StaysCentred});
    window.setFrame({{}, {1000, 700}});
    window.show();
    EXPECT_EQ(page.size(), (Size{1000, 700}));
    EXPECT_EQ(page.handle(), findWidget("page"));
    EXPECT_FALSE(isShown("page"));
    // The growth is shared equally by both sides. The left goes from 350 to 350 + 200 / 2 = 450
    // and the bottom from 200 to 200 + 100 / 2 = 250, which makes the top 700 - 250 - 80 = 370.
    EXPECT_EQ(findWidget("loader")->geometry(), QRect(450, 370, 100, 80));

    // This pixel is near the bottom right corner of the loader, so it is red only if the 8 by 8
    // picture is stretched over the view and the view lies above the page.
    const auto isRed = [] { return findWidget("window")->grab().toImage().pixelColor(545, 445) == Qt::red; };
    page.setHidden(false);
    loader.setImage(redPicture());
    EXPECT_TRUE(isRed());
    EXPECT_EQ(support::imageOf("loader"), redPicture());
    loader.setImage(sandbox.path("missing.png"));
    EXPECT_FALSE(isRed());
}

TEST_F(DesktopWindow, FocusingTheContentGivesTheKeyboardToTheTopmostVisibleField) {
    Window window(application, mainWindow(), {});
    View lower(window, {.frame = {{}, {800, 600}}});
    View upper(window, {.frame = {{}, {800, 600}}});
    View hidden(window, {.hidden = true});
    // Declared after the views, the fields are destroyed first and take themselves out of their
    // parents, which would otherwise delete them.
    QLineEdit lowerField(static_cast<QWidget*>(lower.handle()));
    QLineEdit upperField(static_cast<QWidget*>(upper.handle()));
    QLineEdit hiddenField(static_cast<QWidget*>(hidden.handle()));
    window.show();

    support::focus(lowerField);
    // A field that already has the keyboard keeps it, even though another lies above it. Only
    // without one is the topmost chosen, and the last view is passed over because it is hidden.
    window.focusContent();
    EXPECT_TRUE(lowerField.hasFocus());
    lowerField.clearFocus();
    window.focusContent();
    EXPECT_TRUE(upperField.hasFocus());
}

TEST_F(DesktopStatusItem, ShowsItsImageAndReportsBothButtonsUntilRemoved) {
    StatusItem item(application, "Lumivo", reporting("click"));
    EXPECT_EQ(support::statusItem()->toolTip(), "Lumivo");
    EXPECT_FALSE(support::statusItem()->isVisible());

    item.setImage(redPicture());
    EXPECT_EQ(support::statusItem()->icon().pixmap(8).toImage().pixelColor(4, 4), Qt::red);
    // The middle button is not reported, so three clicks give two reports.
    for (const auto button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
        support::clickStatusItem(button);
    EXPECT_THAT(settle(), ElementsAre("click", "click"));

    item.setImage(sandbox.write("broken.png", "no picture"));
    EXPECT_EQ(support::statusImage(), "");
    item.remove();
    // An image set after removal must not bring the item back.
    item.setImage(redPicture());
    EXPECT_EQ(support::statusItem(), nullptr);
}

}  // namespace
}  // namespace platform
