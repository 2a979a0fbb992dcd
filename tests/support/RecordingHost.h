// The host's side of the boundary: it records what the module sends and logs, and answers as the test has scripted.
// Any thread may use it. There is one at a time.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "applet/MessageObject.h"
#include "tests/support/LogRecorder.h"
#include "utils/threads/Guarded.h"

namespace support {

class RecordingHost {
public:
    using Responder = std::function<std::string(const MessageObject&)>;

    RecordingHost();
    // Fails the test when a reply was never released.
    ~RecordingHost();

    InitializationStructure* callbacks() { return &callbacks_; }

    // A message that has no script gets no reply at all.
    void reply(const std::string& name, const std::string& text);
    // `responder` runs inside the module's send, on the sending thread, and may call back in.
    void respond(const std::string& name, Responder responder);
    // Likewise inside every send, before the reply is made.
    void onEverySend(std::function<void()> action) { onEverySend_.set(std::move(action)); }

    std::vector<MessageObject> sent() const { return sent_.get(); }
    std::vector<MessageObject> sent(const std::string& name) const;
    // What was sent since the last take(), which is then forgotten.
    std::vector<MessageObject> take() { return sent_.exchange({}); }

    LogRecorder log;

private:
    static const char* receive(const MessageStruct* record, FreeReplyFn* freeFn);
    static bool release(const void* reply);

    InitializationStructure callbacks_{};
    FenwoUtils::Guarded<std::map<std::string, Responder>> responders_;
    FenwoUtils::Guarded<std::function<void()>> onEverySend_;
    FenwoUtils::Guarded<std::vector<MessageObject>> sent_;
    std::atomic<int> unreleasedReplies_ = 0;
};

// Hands a message to the module's processMessage as a host would, and releases the reply as told.
std::string deliver(SendMessageFn process, const MessageObject& message);

// A message in one line: "Applet/JORV_UIX/1.0 ShowView [main] <data/>". The target's instance id follows "#", and the
// brackets, when there are any, hold "async" and "main".
std::string describe(const MessageObject& message);
std::vector<std::string> describe(const std::vector<MessageObject>& messages);

}  // namespace support
