// What the handlers of ContainerMessageManager share, whatever their theme.
#pragma once

#include <memory>
#include <string>

#include "container/AnalyticsManager.h"
#include "container/ApplicationContext.h"
#include "container/ContainerBLManager.h"
#include "container/ContainerMessageManager.h"
#include "container/Request.h"
#include "utils/logging/Log.h"

namespace handlers {

inline constexpr ModuleLog kLog{"ContainerMessageManager"};

inline std::shared_ptr<WindowController> window() {
    const auto context = ApplicationContext::GetInstance();
    return context->share(context->getWindowController());
}

inline std::string askBusinessLogic(const std::string& message, const std::string& xmlData = "") {
    return ApplicationContext::GetInstance()->getContainerBLManager()->sendMessageToContainerBL(message, xmlData,
                                                                                                false);
}

inline void tellBusinessLogic(const std::string& message, const std::string& xmlData = "") {
    ApplicationContext::GetInstance()->getContainerBLManager()->sendMessageToContainerBL(message, xmlData, true);
}

// Adds the process's resource use since the context's baseline to a debug event, and sends that.
void sendHealthReport(AnalyticsManager::Attributes attributes, const std::string& workflow, bool moveBaseline);

}  // namespace handlers
