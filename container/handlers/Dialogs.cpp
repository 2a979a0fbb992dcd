// Native dialogs, the notification centre and the modal browser view.
#include <vector>

#include "container/handlers/Common.h"
#include "ui/ModalBrowserManager.h"
#include "ui/WindowController.h"
#include "utils/xml/XMLText.h"

using namespace handlers;
using FenwoUtils::xmlBool;

namespace {

std::vector<std::string> fileTypes(const Request& request) {
    std::vector<std::string> types;
    int count = 0;
    request.stringValueListForXQuery("//fileTypes", types, &count);
    return types;
}

// Goes back to the applet and instance that sent `message`.
MessageObject filePickerResponse(const MessageObject& message, const Request& request,
                                 const std::vector<std::string>& paths) {
    FenwoUtils::XMLFields fields{{"requestId", request.text("//requestId")}};
    for (const std::string& path : paths) {
        // A path with a character that XML can't carry would come back as another path.
        if (FenwoUtils::isXMLText(path))
            fields.emplace_back("path", path);
        else
            kLog.warn("A chosen path is left out of the reply, since XML can't carry its name: %s",
                      FenwoUtils::xmlSafeText(path));
    }

    MessageObject response("Applet", "FilePickerResponse", FenwoUtils::xmlRecord("data", fields));
    response.targetID = message.sourceID;
    response.targetVersion = message.sourceVersion;
    response.targetInstanceID = message.sourceInstanceID;
    response.isAsync = true;
    return response;
}

}  // namespace

AppletMessageOutput ContainerMessageManager::ShowFilePickerDialog(const MessageObject& message) {
    kLog.info("ContainerMessageManager::showFolderPickerDialog()");
    const Request request(message.xmlData);
    const std::vector<std::string> paths = window()->showFilePickerDialog(
        request.text("//initialDirectoryPath"), request.text("//windowTitle"), request.text("//promptButton"),
        fileTypes(request), request.text("//multiSelect") != kFalse, request.text("//onlyFolder") == kTrue);
    sendAsNativeApplet(filePickerResponse(message, request, paths));
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::ShowSaveDialog(const MessageObject& message) {
    kLog.info("ContainerMessageManager::ShowSaveDialog()");
    const Request request(message.xmlData);
    const std::string path =
        window()->showSaveDialog(request.text("//initialDirectoryPath"), request.text("//windowTitle"),
                                 request.text("//promptButton"), fileTypes(request));
    sendAsNativeApplet(filePickerResponse(message, request, {path}));
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::CloseNativeDialog(const MessageObject&) {
    kLog.info("ContainerMessageManager::CloseNativeDialog");
    window()->closeNativeDialog();
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::ShowAuthenticationPrompt(const std::string& xmlData) {
    kLog.info("ContainerMessageManager::ShowAuthenticationPrompt()");
    std::string username;
    std::string password;
    const bool confirmed =
        window()->ShowAuthenticationPrompt("", Request(xmlData).text("//message/url"), username, password);
    return FenwoUtils::xmlRecord(
        "data", {{"status", confirmed ? "success" : "failed"}, {"username", username}, {"password", password}});
}

AppletMessageOutput ContainerMessageManager::RemoveAuthenticationPrompt(const std::string&) {
    kLog.info("ContainerMessageManager::RemoveAuthenticationPrompt()");
    window()->RemoveAuthenticationPrompt();
    return kNoReply;
}

AppletMessageOutput ContainerMessageManager::SendToNotificationCenter(const std::string& xmlData) {
    kLog.trace("Inside SendtoNotificationCenter sending event to ProcessExe");
    sendAsyncMessageToProcessExe("SendToNotificationCenter", xmlData, /*mainThread=*/true);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::RemoveFromNotificationCenter(const std::string& xmlData) {
    kLog.trace("Inside RemoveFromNotificationCenter sending event to ProcessExe");
    sendAsyncMessageToProcessExe("RemoveFromNotificationCenter", xmlData, /*mainThread=*/true);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::RemoveAllFromNotificationCenter(const std::string& xmlData) {
    kLog.trace("Inside RemoveAllFromNotificationCenter sendsing event to ProcessExe");
    sendAsyncMessageToProcessExe("RemoveAllFromNotificationCenter", xmlData, /*mainThread=*/true);
    return kTrue;
}

AppletMessageOutput ContainerMessageManager::LoadModalBrowserView(const std::string& xmlData) {
    return xmlBool(ModalBrowserManager::GetInstance()->loadView(xmlData));
}

AppletMessageOutput ContainerMessageManager::ShowModalBrowserView(const std::string&) {
    return xmlBool(ModalBrowserManager::GetInstance()->showView());
}

AppletMessageOutput ContainerMessageManager::HideModalBrowserView(const std::string&) {
    return xmlBool(ModalBrowserManager::GetInstance()->hideView());
}

AppletMessageOutput ContainerMessageManager::DestroyModalBrowserView(const std::string&) {
    return xmlBool(ModalBrowserManager::GetInstance()->destroyView());
}
