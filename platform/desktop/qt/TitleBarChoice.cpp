#include "platform/desktop/qt/TitleBarChoice.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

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

// GNOME keeps it in its settings database.
constexpr const char* kGnomeSchema = "org.gnome.desktop.wm.preferences";
constexpr const char* kGnomeKey = "action-double-click-titlebar";
// A tool that has not answered by then is ended, and its answer counts as no choice.
constexpr std::chrono::milliseconds kGnomeAnswerLimit{1500};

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

// "" when the schema or its key is not installed. The database's own tool reads it: in this process, a schema or key
// that is missing would end the process, and the library's threads would stay for good, and its libraries would be
// loaded at every start for a double click that may never come.
QString gnomeChoice() {
    const std::optional<std::string> tool = findProgram("gsettings");
    if (!tool)
        return {};
    Child reader({.program = *tool, .arguments = {"get", kGnomeSchema, kGnomeKey}, .output = Output::kCapture},
                 Child::Mode::kAwaited);
    const std::optional<Outcome> outcome = reader.waitAtMost(kGnomeAnswerLimit);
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
