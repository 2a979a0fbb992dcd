#include "utils/os/UIUtils.h"

#include <cmath>

#include "platform/desktop/HostWidgets.h"
#include "utils/os/OSUtils.h"

namespace FenwoUtils {
namespace {

constexpr OSUtils::OSVersion kFirstWithSafeAreas{10, 16, 0};

}  // namespace

float UIUtils::GetDpiRatio() {
    return static_cast<float>(std::trunc(platform::screenResolution())) / 72.0F;
}

void UIUtils::UpdateWindowCloseButton(void* window, bool enabled) {
    platform::setCloseButtonEnabled(window, enabled);
}

void* UIUtils::CreateAppWindow(const AppWindowData& data) {
    const platform::Rect screen = platform::visibleScreenFrame();
    const platform::Point origin{(screen.origin.x + screen.size.width - data.width) / 2,
                                 (screen.origin.y + screen.size.height - data.height) / 2};
    return platform::createPlainWindow({origin, {data.width, data.height}}, data.title, data.show);
}

void UIUtils::extendSafeAreaAtTop(void* view) {
    if (OSUtils::OSVersion version; OSUtils::GetCurrentOSVersion(version) && version >= kFirstWithSafeAreas)
        platform::ignoreSafeArea(view);
}

}  // namespace FenwoUtils
