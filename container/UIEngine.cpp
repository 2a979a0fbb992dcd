#include "container/UIEngine.h"

#include "container/Applets.h"
#include "container/ContainerMessageManager.h"
#include "utils/strings/StringUtils.h"

namespace engine {
namespace {

void send(const char* message, const std::string& guid, const std::string& xmlData = "") {
    ContainerMessageManager::GetInstance()->sendMessageToJORV(message, xmlData, guid);
}

}  // namespace

std::string pointerText(void* view) {
    std::string text;
    StringUtils::PtrToNativeStr(view, text);
    return text;
}

std::string pointerText(ViewCallbackFn callback) {
    return pointerText(reinterpret_cast<void*>(callback));
}

MessageObject createViewRequest(const FenwoUtils::XMLFields& fields) {
    return MessageObject::toApplet(applets::kUIEngine, "CreateView", FenwoUtils::xmlRecord("xmldata", fields));
}

std::string createOrReloadView(const std::string& guid, FenwoUtils::XMLFields fields) {
    if (!guid.empty())
        fields.emplace(fields.begin(), "guid", guid);
    const std::string reply = ContainerMessageManager::GetInstance()->sendAsNativeApplet(createViewRequest(fields));
    return reply == kFailure ? "" : reply;
}

void showView(const std::string& guid) {
    send("ShowView", guid);
}

void hideView(const std::string& guid) {
    send("HideView", guid);
}

void destroyView(const std::string& guid) {
    send("DestroyView", guid);
}

void resizeView(const std::string& guid, const FenwoUtils::XMLFields& frame) {
    send("ResizeView", guid, frame.empty() ? "" : FenwoUtils::xmlRecord("data", frame));
}

}  // namespace engine
