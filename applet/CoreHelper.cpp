#include "applet/CoreHelper.h"

#include "applet/AppletMessageManager.h"
#include "utils/xml/XMLParser2.h"

std::string CoreHelper::createLoadUnloadXMLData(const std::string& appletID, const std::string& appletVersion,
                                                const std::optional<std::string>& instanceID) {
    FenwoUtils::XMLParser2 document;
    FenwoUtils::XMLNodeHandle applet = nullptr;
    document.initWithXMLString("<applet></applet>");
    document.getRootNode(applet);
    document.addAttributeToNode(applet, "appletID", appletID);
    document.addAttributeToNode(applet, "appletVersion", appletVersion);
    if (instanceID)
        document.addAttributeToNode(applet, "instanceID", *instanceID);

    std::string text;
    document.getXMLString(text);
    return text;
}

std::string CoreHelper::loadNativeApplet(const std::string& appletID, const std::string& appletVersion) {
    return GetMessageManager()->sendSyncMessageToCore("LoadApplet", createLoadUnloadXMLData(appletID, appletVersion));
}

std::string CoreHelper::unloadNativeApplet(const std::string& appletID, const std::string& appletVersion) {
    return GetMessageManager()->sendSyncMessageToCore("UnloadApplet", createLoadUnloadXMLData(appletID, appletVersion));
}
