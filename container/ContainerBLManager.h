// The one way to the business-logic applet. It keeps no state.
#pragma once

#include <string>

#include "utils/xml/XMLParser2.h"

class ContainerBLManager {
public:
    std::string sendMessageToContainerBL(const std::string& message, const std::string& xmlData, bool isAsync) const;

    // Appends the <applet> element by which a load or registration request names an applet.
    static void addChildInLoadXML(FenwoUtils::XMLParser2& document, FenwoUtils::XMLNodeHandle parent,
                                  const std::string& appletID, const std::string& appletVersion,
                                  const std::string& instanceID);
};
