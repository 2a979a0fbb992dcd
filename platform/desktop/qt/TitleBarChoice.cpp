#include "platform/desktop/qt/TitleBarChoice.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <gio/gio.h>

#include <QSettings>
#include <QStandardPaths>

#include "platform/system/Process.h"

namespace platform {

namespace {

// Files below the user's configuration folder that say it.
constexpr std::pair<const char*, const char*> kDoubleClickFiles[] = {
    {"kwinrc", "Windows/TitlebarDoubleClickCommand"},
    {"gtk-4.0/settings.ini", "Settings/gtk-titlebar-double-click"},
    {"gtk-3.0/settings.ini", "Settings/gtk-titlebar-double-click"},
};

// GNOME keeps it in its settings database, which GIO reads.
constexpr const char* kGnomeSchema = "org.gnome.desktop.wm.preferences";
constexpr const char* kGnomeKey = "action-double-click-titlebar";

bool meansMinimize(const QString& action) {
    return action.compare("minimize", Qt::CaseInsensitive) == 0;
}

QString fileChoice() {
    for (const auto& [file, key] : kDoubleClickFiles) {
        const QString path = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, file);
        if (path.isEmpty())
            continue;
        if (QString action = QSettings(path, QSettings::IniFormat).value(key).toString(); !action.isEmpty())
            return action;
    }
    return {};
}

// "" when the schema is not installed. Asking GIO for a schema or a key that it lacks would end the process. The value
// itself is read by GIO's own tool, since reading it here would leave GIO's threads running in this process for good.
QString gnomeChoice() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return {};
    const std::unique_ptr<GSettingsSchema, decltype(&g_settings_schema_unref)> schema(
        g_settings_schema_source_lookup(source, kGnomeSchema, TRUE), g_settings_schema_unref);
    if (!schema || !g_settings_schema_has_key(schema.get(), kGnomeKey))
        return {};
    const std::optional<std::string> tool = findProgram("gsettings");
    if (!tool)
        return {};
    Child reader({.program = *tool, .arguments = {"get", kGnomeSchema, kGnomeKey}, .output = Output::kCapture},
                 Child::Mode::kAwaited);
    const std::optional<Outcome> outcome = reader.wait();
    if (!outcome || outcome->status != 0)
        return {};
    // A text is printed in single quotes; a value of any other type is no choice.
    const QString printed = QString::fromStdString(outcome->output).trimmed();
    return printed.size() >= 2 && printed.startsWith('\'') && printed.endsWith('\'')
               ? printed.mid(1, printed.size() - 2)
               : QString();
}

}  // namespace

bool desktopMinimizesOnDoubleClick() {
    const QString fromFiles = fileChoice();
    return meansMinimize(!fromFiles.isEmpty() ? fromFiles : gnomeChoice());
}

}  // namespace platform
