// How Chromium is to run here, as a command line for the application object. Make it before that object, and keep it
// as long.
#pragma once

#include <vector>

#include <unistd.h>

#include <QQuickWindow>

namespace devhost {

class EngineOptions {
public:
    explicit EngineOptions(const char* program)
        : arguments_{program, "--webEngineArgs", "--disable-gpu", "--disable-background-networking"} {
        // Drawing in software needs no GPU, and spares the window from being made anew when its first view arrives.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        if (geteuid() == 0)
            arguments_.push_back("--no-sandbox");  // Chromium has none for root, and refuses to start until told so
        count = static_cast<int>(arguments_.size());
        arguments_.push_back(nullptr);
    }

    char** arguments() { return const_cast<char**>(arguments_.data()); }

    int count = 0;

private:
    std::vector<const char*> arguments_;
};

}  // namespace devhost
