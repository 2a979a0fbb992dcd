// The files and texts behind AnalyticsUtils. Each workflow id is one small file in the console user's folders.
#pragma once

#include <string>

#include <sys/time.h>

#include "utils/analytics/AnalyticsUtils.h"

class AnalyticsFramework {
public:
    using WorkflowIdType = FenwoUtils::AnalyticsUtils::WorkflowIdType;

    AnalyticsFramework() = delete;

    // Makes the folder when it can. "" for an unknown type, and for a user without a home.
    static std::string getWorkflowIDfilePath(WorkflowIdType type);
    // The stored id, or else a new one: a GUID in braces. One that cannot be stored is still returned. For work of an
    // owner that has ended (platform::Liveness), a fixed id, and nothing is stored.
    static std::string fetchWorkflowID(WorkflowIdType type);
    // True when no id is stored afterwards. Work of an owner that has ended removes nothing.
    static bool removeWorkflowID(WorkflowIdType type);

    // Local time, as "2026-12-19T14:05:09.042+01:00".
    static void getCurrentTimeStr(std::string& out);
    // 0 on success.
    static int getCurrentTime(timeval& out);
    // A new GUID in lower case, without braces.
    static bool getGUIDString(std::string& out);
    // Copies as much as fits, always terminated. False for an empty `source`.
    static bool copyStr(char* destination, int size, const char* source);

    // This platform has no component runtime to start or stop.
    static void initializeCOM() {}
    static void unInitializeCOM() {}
};
