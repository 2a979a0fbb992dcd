// The one way to the analytics applet. Every message is asynchronous, and attributes go out sorted by name.
#pragma once

#include <map>
#include <string>

#include "container/SharedInstance.h"

class AnalyticsManager : public SharedInstance<AnalyticsManager> {
public:
    using Attributes = std::map<std::string, std::string>;

    void setParvoVersion(const std::string& version) const;
    void setWorkflowId() const;

    void addGlobalParams(const std::string& xml) const;
    void removeGlobalParams(const std::string& xml) const;

    // Null sends nothing.
    void sendIngestAnalytics(const Attributes* attributes) const;
    // First completes `attributes` to a debug event, keeping the values that it has. Null sends nothing.
    void sendDebugIngestAnalytics(Attributes* attributes) const;
    void sendPlektAnalytics(const std::string& eventCode, const std::string& eventSubCode,
                            const Attributes& attributes) const;

    // The event of the user bringing the application up; `trigger` says how.
    void sendLaunchEvent(const std::string& trigger) const;
};
