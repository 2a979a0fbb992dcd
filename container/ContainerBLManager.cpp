#include "container/ContainerBLManager.h"

#include "applet/AppletMessageManager.h"
#include "container/Applets.h"

std::string ContainerBLManager::sendMessageToContainerBL(const std::string& message, const std::string& xmlData,
                                                         bool isAsync) const {
    MessageObject request = MessageObject::toApplet(applets::kBusinessLogic, message, xmlData);
    request.isAsync = isAsync;
    return GetMessageManager()->sendMessage(request);
}

void ContainerBLManager::addChildInLoadXML(FenwoUtils::XMLParser2& document, FenwoUtils::XMLNodeHandle parent,
                                           const std::string& appletID, const std::string& appletVersion,
                                           const std::string& instanceID) {
    FenwoUtils::XMLNodeHandle applet = nullptr;
    document.addChildToNode("applet", "", parent, applet);
    document.addMapToNode(applet,
                          {{"appletID", appletID}, {"appletVersion", appletVersion}, {"instanceID", instanceID}});
}
