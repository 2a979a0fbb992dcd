/*
 * Plays the host behind plain function pointers. The send callback carries no object, so receive()
 * and release() find the living host through one atomic pointer, which the constructor sets and
 * the destructor clears. A message goes into the list of sent ones, then the action for every send
 * runs, then its responder, whose text leaves as a heap copy that the module hands back through
 * release().
 */
#include "tests/support/RecordingHost.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace support {
namespace {

std::atomic<RecordingHost*> current;

}  // namespace

RecordingHost::RecordingHost() : callbacks_{.sendMessageFnPtr = receive, .logMessageFnPtr = LogRecorder::callback()} {
    current = this;
}

RecordingHost::~RecordingHost() {
    // Cleared first, so a send that starts from now on gets no reply and adds nothing to the
    // count.
    current = nullptr;
    EXPECT_EQ(unreleasedReplies_, 0);
}

void RecordingHost::reply(const std::string& name, const std::string& text) {
    respond(name, [text](const MessageObject&) { return text; });
}

void RecordingHost::respond(const std::string& name, Responder responder) {
    responders_.with([&](auto& responders) { responders[name] = std::move(responder); });
}

std::vector<MessageObject> RecordingHost::sent(const std::string& name) const {
    std::vector<MessageObject> messages = sent();
    std::erase_if(messages, [&](const MessageObject& message) { return message.message != name; });
    return messages;
}

const char* RecordingHost::receive(const MessageStruct* record, FreeReplyFn* freeFn) {
    RecordingHost* host = current;
    if (!host)
        return nullptr;
    EXPECT_EQ(record->version, 4);
    const MessageObject message(*record);
    // Recorded before any answer is made, so the action and the responder already find this
    // message in sent().
    host->sent_.with([&](auto& sent) { sent.push_back(message); });
    if (const auto action = host->onEverySend_.get())
        action();

    // The responder is copied out and runs outside with(), so it may itself script replies. A name
    // without a script yields an empty one.
    const Responder responder = host->responders_.with([&](auto& responders) { return responders[message.message]; });
    if (!responder)
        return nullptr;
    const std::string text = responder(message);
    ++host->unreleasedReplies_;
    *freeFn = release;
    // strdup allocates with malloc, which matches the free() in release().
    return strdup(text.c_str());
}

bool RecordingHost::release(const void* reply) {
    --current.load()->unreleasedReplies_;
    std::free(const_cast<void*>(reply));
    return true;
}

std::string deliver(SendMessageFn process, const MessageObject& message) {
    FreeReplyFn release = nullptr;
    const char* reply = process(message.convertToMessageStruct(), &release);
    // Copied before the release, which may free the text.
    std::string copy = reply;
    if (release)
        release(reply);
    return copy;
}

std::string describe(const MessageObject& message) {
    std::string line = message.targetType;
    // An empty part drops out with its separator: type "Applet", no id and version "1.0" give
    // "Applet/1.0".
    const auto add = [&](const char* before, const std::string& text) {
        if (!text.empty())
            line += before + text;
    };
    add("/", message.targetID);
    add("/", message.targetVersion);
    add("#", message.targetInstanceID);
    add(" ", message.message);
    if (message.isAsync)
        line += message.mainThread ? " [async main]" : " [async]";
    else if (message.mainThread)
        line += " [main]";
    add(" ", message.xmlData);
    return line;
}

std::vector<std::string> describe(const std::vector<MessageObject>& messages) {
    std::vector<std::string> lines;
    lines.reserve(messages.size());
    for (const MessageObject& message : messages)
        lines.push_back(describe(message));
    return lines;
}

}  // namespace support
