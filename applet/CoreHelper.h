// Asks the core to load or unload a native applet, through the default manager. The core's reply comes back as it is.
#pragma once

#include <optional>
#include <string>

class CoreHelper {
public:
    static std::string createLoadUnloadXMLData(const std::string& appletID, const std::string& appletVersion,
                                               const std::optional<std::string>& instanceID = std::nullopt);

    static std::string loadNativeApplet(const std::string& appletID, const std::string& appletVersion);
    static std::string unloadNativeApplet(const std::string& appletID, const std::string& appletVersion);
};
