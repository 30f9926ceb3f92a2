/*
 * Runs CurlDownloadFile against a small server inside the test process and looks at the file it
 * leaves behind. The server answers on its own thread while the test thread blocks in the
 * download. The tests cover the written bytes, the file's mode, empty bodies, redirects, other
 * statuses, and the error texts of an unwritable target and an unreachable server.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "common/testing/testing.h"
#include "tray/config/download_curl.h"

namespace tellora::tray::config {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;
using ::tellora::testing::ReadText;
using ::tellora::testing::ScratchFolder;

// The length is given because the bytes include a zero, at which a plain literal would end: 8
// bytes, the zero, \x01 and the 4 letters make 14.
const std::string kIcon("\x89PNG\r\n\x1a\n\0\x01icon", 14);

// A tiny HTTP server on 127.0.0.1: one request per connection, answered from a table
// of paths; unknown paths get 404.
class LocalServer {
 public:
  // Port 0 lets the system pick a free one, which Url reads back. The acceptor listens from here
  // on, so a request sent before the thread runs simply waits.
  LocalServer() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    // Must come before the thread starts, as run returns at once when no work is pending.
    Accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~LocalServer() {
    // Ends run so that the join can return; the thread must be gone before the context and
    // acceptor it uses are destroyed.
    io_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + path;
  }

 private:
  void Accept() {
    acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
      if (!error) Serve(socket);
      // Queues the next accept, which also keeps run from returning. Serve blocks, so connections
      // are answered one after another.
      Accept();
    });
  }

  static void Serve(tcp::socket& socket) {
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    boost::system::error_code error;
    http::read(socket, buffer, request, error);
    if (error) return;
    http::response<http::string_body> response;
    const std::string target(request.target());
    if (target == "/icon.png") {
      response.result(http::status::ok);
      response.body() = kIcon;
    } else if (target == "/empty.png") {
      response.result(http::status::ok);
    } else if (target == "/moved") {
      response.result(http::status::found);
      response.set(http::field::location, "/icon.png");
      // Gives the redirect a body, so a download that wrote it to the file would be noticed.
      response.body() = "see elsewhere";
    } else {
      response.result(http::status::not_found);
      response.body() = "no such icon";
    }
    response.keep_alive(false);
    // Sets Content-Length from the body, so the client knows where the answer ends, including the
    // empty one.
    response.prepare_payload();
    http::write(socket, response, error);
    socket.shutdown(tcp::socket::shutdown_both, error);
  }

  // Declared before the acceptor, which is built from it and must be destroyed first.
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

class DownloadFileTest : public ::testing::Test {
 protected:
  LocalServer server_;
  ScratchFolder scratch_;
};

TEST_F(DownloadFileTest, Status200WritesTheBodyExactly) {
  // The old content is longer than the icon, so its tail would remain if the file were not
  // truncated.
  const std::string file = scratch_.Write("icon.png", "an older, longer copy of the icon file");
  ASSERT_TRUE(CurlDownloadFile(server_.Url("/icon.png"), file));
  EXPECT_EQ(ReadText(file), kIcon);
}

TEST_F(DownloadFileTest, NewFileGets0666UnderTheMask) {
  const std::string file = scratch_.File("icon.png");
  ASSERT_TRUE(CurlDownloadFile(server_.Url("/icon.png"), file));
  // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
  // file should have mode 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(DownloadFileTest, EmptyBodyStillMakesTheFile) {
  // Starts with content, so the test also shows that an empty 200 answer truncates the file.
  const std::string file = scratch_.Write("empty.png", "old");
  ASSERT_TRUE(CurlDownloadFile(server_.Url("/empty.png"), file));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(ReadText(file), "");
}

TEST_F(DownloadFileTest, RedirectIsFollowed) {
  const std::string file = scratch_.File("moved.png");
  ASSERT_TRUE(CurlDownloadFile(server_.Url("/moved"), file));
  EXPECT_EQ(ReadText(file), kIcon);
}

TEST_F(DownloadFileTest, OtherStatusCreatesNoFileAndKeepsAnOldOne) {
  const std::string missing = scratch_.File("missing.png");
  auto status = CurlDownloadFile(server_.Url("/missing.png"), missing);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().Text(), "unexpected status code 404");
  EXPECT_FALSE(std::filesystem::exists(missing));

  const std::string old = scratch_.Write("old.png", "old icon");
  EXPECT_FALSE(CurlDownloadFile(server_.Url("/gone.png"), old));
  EXPECT_EQ(ReadText(old), "old icon");
}

TEST_F(DownloadFileTest, UnwritableTargetIsTheOpenError) {
  // A folder cannot be opened for writing. The expected text is the sink's, not the write error
  // libcurl reports after the callback returns 0.
  const std::string folder = scratch_.Path().string();
  auto status = CurlDownloadFile(server_.Url("/icon.png"), folder);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().Text(), "open " + folder + ": Is a directory");
}

TEST(DownloadFile, UnreachableServerIsAnError) {
  asio::io_context io;
  // Binds a port the system has free and then releases it, so that a connection there should be
  // refused.
  tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  const auto port = probe.local_endpoint().port();
  probe.close();  // nothing listens there any more
  ScratchFolder scratch;
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/icon.png";
  auto status = CurlDownloadFile(url, scratch.File("icon.png"));
  ASSERT_FALSE(status);
  // Only the start is compared, since the reason after it is libcurl's wording.
  EXPECT_TRUE(status.error().Text().starts_with("Get \"" + url + "\": ")) << status.error().Text();
  EXPECT_FALSE(std::filesystem::exists(scratch.File("icon.png")));
}

}  // namespace
}  // namespace tellora::tray::config
