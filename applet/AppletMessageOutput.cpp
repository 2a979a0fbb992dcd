#include "applet/AppletMessageOutput.h"

#include <cstdlib>
#include <cstring>

const char* AppletMessageOutput::GetOutput(FreeReplyFn* freeFn) const {
    *freeFn = nullptr;
    if (raw)
        return raw;
    const char* copy = out.empty() ? nullptr : strdup(out.c_str());
    if (!copy)
        return kNoReply;
    *freeFn = freeOutput;
    return copy;
}

bool AppletMessageOutput::freeOutput(const void* text) {
    std::free(const_cast<void*>(text));
    return true;
}

bool AppletMessageOutput::HasOutputData() const {
    return (raw && *raw) || !out.empty();
}

std::string AppletMessageOutput::GetOutputStr() const {
    return raw && *raw ? raw : out;
}
