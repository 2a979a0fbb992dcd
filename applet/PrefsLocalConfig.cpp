// The local configuration file: its properties and its host redirections.
#include "applet/PrefsManagerWrapper.h"
#include "utils/files/FileUtils.h"
#include "utils/logging/Log.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLParser2.h"

using FenwoUtils::XMLNodeHandle;
using FenwoUtils::XMLParser2;

namespace {

constexpr ModuleLog kLog{"PrefsManagerWrapper"};

using StringMap = std::map<std::string, std::string>;

constexpr std::size_t kSchemeSeparatorLength = std::string_view("://").size();

// A name that no element can have is left out, with all below it: it would spoil the whole document for its reader.
XMLNodeHandle addNamedByFile(XMLParser2& data, const std::string& name, const std::string& value,
                             XMLNodeHandle parent) {
    XMLNodeHandle element = nullptr;
    if (FenwoUtils::isXMLName(name))
        data.addChildToNode(name, value, parent, element);
    return element;
}

void readNamespaces(const XMLParser2& file, std::map<std::string, StringMap>& namespaces, XMLParser2& data) {
    XMLNodeHandle configs = nullptr;
    data.addChildToNode("configs", "", data.getNodeForXQuery("/data"), configs);

    int count = 0;
    for (XMLNodeHandle section : file.getNodeListForXQuery("//RanthConfig/config/namespace", &count)) {
        const std::string ns = file.text("@name", section);
        XMLNodeHandle published = addNamedByFile(data, ns, "", configs);
        for (XMLNodeHandle property : file.getChildrenNodeList(section, &count)) {
            std::string value;
            if (!file.getNodeXMLString(property, value))
                continue;
            const std::string name = file.text("@name", property);
            namespaces[ns].emplace(name, value);
            addNamedByFile(data, name, value, published);
        }
    }
}

void readRedirections(const XMLParser2& file, StringMap& redirections, XMLParser2& data) {
    // The page reads the copy with a reader that knows namespaces, and would lose the whole reply to one name.
    XMLNodeHandle table = file.getNodeForXQuery("//RanthConfig/redirections");
    if (data.addChildToNode(table, data.getNodeForXQuery("/data")) && !data.keepWhatNamespacesRead(table))
        kLog.warn(
            "The local configuration's redirections hold names that a reader of namespaces refuses; they are "
            "left out of its XML");

    int count = 0;
    for (XMLNodeHandle link : file.getNodeListForXQuery("//RanthConfig/redirections/hostRedirections/link", &count)) {
        const std::string from = file.text("from", link);
        const std::string to = file.text("to", link);
        if (!from.empty() && !to.empty())
            redirections.emplace(from, to);
    }
}

}  // namespace

bool PrefsManagerWrapper::initLocalConfig() {
    std::string reply;
    getQuentaConfigXmlPath(reply);
    XMLParser2 answer;
    const std::string path = answer.initWithXMLString(reply) ? answer.text("//output") : "";

    XMLParser2 file;
    std::string text;
    const bool isLoaded = !path.empty() && file.initWithXMLPath(path);
    if (isLoaded)
        FenwoUtils::FileUtils::LoadContentOfFileAtPath(path, text);

    localConfig_.with([&](LocalConfig& config) {
        XMLParser2 data;
        data.initWithXMLString("<data/>");
        if (isLoaded) {
            readNamespaces(file, config.namespaceProperties, data);
            readRedirections(file, config.hostRedirections, data);
        }
        data.getXMLString(config.xml);
        if (config.text.empty())
            config.text = std::move(text);
    });
    return isLoaded;
}

std::string PrefsManagerWrapper::localConfigXml() const {
    return localConfig_.with([](const LocalConfig& config) { return config.xml; });
}

std::string PrefsManagerWrapper::localConfigText() const {
    return localConfig_.with([](const LocalConfig& config) { return config.text; });
}

std::string PrefsManagerWrapper::getNamespaceProperty(const std::string& ns, const std::string& property,
                                                      const char* defaultValue) const {
    return localConfig_.with([&](const LocalConfig& config) -> std::string {
        const auto section = config.namespaceProperties.find(ns);
        if (section == config.namespaceProperties.end() || !section->second.contains(property))
            return defaultValue;
        return section->second.at(property);
    });
}

std::string PrefsManagerWrapper::getRedirectionUrl(const std::string& url) const {
    return localConfig_.with([&](const LocalConfig& config) {
        const StringMap& redirections = config.hostRedirections;
        const std::string base = url.substr(0, url.find('?'));
        if (const auto found = redirections.find(base); found != redirections.end())
            return found->second + url.substr(base.size());

        std::string redirected = url;
        const std::string host = getHostNameWithPortFromURL(url);
        for (const std::string& key : {getProtocolFromURL(url) + host, host}) {
            if (const auto found = redirections.find(key); found != redirections.end()) {
                StringUtils::Replace(redirected, key, found->second);
                break;
            }
        }
        return redirected;
    });
}

std::string PrefsManagerWrapper::getProtocolFromURL(const std::string& url) {
    if (url.empty())
        return "";
    const std::size_t separator = url.find_first_of(":/");
    return separator == url.npos ? "http://" : url.substr(0, separator + kSchemeSeparatorLength);
}

std::string PrefsManagerWrapper::getHostNameWithPortFromURL(const std::string& url) {
    const std::size_t separator = url.find_first_of(":/");
    const std::size_t start = separator == url.npos ? 0 : separator + kSchemeSeparatorLength;
    return start > url.size() ? "" : url.substr(start, url.find('/', start) - start);
}
