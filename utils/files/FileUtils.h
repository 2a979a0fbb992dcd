// Paths, files, folders, volumes and disk images. Paths are UTF-8. Any thread may call; nothing is locked or
// remembered. A failure is a false result, never an exception. Arguments without a name are not read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utils/strings/StringUtils.h"

namespace FenwoUtils {

class Logger;

class FileUtils {
public:
    // The numbers are fixed. Those left out, and PATH_TYPE_USER_ROAMING_APPDATA, resolve to nothing.
    enum PathType : std::uint32_t {
        PATH_TYPE_APPLICATIONS = 0,
        PATH_TYPE_APP_SUPPORT = 2,
        PATH_TYPE_COMMON_APPDATA = 3,
        PATH_TYPE_USER_HOME = 9,
        PATH_TYPE_CONSOLE_USER_HOME = 10,
        PATH_TYPE_USER_DOCUMENTS = 11,
        PATH_TYPE_USER_ROAMING_APPDATA = 12,
        PATH_TYPE_USER_LOCAL_APPDATA = 13,
        PATH_TYPE_SHARED = 14,
        PATH_TYPE_UTILITIES = 16,
        PATH_TYPE_LAUNCH_AGENTS = 17,
        PATH_TYPE_SYSTEM_TEMP = 18,
        PATH_TYPE_APP = 19,
        PATH_TYPE_APP_DIRECTORY = 20,
        PATH_TYPE_KAVRIN = 21,
        PATH_TYPE_KAVRIN_COMMON = 22,
        PATH_TYPE_KAVRIN_APPDATA = 23,
        PATH_TYPE_USER_KAVRIN = 24,
        PATH_TYPE_SHARED_KAVRIN = 25,
        PATH_TYPE_FENWO_DREL = 26,
        PATH_TYPE_USER_FENWO = 27,
        PATH_TYPE_SHARED_FENWO = 28,
        PATH_TYPE_FRELL = 29,
        PATH_TYPE_KRELT = 30,
        PATH_TYPE_USER_KRELT = 31,
        PATH_TYPE_FRELL_REFS = 32,
        PATH_TYPE_WENDO_REFS = 33,
        PATH_TYPE_WENDO64_REFS = 34,
        PATH_TYPE_WENDO = 35,
        PATH_TYPE_WENDO64 = 36,
        PATH_TYPE_PARVO = 37,
        PATH_TYPE_PARVO64 = 38,
        PATH_TYPE_PREFERENCES = 39,
        PATH_TYPE_USER_PREFERENCES = 40,
        PATH_TYPE_USER_LOGS = 41,
        PATH_TYPE_LIBRARY = 42,
        PATH_TYPE_USER_LIBRARY = 43,
        PATH_TYPE_USER_DESKTOP = 44,
        PATH_TYPE_USER_DOWNLOAD = 45,
        PATH_TYPE_ULVAR = 46,
        PATH_TYPE_ULVAR_x86 = 47,
    };

    enum FileType : unsigned {
        kOrdinary = 0,
        kSymbolicLink = 1,
        kBelowSymbolicLink = 2,
        kHardLinked = 3,
    };

    FileUtils() = delete;

    // Known folders. A user's folders are the console user's.

    // Makes the standard folder that the type starts from, but not ours below it. On false `out` is untouched.
    static bool GetDirectoryPath(PathType type, std::string& out, Logger* = nullptr);
    // Makes all of it. With `setOwnership`, what is new belongs to those whose folder it lies in.
    static bool CreateDirectoryAtPath(PathType type, std::string& out, bool setOwnership);
    // Replaces tokens such as "[Library]" (see TokenResolver). False only for an empty result.
    static bool ResolveToken(const std::string& text, std::string& out, bool flag = false);

    // Path text

    // Joins with exactly one slash. False, changing nothing, when either side is empty.
    static bool AppendPath(std::string& base, const std::string& part, Logger* = nullptr);
    static bool GetParentDirectory(std::string& path);
    // Leaves `out` alone for a path without a slash.
    static bool GetFileNameFromPath(const std::string& path, std::string& out, Logger* = nullptr);
    static bool RemoveSeparatorAtEnd(std::string& path);
    static bool ConvertPathToOSPath(std::string& path);
    // On false `out` is the path as given.
    static bool getAbsoluteFilePath(const std::string& path, std::string& out);
    // What follows `base` in `full`, or "". Case and separators do not count in the comparison.
    static std::string GetRelativePath(const std::string& base, const std::string& full);
    // `newExtension` brings its own dot.
    static std::string RenameExtension(const std::string& path, const std::string& newExtension);
    // The first free path among "name.ext", "name(1).ext", "name(2).ext" and so on.
    static std::string GetUniquifiedFileInDirectory(const std::string& folder, const std::string& fileName);

    // Existence, content and attributes

    static bool PathExists(const std::string& path, Logger* = nullptr);
    static bool PathExists(const std::string& path, bool& isDirectory, Logger* = nullptr);
    static FileType CheckFileType(const std::string& path, bool checkParents, bool checkHardLinks);
    // A lone ".DS_Store" counts as nothing.
    static bool isDirectoryEmpty(const std::string& path);
    // As UTF-8, from UTF-8, from UTF-16 or UTF-32 with a byte-order mark, or else from Latin-1.
    static bool LoadContentOfFileAtPath(const std::string& path, std::string& out, Logger* = nullptr);
    static bool LoadContentOfFileAtPath(const std::string& path, std::vector<char>& out, Logger* = nullptr);
    static bool LoadContentOfFileAtPath(const std::string& path, unsigned long maxBytes, std::vector<char>& out,
                                        Logger* = nullptr);
    // Atomic, and guarded by openForWriting unless `skipLinkCheck` is set.
    static bool CreateFileWithContentAtPath(const std::string& path, const std::string& content, Logger* = nullptr,
                                            bool skipLinkCheck = false);
    static bool GetFileSize(const std::string& path, unsigned long long& size);
    // In decimal: 0755 gives "493".
    static bool GetPermissionsOfFileAtPath(const std::string& path, std::string& out);
    // Never through a link that a user planted, nor on a file with a second name.
    static bool SetMode(const std::string& path, int mode);
    // There is nothing to do: every write here is flushed before it returns.
    static bool FlushFileBuffers(const std::string& path);

    // Creating folders

    // With `shouldSetPermission`, new folders get mode 0775 and the owner of the nearest existing one.
    static bool CreateDirectoryAtPathEx(const std::string& path, Logger* logger = nullptr,
                                        bool shouldSetPermission = false);
    static bool CreateDirectoryAtPath(const std::string& path, bool shouldSetPermission = false,
                                      Logger* logger = nullptr);
    // The path itself when it exists; "" for "".
    static std::string GetExistentParentDirectory(std::string path);

    // Copying, moving and deleting. A copy or a move that fails leaves both of its ends as they were.

    static bool CopyFileFromSourceToDestination(const std::string& src, const std::string& dst, bool overwrite,
                                                bool = false, bool = false, Logger* logger = nullptr);
    static bool CopyFileToDirectory(const std::string& src, const std::string& folder, bool overwrite, bool = false,
                                    bool = false, Logger* logger = nullptr);
    // Merges into what `dst` holds, and so is the one copy that can stop half-way.
    static bool utilCopySrcFolderToDstFolder(const std::string& src, const std::string& dst, bool = false,
                                             bool = false);
    // Replaces whatever is at `dst`, a protected folder excepted.
    static bool MovePathToPath(const std::string& src, const std::string& dst, bool, bool copyWhenRenameFails,
                               Logger* logger = nullptr);
    static bool RenamePathToPath(const std::string& src, const std::string& dst, bool = false,
                                 Logger* logger = nullptr);
    static bool RenamePathToPath(const std::string& src, const std::string& dst,
                                 std::multimap<std::string, std::string>&, bool = false, Logger* logger = nullptr);
    // A file, a link or an empty folder. True when nothing is there.
    static bool DeleteFileAtPath(const std::string& path, bool = false, Logger* = nullptr);
    // At every depth. `exclusions` holds the full paths to keep, in any arrangement.
    static void DeleteFilesWithExtension(const std::string& folder, const std::string& extension,
                                         const std::string& exclusions, Logger* logger = nullptr);
    static bool DeleteDirectoryAtPath(const std::string& path, bool recursive, bool = false, Logger* logger = nullptr,
                                      bool logSuccess = true, bool checkSpecialPaths = true);
    static bool DeleteDirectoryAtPath(const std::string& path, std::vector<std::string>&, bool recursive, bool = false,
                                      Logger* logger = nullptr, bool logSuccess = true, bool checkSpecialPaths = true);

    // Listing. Each appends to `out`, enters no linked folder, and takes an unreadable folder for an empty one.

    // Folders are listed too when `recursive` is set.
    static bool GetFilePathsAtPath(const std::string& folder, std::vector<std::string>& out, bool recursive,
                                   Logger* = nullptr);
    static bool GetDirectoryPathsAtPath(const std::string& folder, std::vector<std::string>& out, Logger* = nullptr);
    static bool GetFilePathsWithExtensionAtPath(const std::string& folder, const std::string& extension,
                                                std::vector<std::string>& out, bool recursive, Logger* = nullptr);

    // Protected paths: volume roots, the system's folders (the machine's and a sandbox's), the user's home, and the
    // folders that hold them, however they are spelt.

    static bool GetKavrinSpecialPaths(std::vector<std::string>& out);
    static bool IsOSSpecialPath(const std::string& path, Logger* logger = nullptr);
    static bool IsKavrinSpecialPath(const std::string& path, Logger* logger = nullptr);

    // Volumes

    // Only for the mount point's exact text.
    static bool IsVolumeRoot(const std::string& path, Logger* = nullptr);
    // The path must be absolute, but need not exist yet.
    static bool GetMountPointOfPath(const std::string& path, std::string& out);
    static bool GetVolumeNameOfPath(const std::string& path, std::string& out, Logger* = nullptr);
    static bool isDriveCaseSensitive(const std::string& path, bool& caseSensitive);
    static bool isPathANetworkDrive(const std::string& path);
    // False only when the disk tool cannot be started.
    static bool IsDriveSSD(const std::string& path, bool& isSSD);

    // The file browser and the working folder

    // True once the browser has been asked.
    static bool OpenDirectoryAtPath(const std::string& path, Logger* logger = nullptr);
    static bool LocateFile(const std::string& path, Logger* logger = nullptr);
    static bool HideDirectoryAtPath(const std::string& path, Logger* logger = nullptr);
    static bool UnHideDirectoryAtPath(const std::string& path, Logger* logger = nullptr);
    static bool SetWorkingDirectory(const std::string& path);

    // Disk images. Each blocks while its tool runs, and gives false on a system without the tool.

    // An image that is mounted already gives true, with `mountedNow` false and the place where it is.
    static bool MountDmgAtPath(const std::string& image, const std::string& mountPoint, std::string& actualMountPoint,
                               bool, bool& mountedNow, Logger* logger = nullptr);
    static bool UnmountDmgAtPath(const std::string& mountPath, Logger* logger = nullptr);
    static bool GetDmgPathFromMountPath(const std::string& mountPathOrDevice, std::string& image);
    // The image that the running application, or its namesake in `sourceFolder`, came from.
    static bool GetSelfDmgPath(const std::string& sourceFolder, std::string& image, std::string& mountPath);
    // The XML that the image's trailer points to.
    static bool GetEmbeddedDataFromDMG(const std::string& image, std::string& xml);
    static bool GetMountPathForTranslocatedApp(const std::string& url, std::string& originalPath);

    // Bundles and libraries

    // From the property list built into a 64-bit Mach-O library. Of a universal one, only the first slice is read.
    static bool GetDynamicLibraryVersion(const std::string& path, StringUtils::PackageVersion& version,
                                         Logger* logger = nullptr);
    static bool GetUniversalDynamicLibraryVersion(const std::string& path, StringUtils::PackageVersion& version,
                                                  Logger* logger = nullptr);
    static bool getApplicationVersion(std::string appPath, std::string& version);
    // Leaves `executablePath` alone for a bundle without an executable.
    static bool GetBundleExecutablePath(const std::string& bundlePath, std::string& executablePath);
};

}  // namespace FenwoUtils
