// An open application on an offscreen desktop of 1440 by 900 points, and a list of what it has reported.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "platform/desktop/Window.h"
#include "tests/support/Background.h"
#include "tests/support/Widgets.h"

namespace platform {

class DesktopFixture : public testing::Test {
protected:
    using Reports = std::vector<std::string>;

    DesktopFixture() { application.open({}); }

    static WindowSettings mainWindow() {
        return {"window", "Hovi", WindowStyle::FullSizeContent, {{100, 50}, {800, 600}}, {400, 300}, true};
    }

    std::function<void()> reporting(const std::string& text) {
        return [this, text] { reports.push_back(text); };
    }

    // Serves what Qt and the queue hold now, and hands over what has been reported since the last time.
    Reports settle() {
        QCoreApplication::processEvents();
        bool served = false;
        application.post([&] { served = true; });
        EXPECT_TRUE(support::eventually([&] { return served; }));
        return std::exchange(reports, {});
    }

    support::Sandbox sandbox;
    support::OffscreenDesktop desktop{sandbox};
    Reports reports;  // main thread only
    Application application;
};

}  // namespace platform
