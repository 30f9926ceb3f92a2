/*
 * Runs one blocking libcurl transfer per call and streams the body to disk as it arrives. libcurl
 * hands each piece to OnBody, which passes it to the FileSink only if the current answer is a 200;
 * the sink opens its file at the first such piece. The sink keeps its own error, because libcurl
 * would report only that the callback failed.
 */
#include "tray/config/download_curl.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#include "common/format/format.h"
#include "common/system/unique_fd.h"

namespace tellora::tray::config {

namespace {

// Callers may be on different threads, and the global set-up must have finished before any of them
// makes a handle.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// Gives the code of the latest answer received, so during a redirect it is the redirect's own
// code, not the final one.
long StatusCode(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

// The target file, opened only once a 200 answer is known, so that no other answer
// creates or truncates it.
class FileSink {
 public:
  explicit FileSink(std::string fileName) : fileName_(std::move(fileName)) {}
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Called for each piece of the body, so an open file is left as it is; opening again would
  // truncate what was already written.
  bool Open() {
    if (fd_.Valid()) return true;
    fd_.Reset(::open(fileName_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd_.Valid()) Remember("open");
    return fd_.Valid();
  }

  bool Write(const char* data, std::size_t size) {
    if (!Open()) return false;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped, and a call
    // interrupted by a signal is repeated.
    while (size > 0) {
      const ssize_t written = ::write(fd_.Get(), data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) {
        Remember("write");
        return false;
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }

  const std::optional<Error>& Failure() const { return failure_; }

 private:
  void Remember(const char* operation) {
    // Copied first, because building the message may change errno.
    const int error = errno;
    failure_ = Error(std::string(operation) + " " + fileName_ + ": " + std::strerror(error));
  }

  std::string fileName_;
  sys::UniqueFd fd_;
  std::optional<Error> failure_;
};

// Bundles what OnBody needs, as libcurl passes it a single pointer. Both members are borrowed and
// must outlive curl_easy_perform.
struct Transfer {
  CURL* curl;
  FileSink* sink;
};

// Bodies of redirects and of failed answers are dropped; returning less than was
// handed in makes libcurl abort the transfer.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (StatusCode(transfer->curl) != 200) return bytes;
  return transfer->sink->Write(data, bytes) ? bytes : 0;
}

void SetOptions(CURL* curl, const std::string& url, Transfer& transfer, char* errorBuffer) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
#if LIBCURL_VERSION_NUM >= 0x075500
  // The first request and its redirects have separate protocol lists, so both are set.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#endif
  // Keeps libcurl from using signals for timeouts, which does not suit a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Limits only the connection phase, in seconds; the transfer itself may take as long as it
  // needs.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "tellora-tray");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
}

}  // namespace

Status CurlDownloadFile(const std::string& url, const std::string& fileName) {
  InitCurlOnce();
  std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
  if (!curl) return Fail("Get \"" + url + "\": cannot start an HTTP client");

  FileSink sink(fileName);
  Transfer transfer{curl.get(), &sink};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  SetOptions(curl.get(), url, transfer, errorBuffer);

  const CURLcode result = curl_easy_perform(curl.get());
  // Comes before libcurl's result: a failed open or write makes OnBody return 0, and libcurl then
  // reports a general write error that would hide the real cause.
  if (sink.Failure()) return Fail(*sink.Failure());
  if (result != CURLE_OK) {
    // The buffer starts zeroed, so an empty one means libcurl left no detail and the code's
    // general text is used.
    const char* reason = errorBuffer[0] != '\0' ? errorBuffer : curl_easy_strerror(result);
    return Fail("Get \"" + url + "\": " + reason);
  }
  // To libcurl a 404 is a completed transfer, so the status needs its own check.
  const long status = StatusCode(curl.get());
  if (status != 200) return Fail(fmt::Sprintf("unexpected status code %v", status));
  // An empty body never reached OnBody; the file is still made.
  if (!sink.Open()) return Fail(*sink.Failure());
  return {};
}

}  // namespace tellora::tray::config
