// What the host and the stand-in service agree on. They talk over a local socket, a line for each message: its name,
// a blank, its data. Both work in the sandbox's root, since the path of a socket must be short.
#pragma once

namespace devhost::link {

inline constexpr char kFolder[] = "run";
inline constexpr char kSocket[] = "/proc/self/cwd/run/host.socket";
inline constexpr char kServiceLock[] = "run/merix.lock";

inline constexpr char kLaunched[] = "any.tirra.app.Launched";  // with the service's process id
inline constexpr char kPingRequest[] = "quenta.app.PingRequest";
inline constexpr char kPingResponse[] = "lumivoui.app.PingResponse";
inline constexpr char kArguments[] = "Arguments";  // of a second service, for the first
inline constexpr char kStop[] = "Stop";
inline constexpr char kLaunch[] = "Launch";  // the start-up document of a second host, for the first

}  // namespace devhost::link
