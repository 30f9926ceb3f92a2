// What a program needs to reach a session's displays that the login manager does not record.
// A Wayland compositor makes its socket ("wayland-0", "wayland-1", ...) in the user's runtime
// folder, and a compositor that runs an X server for X clients makes that server's socket
// ("X0", ...) in the X socket folder, both owned by the user (an X server of the login screen
// or of another user is owned by them). An X server that admits only holders of its cookie
// keeps the user's copy where its display manager or compositor put it, in the user's runtime
// folder: "gdm/Xauthority" (GDM), ".mutter-Xwaylandauth.*" (GNOME's compositor), "xauth_*"
// (SDDM, KDE's compositor); elsewhere it is in ~/.Xauthority, where X clients look anyway.
// Stateless; safe from any thread.
#pragma once

#include <string>

#include "plugin/deploy/sessions/sessions.h"

namespace tellora::plugin::deploy::sessions {

inline constexpr char kX11SocketFolder[] = "/tmp/.X11-unix";

// For a Wayland session (one with a `waylandDisplay`): keeps its socket when it is there, else
// takes the user's lowest-numbered one; and when the session has no X display, takes the
// user's lowest-numbered X server socket as its display, if there is one. Then, for any
// session with an X display, the user's X cookie file in the runtime folder as `xauthority`,
// if there is one (the first kind above that is there; of several, the newest).
void findSessionDisplays(UserSession& session, const std::string& x11Folder = kX11SocketFolder);

}  // namespace tellora::plugin::deploy::sessions
