// The staged module as a host holds it: loaded for as long as the object lives.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <dlfcn.h>

#include "tests/support/RecordingHost.h"

namespace support {

class LoadedModule {
    std::unique_ptr<void, int (*)(void*)> library_;

public:
    explicit LoadedModule(const char* path) : library_(dlopen(path, RTLD_NOW | RTLD_LOCAL), dlclose) {}

    std::string send(const std::string& name, const std::string& xmlData = "") const {
        return deliver(processMessage, MessageObject::toApplet("HoviContainer_Native", name, xmlData));
    }

    decltype(&::initialize) const initialize = resolve<decltype(::initialize)>("initialize");
    decltype(&::processMessage) const processMessage = resolve<decltype(::processMessage)>("processMessage");
    decltype(&::finalize) const finalize = resolve<decltype(::finalize)>("finalize");

private:
    template <class Function>
    Function* resolve(const char* name) const {
        void* symbol = library_ ? dlsym(library_.get(), name) : nullptr;
        if (!symbol)
            throw std::runtime_error(dlerror());
        return reinterpret_cast<Function*>(symbol);
    }
};

}  // namespace support
