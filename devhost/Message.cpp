#include "devhost/Message.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace devhost {

QStringList Message::fields(const QString& element) const {
    QStringList texts;
    for (QXmlStreamReader reader(data); !reader.atEnd();) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == element)
            texts << reader.readElementText(QXmlStreamReader::SkipChildElements);
    }
    return texts;
}

QString Message::field(const QString& element) const {
    return fields(element).value(0);
}

QString xmlElement(const QString& name, const QString& text) {
    return "<" + name + ">" + text.toHtmlEscaped().replace('\n', "&#10;") + "</" + name + ">";
}

}  // namespace devhost
