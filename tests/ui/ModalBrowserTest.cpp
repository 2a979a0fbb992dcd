/*
 * Drives the modal browser view from both of its sides, the requests sent to the module and the
 * callback through which the engine reports the view's events, and checks the messages that go
 * out. A load request leads to a CreateView message, from which the test takes the callback to
 * play the engine's part. Events then turn into messages for the page, and may also show the view.
 * Reading the messages empties the host's record, so each expectation covers what was sent since
 * the last reading.
 */
#include <gmock/gmock.h>

#include "tests/support/Transcript.h"
#include "tests/support/ViewRequest.h"

namespace {

using support::ViewRequest;
using testing::ElementsAre;
using testing::IsEmpty;

// Holds an escaped "&", which must be escaped again in the CreateView message, or that message
// would not be well-formed XML.
const std::string kUrl = "<url>https://shop.example/?a=1&amp;b=2</url>";

// The guid "view-1" is the engine's answer to CreateView, so a match also shows that the module
// uses the name it was given.
std::string toEngine(const std::string& messageAndFlags) {
    return "Applet/JORV_UIX/1.0 " + messageAndFlags + R"( <?xml version="1.0"?><xmldata><guid>view-1</guid></xmldata>)";
}

class ModalBrowser : public support::ModuleTest {
protected:
    void SetUp() override { startUp(); }

    static std::string load(const std::string& values) { return send("LoadModalBrowserView", "<r>" + values + "</r>"); }

    // The callback is read from the recorded CreateView, so this has to happen before take()
    // empties the record. Taking it here also keeps the CreateView out of what the test reads
    // next.
    ViewCallbackFn open(const std::string& options = "") {
        EXPECT_EQ(load(kUrl + options), "true");
        const ViewRequest request(host);
        host.take();
        return request.callback();
    }

    std::vector<std::string> told() { return support::describe(host.take()); }

    // The separating space is left out with empty data, as the expected text is compared exactly.
    std::string toPage(const std::string& message, const std::string& data) const {
        return "Applet/HoviContainer_JS/1.0#" + mainViewGuid + " " + message + " [async]" +
               (data.empty() ? "" : " " + data);
    }

    // Without a view the three requests must answer "false" and send nothing. Earlier messages are
    // dropped first, so that they do not count.
    void expectNoView() {
        host.take();
        for (const char* request : {"ShowModalBrowserView", "HideModalBrowserView", "DestroyModalBrowserView"})
            EXPECT_EQ(send(request), "false") << request;
        EXPECT_THAT(told(), IsEmpty());
    }
};

TEST_F(ModalBrowser, IsCreatedShownHiddenAndDestroyed) {
    expectNoView();
    EXPECT_EQ(load(kUrl + "<style><margin>25</margin></style>"), "true");
    const ViewRequest request(host);
    EXPECT_EQ(request.parent(), support::findWidget("cefContainerView"));
    EXPECT_EQ(request.message.sourceID + "/" + request.message.sourceVersion, "HoviContainer_Native/1.0");
    // The margin is taken off twice in each direction: 1280 - 2 * 25 = 1230 and 720 - 2 * 25 =
    // 670.
    EXPECT_THAT(told(), ElementsAre(R"(Applet/JORV_UIX/1.0 CreateView <?xml version="1.0"?><xmldata><parentViewPtr>)" +
                                    request.field("parentViewPtr") +
                                    "</parentViewPtr><hostHTMLPath>https://shop.example/?a=1&amp;b=2</hostHTMLPath>"
                                    "<isLocal>false</isLocal><height>670</height><topY>25</topY><width>1230</width>"
                                    "<leftX>25</leftX><callbackFnPtr>" +
                                    request.field("callbackFnPtr") + "</callbackFnPtr></xmldata>"));

    EXPECT_EQ(send("ShowModalBrowserView"), "true");
    EXPECT_THAT(told(), ElementsAre(toEngine("ShowView [async main]")));
    EXPECT_EQ(send("HideModalBrowserView"), "true");
    EXPECT_THAT(told(), ElementsAre(toEngine("HideView [main]")));

    // A load while the view exists names its guid, so the engine loads the same view again and
    // does not make a second one.
    load(kUrl);
    EXPECT_THAT(told(), ElementsAre(testing::HasSubstr("<xmldata><guid>view-1</guid><parentViewPtr>")));

    EXPECT_EQ(send("DestroyModalBrowserView"), "true");
    EXPECT_THAT(told(), ElementsAre(toEngine("HideView [main]"), toEngine("DestroyView [main]")));
    expectNoView();
}

TEST_F(ModalBrowser, TheMarginIsFortyUnlessTheStyleGivesOneThatFitsTheWindow) {
    const std::vector<std::string> fortyOnEverySide{"40", "40", "1200", "640"};
    // A margin outside the style, an empty one, a word and 0 all give 40. Others are held between
    // 0 and half the window's height, 720 / 2 = 360: 359 leaves 1280 - 718 = 562 by 2, and 5000
    // leaves 560 by 0. The two limits of a 32-bit integer make sure that doubling the margin does
    // not overflow.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", fortyOnEverySide},
        {"<margin>25</margin>", fortyOnEverySide},
        {"<style><margin/></style>", fortyOnEverySide},
        {"<style><margin>0</margin></style>", fortyOnEverySide},
        {"<style><margin>wide</margin></style>", fortyOnEverySide},
        {"<style><margin>359</margin></style>", {"359", "359", "562", "2"}},
        {"<style><margin>5000</margin></style>", {"360", "360", "560", "0"}},
        {"<style><margin>2147483647</margin></style>", {"360", "360", "560", "0"}},
        {"<style><margin>-20</margin></style>", {"0", "0", "1280", "720"}},
        {"<style><margin>-2147483648</margin></style>", {"0", "0", "1280", "720"}},
    };
    for (const auto& [style, place] : cases) {
        load(kUrl + style);
        const ViewRequest request(host);
        EXPECT_EQ((std::vector{request.field("leftX"), request.field("topY"), request.field("width"),
                               request.field("height")}),
                  place)
            << style;
    }
}

TEST_F(ModalBrowser, AnEventOfADestroyedViewChangesNothing) {
    const ViewCallbackFn destroyed = open("<showOnLoadComplete>true</showOnLoadComplete>");
    send("DestroyModalBrowserView");
    // The new view has an empty marker, which takes any address. If the old callback reached the
    // new view, its OnBeforeBrowse would return 1 and send a message.
    const ViewCallbackFn next = open("<showOnLoadComplete>true</showOnLoadComplete><baseMarkerUrl/>");
    EXPECT_NE(next, destroyed);
    for (const char* event : {"OnLoadEnd", "OnBeforeBrowse", "CEF_ERROR", "OnRenderProcessTerminated"}) {
        EXPECT_EQ(destroyed(event, "x"), 0) << event;
        EXPECT_THAT(told(), IsEmpty()) << event;
    }
    EXPECT_EQ(next("OnBeforeBrowse", "x"), 1);
    EXPECT_THAT(told(), ElementsAre(toPage("ModalBrowserMarkerUrl", "x")));
}

TEST_F(ModalBrowser, AMainViewMadeAnewTakesTheModalViewAway) {
    const ViewCallbackFn callback = open("<showOnLoadComplete>true</showOnLoadComplete>");
    send("RecreateView", "<reason>theme</reason>");
    host.take();
    // The modal view lies inside the main one, so it has to be hidden and destroyed before the
    // main view is made again. That is why the first two messages are compared.
    send("JSCleanupComplete");
    const std::vector<std::string> sent = told();
    // Keeps begin() + 2 within the vector.
    ASSERT_GE(sent.size(), 2);
    EXPECT_THAT(std::vector(sent.begin(), sent.begin() + 2),
                ElementsAre(toEngine("HideView [main]"), toEngine("DestroyView [main]")));
    EXPECT_EQ(callback("OnLoadEnd", "x"), 0);
    EXPECT_THAT(told(), IsEmpty());
    expectNoView();
}

TEST_F(ModalBrowser, ARequestWithoutAUrlSendsAndChangesNothing) {
    const ViewCallbackFn callback = open("<baseMarkerUrl>app://</baseMarkerUrl>");
    // Options that would show if a refused load had stored them: the empty marker would take the
    // address below, and the load's end would show the view.
    const std::string options = "<baseMarkerUrl/><showOnLoadComplete>true</showOnLoadComplete>";
    for (const std::string& values : {options, options + "<url/>", options + kUrl + "<"})
        EXPECT_EQ(load(values), "false") << values;

    callback("OnBeforeBrowse", "https://shop.example/");
    callback("OnLoadEnd", "x");
    EXPECT_THAT(told(), ElementsAre(toPage("ModalBrowserLoadComplete", "x")));
}

TEST_F(ModalBrowser, LoadingFailsWhenTheEngineMakesNoView) {
    // An explicit failure and an empty reply both count as no view, and nothing may be left behind
    // that a later request could act on.
    for (const char* reply : {"Failure", ""}) {
        SCOPED_TRACE(reply);
        host.reply("CreateView", reply);
        EXPECT_EQ(load(kUrl), "false");
        expectNoView();
    }
}

TEST_F(ModalBrowser, AViewThatFailsToLoadAgainCanStillBeDestroyed) {
    open();
    // The failure concerns the reload alone. The view made before it still exists in the engine,
    // so its guid has to be kept for the destroy.
    host.reply("CreateView", "Failure");
    EXPECT_EQ(load(kUrl), "false");
    EXPECT_THAT(told(), ElementsAre(testing::HasSubstr("<xmldata><guid>view-1</guid>")));
    EXPECT_EQ(send("DestroyModalBrowserView"), "true");
    EXPECT_THAT(told(), ElementsAre(toEngine("HideView [main]"), toEngine("DestroyView [main]")));
}

TEST_F(ModalBrowser, PageEventsGoOnToThePage) {
    const ViewCallbackFn callback = open("<baseMarkerUrl>app://done</baseMarkerUrl>");
    const struct {
        const char* event;
        const char* data;
        const char* message = nullptr;
        int result = 0;
    } cases[] = {
        {"OnLoadEnd", "https://shop.example/?a&b", "ModalBrowserLoadComplete"},
        {"OnBeforeBrowse", "app://done?order=1", "ModalBrowserMarkerUrl", 1},
        {"OnBeforeBrowse", "https://shop.example/?next=app://done"},
        {"OnBeforeBrowse", "app://"},
        {"OnBeforeBrowse", nullptr},
        {"CEF_ERROR", "<error><errorCode>", "ModalBrowserError"},
        {"OnRenderProcessTerminated", nullptr, "ModalBrowserRenderProcessTerminated"},
        {"onloadend", "app://done"},
        {nullptr, nullptr},
    };
    for (const auto& row : cases) {
        // The distance between the pointers is the row's index, which serves as its name because
        // the event may be null.
        SCOPED_TRACE(&row - cases);
        std::vector<std::string> expected;
        if (row.message)
            expected.push_back(toPage(row.message, row.data ? row.data : ""));
        EXPECT_EQ(callback(row.event, row.data), row.result);
        EXPECT_EQ(told(), expected);
    }
}

TEST_F(ModalBrowser, EachLoadDecidesWhetherTheViewShowsItself) {
    // The page is told of the load before the view is shown.
    open("<showOnLoadComplete>true</showOnLoadComplete>")("OnLoadEnd", "x");
    EXPECT_THAT(told(), ElementsAre(toPage("ModalBrowserLoadComplete", "x"), toEngine("ShowView [async main]")));

    // The view from above is loaded again without being destroyed, so this also shows that the
    // earlier "true" is not carried over. "TRUE" does not count as "true".
    for (const char* options : {"", "<showOnLoadComplete>TRUE</showOnLoadComplete>"}) {
        open(options)("OnLoadEnd", "x");
        EXPECT_THAT(told(), ElementsAre(toPage("ModalBrowserLoadComplete", "x"))) << options;
    }
}

TEST_F(ModalBrowser, AHideHoldsOverTheLoadsThatFollowIt) {
    const ViewCallbackFn callback = open("<showOnLoadComplete>true</showOnLoadComplete>");
    // The hide comes before the first load has ended and cancels the showing for both loads that
    // follow, until a show is asked for.
    send("HideModalBrowserView");
    host.take();
    for (int load = 0; load < 2; ++load) {
        callback("OnLoadEnd", "x");
        EXPECT_THAT(told(), ElementsAre(toPage("ModalBrowserLoadComplete", "x")));
    }
    EXPECT_EQ(send("ShowModalBrowserView"), "true");
    EXPECT_THAT(told(), ElementsAre(toEngine("ShowView [async main]")));
}

TEST_F(ModalBrowser, TheMarkerLastsUntilALoadGivesAnotherAndAnEmptyOneMatchesEveryUrl) {
    const std::pair<const char*, int> loads[] = {
        {"", 1},
        {"<baseMarkerUrl>app://</baseMarkerUrl>", 0},
        {"", 0},
        {"<baseMarkerUrl/>", 1},
    };
    for (const auto& [options, isTaken] : loads) {
        EXPECT_EQ(open(options)("OnBeforeBrowse", "https://shop.example/"), isTaken) << options;
        send("DestroyModalBrowserView");
    }
}

TEST_F(ModalBrowser, ALateCallbackDoesNothing) {
    const ViewCallbackFn callback = open("<showOnLoadComplete>true</showOnLoadComplete>");
    // The engine may still hold the callback after the module has ended, so it has to stay
    // callable and answer 0 without sending anything.
    finalizeModule();
    EXPECT_THAT(support::afterTheSave(host), IsEmpty());
    for (const char* event : {"OnLoadEnd", "OnBeforeBrowse", "CEF_ERROR"})
        EXPECT_EQ(callback(event, "x"), 0);
    EXPECT_THAT(told(), IsEmpty());
}

using ModalBrowserWithoutAWindow = support::ModuleTest;

TEST_F(ModalBrowserWithoutAWindow, CannotBeLoaded) {
    initializeModule();
    // Without a window there is no parent for the view, so the request fails before the engine is
    // asked for anything.
    EXPECT_EQ(send("LoadModalBrowserView", kUrl), "false");
    EXPECT_THAT(host.sent("CreateView"), IsEmpty());
}

}  // namespace
