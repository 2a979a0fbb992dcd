#include "devhost/applets/Preferences.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace devhost {

Preferences::Preferences(Router& router) : folder_(QDir::homePath() + "/Library/Application Support/Kavrin/Fenwo/") {
    router.add(target::kPreferences, Router::Thread::Any,
               {
                   {"GetValue",
                    [this](const Message& request) {
                        return load(request.field("appID")).value(request.field("key"), request.field("default"));
                    }},
                   {"SetValue",
                    [this](const Message& request) {
                        const bool stored = set(request.field("appID"), request.field("key"), request.field("value"));
                        return stored ? "Success" : "Failure";
                    }},
                   {"GetLocalConfigXmlPath",
                    [this](const Message&) { return xmlElement("output", folder_ + "LocalConfig.xml"); }},
               });
}

QString Preferences::pathOf(const QString& domain) const {
    // Encoded, a domain cannot name a file in another folder.
    return folder_ + QUrl::toPercentEncoding(domain) + ".default.prefs";
}

Preferences::Values Preferences::load(const QString& domain) const {
    Values values;
    QFile file(pathOf(domain));
    if (!file.open(QFile::ReadOnly))
        return values;
    for (QXmlStreamReader reader(&file); !reader.atEnd();) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"property") {
            const QString key = reader.attributes().value("key").toString();
            values[key] = reader.readElementText();
        }
    }
    return values;
}

bool Preferences::set(const QString& domain, const QString& key, const QString& value) {
    const std::lock_guard lock(changing_);
    Values values = load(domain);
    values[key] = value;

    QSaveFile file(pathOf(domain));
    if (!QDir().mkpath(folder_) || !file.open(QFile::WriteOnly))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement("prefs");
    for (const auto& [name, text] : values.asKeyValueRange()) {
        writer.writeStartElement("property");
        writer.writeAttribute("key", name);
        writer.writeCharacters(text);
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    return file.commit();
}

}  // namespace devhost
