// The development host: it loads the module, stands in for everything around it, and so lets it be run and tested
// whole. scripts/run starts it. Module.h shows the C boundary from the host's side, and Router.h the way of a message.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <stdexcept>

#include <QApplication>
#include <QDateTime>
#include <QRegularExpression>

#include "devhost/Link.h"
#include "devhost/Terminal.h"
#include "devhost/applets/BusinessLogic.h"
#include "devhost/applets/CommandCentre.h"
#include "devhost/applets/Preferences.h"
#include "devhost/applets/ProcessExecutable.h"
#include "devhost/engine/EngineOptions.h"
#include "devhost/engine/UiEngine.h"

namespace fs = std::filesystem;

namespace devhost {
namespace {

// Below the root, where the module looks for it.
constexpr char kServicePath[] = "Library/Application Support/Kavrin/Wendo/Merix/Merix.app/Contents/MacOS/Merix";

QString startUpDocument(std::span<char*> arguments) {
    QString pairs;
    for (const char* argument : arguments) {
        static const QRegularExpression form(R"(^--([A-Za-z_][\w.-]*)=(.*)\z)",
                                             QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch pair = form.match(argument);
        if (!pair.hasMatch())
            throw std::runtime_error("every argument has the form --key=value, such as --dims=100:100:1100:700:0");
        pairs += xmlElement(pair.captured(1), pair.captured(2));
    }
    return "<startWorkflowData><CommandLineArguments>" + pairs + "</CommandLineArguments>" +
           xmlElement("hoviStartTime", QString::number(QDateTime::currentMSecsSinceEpoch())) + "</startWorkflowData>";
}

void enterSandbox() {
    const char* root = std::getenv("HOVI_ROOT");
    if (!root || !fs::path(root).is_absolute())
        throw std::runtime_error("HOVI_ROOT must be the absolute path of a sandbox; scripts/run sees to that");
    fs::create_directories(fs::path(root) / link::kFolder);
    fs::current_path(root);
    fs::permissions(link::kFolder, fs::perms::owner_all);
}

// A copy and not a link: the module counts only processes whose executable lies in the sandbox.
void installService(const QString& program) {
    fs::create_directories(fs::path(kServicePath).parent_path());
    fs::copy_file(program.toStdString(), kServicePath, fs::copy_options::update_existing);
}

void addCoreAndAnalytics(Router& router) {
    router.add(target::kCore, Router::Thread::Any,
               {{"GetCurrentApplicationVersion", [](const Message&) { return HOVI_VERSION; }}});
    // Events are logged, and go nowhere else.
    const auto logEvent = [](const Message& event) { print(Level::Debug, "Analytics", event.data); };
    router.add(target::kAnalytics, Router::Thread::Any, {{Router::kAnyMessage, logEvent}});
}

int run(const QString& startUpXml) {
    const QString contents = QDir::cleanPath(QApplication::applicationDirPath() + "/..");
    enterSandbox();
    if (CommandCentre::handOver(startUpXml)) {
        print(Level::Info, "Host", "Hovi is running already, and has been given this launch");
        return EXIT_SUCCESS;
    }
    installService(contents + "/Helpers/Merix");

    Module module(QDir::cleanPath(contents + "/../../HoviContainer.bundle"));
    Router router(module);
    SignInSite site(contents + "/Resources/site");
    CommandCentre commandCentre(router);
    ProcessExecutable process(router);
    Preferences preferences(router);
    BusinessLogic businessLogic(router, site);
    UiEngine engine(router, module, site);
    addCoreAndAnalytics(router);

    module.start([&router](const Message& message) { return router.send(message); });
    process.launch(startUpXml);
    const int status = QApplication::exec();
    module.stop();
    return status;
}

}  // namespace
}  // namespace devhost

int main(int argc, char** argv) try {
    const QString startUpXml = devhost::startUpDocument(std::span(argv, argc).subspan(1));
    qInstallMessageHandler(devhost::printQtLine);

    // The user's arguments are the module's, and must not be taken for options of Qt or Chromium.
    devhost::EngineOptions options(argv[0]);
    const QApplication application(options.count, options.arguments());
    QApplication::setQuitOnLastWindowClosed(false);  // the module decides when to quit

    return devhost::run(startUpXml);
} catch (const std::exception& error) {
    std::fprintf(stderr, "Hovi: %s\n", error.what());
    return EXIT_FAILURE;
}
