// An icon in the desktop's status area. Where there is no such area it is simply not seen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/Application.h"

namespace platform {

class StatusItem {
public:
    // `clicked` reports the left and the right button alike. Nothing shows until there is an image.
    StatusItem(Application& application, const std::string& toolTip, std::function<void()> clicked);
    ~StatusItem();

    // False without a desktop.
    bool exists() const;

    // "" or a file that cannot be read leaves it without an image.
    void setImage(const std::string& path);
    // For good: a later image does not bring it back.
    void remove();

private:
    struct Peer;
    std::shared_ptr<Peer> peer_;
};

}  // namespace platform
