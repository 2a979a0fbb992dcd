// The requests to the UI engine that the main view, the sign-in views and the modal view have in common.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "applet/MessageObject.h"
#include "utils/xml/XMLText.h"

class ApplicationContext;

namespace engine {

// The callback that a "CreateView" hands to the engine for one view, bound to that view and to the context that made
// it. The engine knows a callback only as a plain function, so each binding takes one of a fixed set of functions. An
// event that reaches a function whose binding is released, or whose context has ended, changes nothing, and is logged
// while a module runs; a live one runs the handler with its context pinned. A released function is handed out again
// only after every other free one, so a late event of a destroyed view could reach another view only after sixty more
// have been made. Any thread may use it.
class ViewCallback {
public:
    // Runs on the engine's thread with the binding's token; the reply goes back to the engine.
    using Handler = std::function<int(std::uint64_t token, const std::string& event, const std::string& data)>;

    // `owner` names the view in the log line of a binding that could not be made.
    ViewCallback(const std::shared_ptr<ApplicationContext>& context, const char* owner, Handler handler);
    ViewCallback(const ViewCallback&) = delete;
    ViewCallback& operator=(const ViewCallback&) = delete;
    ~ViewCallback();

    // Null when every function is bound; the view then gets no callback.
    ViewCallbackFn function() const;
    // Never the same for two bindings, so that an owner can tell its current view from an earlier one.
    std::uint64_t token() const { return token_; }

private:
    int slot_;
    std::uint64_t token_;
};

// The reply to a "CreateView" that made no view.
inline constexpr char kFailure[] = "Failure";

// How a parent view and a callback are written into a request.
std::string pointerText(void* view);
std::string pointerText(ViewCallbackFn callback);

MessageObject createViewRequest(const FenwoUtils::XMLFields& fields);
// Loads the view `guid` anew, or a new view when that is "". Returns the view's guid, or "" when there is none.
std::string createOrReloadView(const std::string& guid, FenwoUtils::XMLFields fields);

// Each waits for the engine, which gets the request on the main thread.
void showView(const std::string& guid);
void hideView(const std::string& guid);
void destroyView(const std::string& guid);
// Without a frame, the view fills its parent.
void resizeView(const std::string& guid, const FenwoUtils::XMLFields& frame = {});

}  // namespace engine
