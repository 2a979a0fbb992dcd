/*
 * Starts the module and checks that the page has replaced the loader and that a message from
 * another thread is answered.
 */
#include "tests/support/ModuleRig.h"

namespace {

using StartUpTest = support::ModuleTest;

TEST_F(StartUpTest, ShowsTheWindowWithThePageInPlaceOfTheLoader) {
    startUp();
    EXPECT_TRUE(support::findWidget("cefContainerView")->isVisible());
    EXPECT_FALSE(support::findWidget("loaderImageView")->isVisible());
    EXPECT_EQ(await(sendFromThread("IsHoviVisible")), "true");
}

}  // namespace
