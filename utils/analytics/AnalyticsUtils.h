// What analytics events say about where they come from. Nothing here logs.
#pragma once

#include <cstdint>
#include <string>

namespace FenwoUtils {

class AnalyticsUtils {
public:
    enum WorkflowIdType : std::int32_t {
        kQuarlWorkflow = 0,
        kInstallerWorkflow = 1,
        kLoggedOutGuid = 2,
    };

    AnalyticsUtils() = delete;

    // An id that stays the same from launch to launch. `reset` replaces it, but only that of kInstallerWorkflow.
    static std::string GetWorkflowID(WorkflowIdType type, bool reset);

    // "Mac-ARM:64", "Mac-x86:64" or "NA", on every system, because peers read it.
    static std::string GetSourcePlatform();
};

}  // namespace FenwoUtils
