#include "plugin/deploy/sessions/session_displays.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "common/testing/testing.h"

namespace tellora::plugin::deploy::sessions {
namespace {

class SessionDisplaysTest : public ::testing::Test {
 protected:
  SessionDisplaysTest() {
    std::filesystem::create_directories(root_.Path() / "run");
    std::filesystem::create_directories(root_.Path() / "x11");
    session_.uid = ::getuid();
    session_.runtimeDir = root_.File("run");
    session_.waylandDisplay = "wayland-0";
  }

  // A listening socket's file at `name` below the scratch folder.
  std::string Socket(const std::string& name) {
    const std::string path = root_.File(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
    return path;
  }

  UserSession Found() {
    UserSession session = session_;
    findSessionDisplays(session, root_.File("x11"));
    return session;
  }

  ::tellora::testing::ScratchFolder root_;
  UserSession session_;
};

TEST_F(SessionDisplaysTest, FindsTheUsersCompositorAndXServer) {
  // Nothing there: the session stays as the login manager gave it.
  EXPECT_EQ(Found().waylandDisplay, "wayland-0");
  EXPECT_EQ(Found().display, "");

  // Not sockets, or not named like one: passed over.
  root_.Write("run/wayland-0", "");
  root_.Write("run/wayland-1.lock", "");
  root_.Write("x11/X0", "");
  Socket("run/wayland-x");
  Socket("x11/X1-lock");
  EXPECT_EQ(Found().waylandDisplay, "wayland-0");
  EXPECT_EQ(Found().display, "");

  // The lowest number wins, counted as a number.
  Socket("run/wayland-10");
  Socket("run/wayland-2");
  Socket("x11/X12");
  Socket("x11/X5");
  EXPECT_EQ(Found().waylandDisplay, "wayland-2");
  EXPECT_EQ(Found().display, ":5");

  // What the session names and is there is kept.
  session_.waylandDisplay = "wayland-10";
  session_.display = ":12";
  EXPECT_EQ(Found().waylandDisplay, "wayland-10");
  EXPECT_EQ(Found().display, ":12");
}

TEST_F(SessionDisplaysTest, LeavesX11SessionsAndOtherUsersSocketsAlone) {
  Socket("run/wayland-1");
  Socket("x11/X3");
  UserSession x11 = session_;
  x11.waylandDisplay.clear();
  x11.display = ":0";
  findSessionDisplays(x11, root_.File("x11"));
  EXPECT_EQ(x11.waylandDisplay, "");
  EXPECT_EQ(x11.display, ":0");

  // Sockets of the login screen or of another user are not this session's.
  session_.uid = ::getuid() + 1;
  EXPECT_EQ(Found().waylandDisplay, "wayland-0");
  EXPECT_EQ(Found().display, "");
}

// The user's X cookie file where display managers and compositors keep it.
TEST_F(SessionDisplaysTest, FindsTheUsersXCookieFile) {
  session_.waylandDisplay.clear();
  session_.display = ":0";
  EXPECT_EQ(Found().xauthority, "") << "none there: X clients look in ~/.Xauthority";

  // Not the user's kinds of file: passed over.
  Socket("run/xauth_socket");
  std::filesystem::create_directories(root_.Path() / "run/.mutter-Xwaylandauth.DIR");
  EXPECT_EQ(Found().xauthority, "");

  // Of several, the newest; the display manager's own file before any.
  const std::string older = root_.Write("run/xauth_older", "cookie");
  const std::string newer = root_.Write("run/xauth_newer", "cookie");
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(older, now - std::chrono::hours(1));
  std::filesystem::last_write_time(newer, now);
  EXPECT_EQ(Found().xauthority, newer);
  const std::string mutter = root_.Write("run/.mutter-Xwaylandauth.AB12CD", "cookie");
  EXPECT_EQ(Found().xauthority, mutter);
  const std::string gdm = root_.Write("run/gdm/Xauthority", "cookie");
  EXPECT_EQ(Found().xauthority, gdm);

  // A session without an X display needs none.
  session_.display.clear();
  session_.waylandDisplay = "wayland-0";
  EXPECT_EQ(Found().xauthority, "");

  // Somebody else's file is not this user's cookie.
  session_.display = ":0";
  session_.uid = ::getuid() + 1;
  EXPECT_EQ(Found().xauthority, "");
}

}  // namespace
}  // namespace tellora::plugin::deploy::sessions
