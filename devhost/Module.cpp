#include "devhost/Module.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <dlfcn.h>

#include <QGuiApplication>

#include "devhost/Terminal.h"

namespace devhost {
namespace {

constexpr char kAppletVersion[] = "1.0";
constexpr char kInstanceId[] = "1";
constexpr int kMostOpenDialogs = 8;

Module::Outlet theOutlet;

bool freeReply(const void* reply) {
    std::free(const_cast<void*>(reply));
    return true;
}

const char* receiveFromModule(const MessageStruct* record, FreeReplyFn* freeFn) {
    const bool toApplet = std::strcmp(record->targetType, "Applet") == 0;
    const QString reply = theOutlet({.target = toApplet ? record->targetID : record->targetType,
                                     .name = record->message,
                                     .data = record->xmlData,
                                     .source = record->sourceID,
                                     .isAsync = record->isAsync != 0,
                                     .mainThread = record->mainThread != 0});
    *freeFn = freeReply;
    return strdup(qUtf8Printable(reply));
}

bool opensDialog(const Message& message) {
    return message.name == "ShowFilePickerDialog" || message.name == "ShowSaveDialog" ||
           message.name == "ShowAuthenticationPrompt";
}

// A thread inside the module may be waiting for the main thread, which therefore cannot simply block.
void serveEventsUntilIdle(QThreadPool& threads) {
    while (!threads.waitForDone(1))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

template <class Function>
Function* Module::resolve(const char* name) const {
    void* symbol = library_ ? dlsym(library_.get(), name) : nullptr;
    if (!symbol)
        throw std::runtime_error(dlerror());
    return reinterpret_cast<Function*>(symbol);
}

Module::Module(const QString& bundle)
    : bundle_(bundle),
      library_(dlopen(qUtf8Printable(bundle + "/Contents/Linux/HoviContainer.so"), RTLD_NOW | RTLD_LOCAL), dlclose),
      initialize_(resolve<decltype(::initialize)>("initialize")),
      processMessage_(resolve<decltype(::processMessage)>("processMessage")),
      finalize_(resolve<decltype(::finalize)>("finalize")) {
    messageThread_.setMaxThreadCount(1);
    messageThread_.setExpiryTimeout(-1);
    dialogThreads_.setMaxThreadCount(kMostOpenDialogs);
}

void Module::start(Outlet outlet) {
    theOutlet = std::move(outlet);
    const QString identity = "<CommandLineArguments>" + xmlElement("appletID", target::kContainer) +
                             xmlElement("appletVersion", kAppletVersion) + xmlElement("appletInstanceID", kInstanceId) +
                             xmlElement("appletDIR", bundle_) +
                             xmlElement("isHighDPI", qGuiApp->devicePixelRatio() > 1 ? "1" : "0") +
                             "</CommandLineArguments>";
    InitializationStructure callbacks{.sendMessageFnPtr = receiveFromModule, .logMessageFnPtr = printModuleLine};
    if (!initialize_(qUtf8Printable(identity), &callbacks))
        throw std::runtime_error("the module did not initialize");
    running_ = true;
}

void Module::stop() {
    running_ = false;
    messageThread_.clear();
    dialogThreads_.clear();
    serveEventsUntilIdle(messageThread_);
    finalize_("The host is ending");  // which also cancels the dialogs
    serveEventsUntilIdle(dialogThreads_);
}

void Module::deliver(const Message& message, ReplyHandler onReply) {
    QThreadPool& threads = opensDialog(message) ? dialogThreads_ : messageThread_;
    if (running_)
        threads.start([this, message, onReply = std::move(onReply)] { onReply(process(message)); });
}

void Module::enqueue(std::function<void()> work) {
    if (running_)
        messageThread_.start(std::move(work));
}

QString Module::process(const Message& message) const {
    const QByteArray source = message.source.toUtf8();
    const QByteArray name = message.name.toUtf8();
    const QByteArray data = message.data.toUtf8();
    const MessageStruct record{.version = 4,
                               .targetType = "Applet",
                               .targetID = target::kContainer,
                               .targetVersion = kAppletVersion,
                               .targetInstanceID = kInstanceId,
                               .sourceID = source.constData(),
                               .sourceVersion = kAppletVersion,
                               .sourceInstanceID = "",
                               .message = name.constData(),
                               .xmlData = data.constData(),
                               .enableLog = true};
    FreeReplyFn freeFn = nullptr;
    const char* text = processMessage_(&record, &freeFn);
    QString reply = text;
    if (freeFn)
        freeFn(text);
    return reply;
}

}  // namespace devhost
