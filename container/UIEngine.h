// The requests to the UI engine that the main view, the sign-in views and the modal view have in common.
#pragma once

#include <string>

#include "applet/MessageObject.h"
#include "utils/xml/XMLText.h"

namespace engine {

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
