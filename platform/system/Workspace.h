// Hands URLs, files and folders to the user's desktop. True says that the request was made, not that anything showed.
// No call waits for what it opens, and no argument can become an option of the program that receives it.
#pragma once

#include <string>

#include <sys/types.h>

namespace platform {

// The system tool that opens items with a given application: open -a APPLICATION [ITEM...]
inline constexpr char kOpenTool[] = "/usr/bin/open";

// With the default handler of its scheme.
bool openUrl(const std::string& url);

// A file with its default application, a folder in the file browser.
bool openPath(const std::string& path);

// Shows the folder that holds the item.
bool revealPath(const std::string& path);

// Whether the process shows a window, and the request to raise it. Both need xdotool on PATH and are false without it.
bool isRunningApplication(pid_t pid);
bool activateApplication(pid_t pid);

// A URL or path in a form that no program takes for an option.
std::string asOperand(const std::string& item);

}  // namespace platform
