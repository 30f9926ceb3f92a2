// Where a Wayland session's programs meet their compositor: the login manager records at most
// the session's X display, so the sockets themselves are looked for. A compositor makes its
// socket ("wayland-0", "wayland-1", ...) in the user's runtime folder, and a compositor that
// runs an X server for X clients makes that server's socket ("X0", ...) in the X socket folder,
// both owned by the user (an X server of the login screen or another user is owned by them).
// Stateless; safe from any thread.
#pragma once

#include <string>

#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions {

inline constexpr char kX11SocketFolder[] = "/tmp/.X11-unix";

// For a Wayland session (one with a `waylandDisplay`): keeps its socket when it is there, else
// takes the user's lowest-numbered one; and when the session has no X display, takes the
// user's lowest-numbered X server socket as its display, if there is one. Sessions of X11 are
// left as they are.
void findDisplaySockets(UserSession& session, const std::string& x11Folder = kX11SocketFolder);

}  // namespace tellora::plugin::deploy::sessions
