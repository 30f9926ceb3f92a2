#include "plugin/deploy/sessions/display_sockets.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "common/testing/testing.h"

namespace tellora::plugin::deploy::sessions {
namespace {

class DisplaySocketsTest : public ::testing::Test {
 protected:
  DisplaySocketsTest() {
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
    findDisplaySockets(session, root_.File("x11"));
    return session;
  }

  ::tellora::testing::ScratchFolder root_;
  UserSession session_;
};

TEST_F(DisplaySocketsTest, FindsTheUsersCompositorAndXServer) {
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

TEST_F(DisplaySocketsTest, LeavesX11SessionsAndOtherUsersSocketsAlone) {
  Socket("run/wayland-1");
  Socket("x11/X3");
  UserSession x11 = session_;
  x11.waylandDisplay.clear();
  x11.display = ":0";
  findDisplaySockets(x11, root_.File("x11"));
  EXPECT_EQ(x11.waylandDisplay, "");
  EXPECT_EQ(x11.display, ":0");

  // Sockets of the login screen or of another user are not this session's.
  session_.uid = ::getuid() + 1;
  EXPECT_EQ(Found().waylandDisplay, "wayland-0");
  EXPECT_EQ(Found().display, "");
}

}  // namespace
}  // namespace tellora::plugin::deploy::sessions
