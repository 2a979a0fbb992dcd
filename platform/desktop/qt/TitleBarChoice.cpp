#include "platform/desktop/qt/TitleBarChoice.h"

#include <memory>
#include <utility>

#include <gio/gio.h>

#include <QSettings>
#include <QStandardPaths>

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

// "" when the schema is not installed. Asking GIO for a schema or a key that it lacks would end the process.
QString gnomeChoice() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return {};
    const std::unique_ptr<GSettingsSchema, decltype(&g_settings_schema_unref)> schema(
        g_settings_schema_source_lookup(source, kGnomeSchema, TRUE), g_settings_schema_unref);
    if (!schema || !g_settings_schema_has_key(schema.get(), kGnomeKey))
        return {};
    const std::unique_ptr<GSettings, decltype(&g_object_unref)> settings(
        g_settings_new_full(schema.get(), nullptr, nullptr), g_object_unref);
    const std::unique_ptr<GVariant, decltype(&g_variant_unref)> value(g_settings_get_value(settings.get(), kGnomeKey),
                                                                      g_variant_unref);
    return g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING)
               ? QString::fromUtf8(g_variant_get_string(value.get(), nullptr))
               : QString();
}

}  // namespace

bool desktopMinimizesOnDoubleClick() {
    const QString fromFiles = fileChoice();
    return meansMinimize(!fromFiles.isEmpty() ? fromFiles : gnomeChoice());
}

}  // namespace platform
