// What the UI engine takes from a "CreateView" request.
#pragma once

#include <string>

#include "tests/support/ModuleRig.h"

namespace support {

struct ViewRequest {
    // The latest that the host has on record.
    explicit ViewRequest(const RecordingHost& host) {
        const std::vector<MessageObject> requests = host.sent("CreateView");
        message = requests.at(requests.size() - 1);
    }

    std::string field(const std::string& name) const { return valueIn(message.xmlData, "/xmldata/" + name); }
    QWidget* parent() const { return reinterpret_cast<QWidget*>(address("parentViewPtr")); }
    ViewCallbackFn callback() const { return reinterpret_cast<ViewCallbackFn>(address("callbackFnPtr")); }

    MessageObject message;

private:
    unsigned long address(const std::string& name) const { return std::stoul(field(name), nullptr, 16); }
};

}  // namespace support
