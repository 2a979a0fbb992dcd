/* The whole boundary between a host and the HoviContainer module, in plain C. A host needs no other header.
 *
 * Every text is UTF-8 and ends with a NUL. No exception leaves a function declared here.
 * "The main thread" is the one that runs the host's application object and its event loop. */
#ifndef HOVI_CONTAINER_H
#define HOVI_CONTAINER_H

#include <assert.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#define HOVI_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* One message, in either direction. The record and its texts belong to the side that wrote them and are valid for
 * the duration of the call. The reader touches only the fields that `version` has; the module writes version 4. */
typedef struct MessageStruct {
    int32_t version;

    /* Version 1. None of these nine texts may be null. */
    const char* targetType; /* "Core", "Container", "ProcessExe", "Applet" or "CmdCtr" */
    const char* targetID;
    const char* targetVersion;
    const char* targetInstanceID;
    const char* sourceID;
    const char* sourceVersion;
    const char* sourceInstanceID;
    const char* message; /* the message's name */
    const char* xmlData; /* its payload, normally XML */
    uint8_t isAsync;     /* the sender does not wait for the target's reply */
    uint8_t enableLog;
    uint8_t mainThread; /* the target must get it on the main thread */

    /* Version 2. */
    const char* requestID; /* may be null */
    uint8_t isMsgExternal;

    /* Version 3. */
    uint8_t isInterProcessMsg;
    uint8_t isInterCoreMsg;

    /* Version 4. */
    uint8_t reservedFlag;
} MessageStruct;

/* Releases a reply. Call it once, on any thread. */
typedef bool (*FreeReplyFn)(const void* reply);

/* Delivers a message and returns the reply, or null for none. When the reply must be released, the callee stores the
 * function that does so in `*freeFn`; otherwise it leaves null there.
 * [any thread] The module holds no lock while it calls the host's, so the host may call back in from inside it. */
typedef const char* (*SendMessageFn)(const MessageStruct* message, FreeReplyFn* freeFn);

/* Takes one log line as a printf format and its arguments. Levels: 10 trace, 20 debug, 30 info, 40 warn, 50 error,
 * 60 fatal, 70 none; a higher one is more severe.
 * A line that may carry a credential comes as "%s" and the line, with every credential that the module knows to look
 * for already replaced by "****".
 * [any thread] The module does not filter by level. */
typedef void (*LogMessageFn)(int level, const char* module, const char* component, const char* reserved1,
                             const char* reserved2, const char* format, ...);

/* Reports a page event of an embedded view: "OnLoadEnd", "OnBeforeBrowse", "CEF_ERROR" or
 * "OnRenderProcessTerminated". A "CreateView" request carries its address as text in `callbackFnPtr`. A result other
 * than 0 to "OnBeforeBrowse" says that the module has taken the navigation.
 * [any thread] Both texts stay the caller's. After finalize() it does nothing. */
typedef int (*ViewCallbackFn)(const char* event, const char* data);

/* The host's callbacks. The module copies them, and they must stay callable until it is unloaded. */
typedef struct InitializationStructure {
    uint64_t reserved;
    SendMessageFn sendMessageFnPtr;
    LogMessageFn logMessageFnPtr; /* may be null */
    void (*reservedFnPtr1)(void);
    void (*reservedFnPtr2)(void);
} InitializationStructure;

/* Starts the module. `commandLineXml` holds <CommandLineArguments> with the applet's appletID, appletVersion,
 * appletInstanceID, appletDIR and isHighDPI. False when an argument is null.
 * [any thread, while the main thread runs its loop or is the caller] Both arguments stay the host's. */
HOVI_EXPORT bool initialize(const char* commandLineXml, InitializationStructure* init);

/* Hands one message to the module and returns its reply, never null: "" when there is nothing to say, and
 * "InvalidArguments" for a record with a null text or for a null `freeFn`. When `*freeFn` is not null afterwards, call
 * it on the reply; otherwise the reply lives as long as the module.
 * [any thread, several at once] The call may wait for the main thread, and for the user when it opens a dialog. */
HOVI_EXPORT const char* processMessage(const MessageStruct* message, FreeReplyFn* freeFn);

/* Saves the window's size and mode, cancels open dialogs, ends the module's threads and destroys its windows, with
 * the views that the host put into them. False, and nothing happens, when `text` is null.
 * A message that comes after it is still answered, but by a module that has ended: it sends the host nothing, opens
 * no window, starts no thread and leaves the desktop service alone, even when initialize() comes while it is being
 * handled. So does a message that was under way when finalize() began, from that moment on: a dialog that finalize()
 * cancels reports nothing, and nothing that such a message stores reaches the next module's preferences, window, menu
 * or status icon. A message that the host delivers from inside a send belongs to the module that is current as it
 * begins, so the host may call finalize() and initialize() there. A second finalize() does nothing. initialize()
 * brings the module back.
 * [any thread, while the main thread runs its loop or is the caller] Calls still under way on other threads run to
 * their end; unload the module only when they have returned. */
HOVI_EXPORT bool finalize(const char* text);

/* "HoviContainer", the module's name in its log lines. */
HOVI_EXPORT extern const char* kModuleName;
/* The host's logging callback; null until initialize(). */
HOVI_EXPORT extern LogMessageFn kLogMessageFnPtr;

/* C99 and C++98 have no static_assert; the layout is the same there. */
#if (defined(__cplusplus) && __cplusplus >= 201103L) || \
    (!defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
static_assert(sizeof(MessageStruct) == 104, "MessageStruct has a fixed layout");
static_assert(offsetof(MessageStruct, targetType) == 8 && offsetof(MessageStruct, xmlData) == 72, "texts");
static_assert(offsetof(MessageStruct, isAsync) == 80 && offsetof(MessageStruct, mainThread) == 82, "version 1");
static_assert(offsetof(MessageStruct, requestID) == 88 && offsetof(MessageStruct, isMsgExternal) == 96, "version 2");
static_assert(offsetof(MessageStruct, isInterProcessMsg) == 97 && offsetof(MessageStruct, reservedFlag) == 99, "3, 4");
static_assert(sizeof(InitializationStructure) == 40, "InitializationStructure has a fixed layout");
static_assert(offsetof(InitializationStructure, sendMessageFnPtr) == 8, "send function");
static_assert(offsetof(InitializationStructure, logMessageFnPtr) == 16, "logging callback");
#endif

#ifdef __cplusplus
}
#endif

#endif
