// Paths and files as the log targets need them. Each function is true on success, and none of them logs.
#pragma once

#include <string>

#include "platform/system/FileDescriptor.h"

namespace fenwo {

// The home folder; the first is false when the process cannot act as the console user.
bool getUserFolder(std::string& out);
bool getUserFolderPath(std::string& out);
// Both give "Library/Logs" in the console user's home, made when missing. The second finds the home by the user's name.
bool getTempPath(std::string& out);
bool getMarkerLogsPath(std::string& out);

bool appendPath(std::string& path, const std::string& component);
bool removeLastPathComponent(std::string& path);
bool getFilePathBaseName(const std::string& path, std::string& out);
// Whether `text` has no folder part.
bool isFileName(const std::string& text);

// An extension is what follows the last dot of the last component, without that dot.
bool getFileExtension(const std::string& path, std::string& extension);
bool addFileExtension(std::string& path, const std::string& extension);
bool changeFileExtension(std::string& path, const std::string& extension);
bool removeFileExtension(std::string& path);
// "Fenwo.log" becomes "Fenwo 2026-12-19 14-05-09.log".
bool appendTimeStampToFile(std::string& path);

// Anything but a folder counts as a file.
bool fileExistsAtPath(const std::string& path);
bool folderExitsAtPath(const std::string& path);
bool getFileSize(const std::string& path, long long& size);

// What is missing of the folder, each one made given the owner of the folder that it is made in.
bool createDirectoryPath(const std::string& path);
bool renamePathToPath(const std::string& from, const std::string& to);
// Whether an open file is a regular one with a single name, so that what is written to it reaches no other file.
bool isLoneFile(int descriptor);

// True only when every byte has arrived. Unless `skipCheck` is set, no link at or above `destination` is followed,
// and a second name of the file there is refused. A destination that it makes is open to no one to whom the source is
// closed.
bool copyContentOfFileToFile(const std::string& source, const std::string& destination, bool skipCheck);
// The same between two names in a held folder, into a file that it makes, never one that stands at `destination`
// already, and only from a regular file that is no link. A copy that fails half-way is removed.
bool copyToNewFileIn(const platform::FileDescriptor& folder, const std::string& source, const std::string& destination);

}  // namespace fenwo
