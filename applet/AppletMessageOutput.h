// A handler's reply: a literal, which reaches the host without a copy, or a string of its own.
#pragma once

#include <string>
#include <utility>

#include "applet/HoviContainer.h"

class AppletMessageOutput {
public:
    AppletMessageOutput() = default;
    // `text` is borrowed, so it must live as long as the module.
    AppletMessageOutput(const char* text) : raw(text) {}
    AppletMessageOutput(std::string text) : out(std::move(text)) {}

    // The reply as the host gets it. `*freeFn` becomes the function that releases it, or null.
    const char* GetOutput(FreeReplyFn* freeFn) const;
    static bool freeOutput(const void* text);

    bool HasOutputData() const;
    std::string GetOutputStr() const;

    std::string out;
    const char* raw = nullptr;  // wins over `out`
};

inline constexpr const char* kTrue = "true";
inline constexpr const char* kFalse = "false";
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kNoReply = "";
