// The client of the preferences applet for one preference domain, and the reader of the local configuration file that
// the applet names. Any thread may use it. A request blocks until the host has answered, and holds no lock meanwhile.
#pragma once

#include <map>
#include <string>

#include "utils/threads/Guarded.h"
#include "utils/xml/XMLText.h"

class ExternalGatewayBase;

struct PrefsManagerClientInfo {
    std::string sourceID;
    std::string sourceVersion;
    std::string sourceInstanceID;
    // The preferences applet.
    std::string targetID;
    std::string targetVersion;
    // The preference domain.
    std::string appID;
    bool encrypted = false;
};

class PrefsManagerWrapper {
public:
    // The gateway must outlive the client.
    PrefsManagerWrapper(ExternalGatewayBase* gateway, const PrefsManagerClientInfo& info)
        : gateway_(gateway), info_(info) {}

    void sendMessageFromClient(const std::string& message, const std::string& xmlData, std::string& reply) const;

    // The applet applies the default, so `value` is "" when the applet does not answer.
    bool getValue(const std::string& key, const std::string& defaultValue, std::string& value, bool global) const;
    // These three are true when the applet confirms.
    bool setValue(const std::string& key, const std::string& value, bool persist, bool global) const;
    bool clearValue(const std::string& key, bool global) const;
    bool save(bool) const;
    bool clearPrefCache(bool global) const;
    // `reply` is a document whose <output> holds the path.
    bool getQuentaConfigXmlPath(std::string& reply) const;

    // Reads the local configuration. A property or a redirection keeps the first value that it ever had.
    bool initLocalConfig();
    // The <data> document of the latest initLocalConfig(), failed or not; "" before the first.
    std::string localConfigXml() const;
    // The file as it was when it was first read.
    std::string localConfigText() const;

    // A value is the property's content as XML, so "&" stays "&amp;".
    std::string getNamespaceProperty(const std::string& ns, const std::string& property,
                                     const char* defaultValue) const;
    // Applies the redirection of the URL up to its query, else that of its scheme and host, else that of its host.
    std::string getRedirectionUrl(const std::string& url) const;

    // Such as "https://"; "http://" for a bare host name.
    static std::string getProtocolFromURL(const std::string& url);
    static std::string getHostNameWithPortFromURL(const std::string& url);

private:
    struct LocalConfig {
        std::map<std::string, std::string> hostRedirections;
        std::map<std::string, std::map<std::string, std::string>> namespaceProperties;
        std::string xml;
        std::string text;
    };

    // Sends the domain, `fields` and the global flag, and gives the reply.
    std::string request(const std::string& message, FenwoUtils::XMLFields fields, bool global = false) const;

    ExternalGatewayBase* const gateway_;
    const PrefsManagerClientInfo info_;
    FenwoUtils::Guarded<LocalConfig> localConfig_;
};
