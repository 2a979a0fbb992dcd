#include "utils/analytics/AnalyticsUtils.h"

#include "utils/analytics/AnalyticsFramework.h"
#include "utils/os/OSUtils.h"

namespace FenwoUtils {

std::string AnalyticsUtils::GetWorkflowID(WorkflowIdType type, bool reset) {
    if (reset && type == kInstallerWorkflow)
        AnalyticsFramework::removeWorkflowID(type);
    return AnalyticsFramework::fetchWorkflowID(type);
}

std::string AnalyticsUtils::GetSourcePlatform() {
    OSUtils::OSArchitecture architecture = OSUtils::kArchitectureI386;
    OSUtils::GetCurrentOSArchitecture(architecture);
    switch (architecture) {
        case OSUtils::kArchitectureArm64:
            return "Mac-ARM:64";
        case OSUtils::kArchitectureX86_64:
            return "Mac-x86:64";
        default:
            return "NA";
    }
}

}  // namespace FenwoUtils
