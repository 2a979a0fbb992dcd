// Log lines on the standard error stream, from any thread. HOVI_LOG names the lowest level shown; "info" by default.
// The host logs the names of messages and never their data, which may hold a password or a token.
#pragma once

#include <QString>

namespace devhost {

enum class Level { Trace = 10, Debug = 20, Info = 30, Warning = 40, Error = 50 };

void print(Level level, const QString& component, const QString& text);

// The module's LogMessageFn.
[[gnu::format(printf, 6, 7)]] void printModuleLine(int level, const char* module, const char* component,
                                                   const char* reserved1, const char* reserved2, const char* format,
                                                   ...);

// Qt's message handler.
void printQtLine(QtMsgType type, const QMessageLogContext&, const QString& text);

}  // namespace devhost
