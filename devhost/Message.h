// A message between two applets, as the host carries it, and the little XML that the stand-ins need.
#pragma once

#include <QString>

namespace devhost {

// An applet is addressed by its id, every other target by its type.
namespace target {
inline constexpr char kAnalytics[] = "Analytics_CoreExt";
inline constexpr char kBusinessLogic[] = "RanthContainer_BL";
inline constexpr char kCommandCentre[] = "CmdCtr";
inline constexpr char kContainer[] = "HoviContainer_Native";
inline constexpr char kCore[] = "Core";
inline constexpr char kPage[] = "HoviContainer_JS";
inline constexpr char kPreferences[] = "RanthPrefs_CoreExt";
inline constexpr char kProcess[] = "ProcessExe";
inline constexpr char kUiEngine[] = "JORV_UIX";
}  // namespace target

struct Message {
    QString target;
    QString name;
    QString data;
    QString source;  // the applet to which the module sends a later answer, such as a file panel's
    bool isAsync = false;
    bool mainThread = false;

    // The texts of the elements of `data` that have this name, at any depth.
    QStringList fields(const QString& element) const;
    // The first of them, or "".
    QString field(const QString& element) const;
};

// <name>text</name>, escaped and on one line.
QString xmlElement(const QString& name, const QString& text);

}  // namespace devhost
