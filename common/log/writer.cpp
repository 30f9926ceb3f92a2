/*
 * Holds the writers that need no log file: the standard streams, one that drops entries, and a
 * wrapper that hides Close from the writer inside. None of them keeps state of its own that
 * changes after construction.
 */
#include "common/log/writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tellora::log {

namespace {

class KeptOpen final : public Writer {
 public:
  // Shares ownership, so the inner writer lives at least as long as the wrapper.
  explicit KeptOpen(std::shared_ptr<Writer> inner) : inner_(std::move(inner)) {}
  Status Write(std::string_view entry) override { return inner_->Write(entry); }
  Status Close() override { return {}; }
  Status Sync() override { return inner_->Sync(); }

 private:
  std::shared_ptr<Writer> inner_;
};

class StreamWriter final : public Writer {
 public:
  explicit StreamWriter(int fd) : fd_(fd) {}

  Status Write(std::string_view entry) override {
    // write may take only part of an entry, and a signal may interrupt it before it takes
    // anything; the loop sends what is left.
    while (!entry.empty()) {
      const ssize_t n = ::write(fd_, entry.data(), entry.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Fail(std::strerror(errno));
      entry.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
  }
  Status Close() override { return {}; }

 private:
  int fd_;
};

class Discard final : public Writer {
 public:
  Status Write(std::string_view) override { return {}; }
  Status Close() override { return {}; }
};

}  // namespace

std::shared_ptr<Writer> KeepOpen(std::shared_ptr<Writer> writer) {
  return std::make_shared<KeptOpen>(std::move(writer));
}

std::shared_ptr<Writer> StdoutWriter() { return std::make_shared<StreamWriter>(STDOUT_FILENO); }

std::shared_ptr<Writer> StderrWriter() { return std::make_shared<StreamWriter>(STDERR_FILENO); }

std::shared_ptr<Writer> DiscardWriter() { return std::make_shared<Discard>(); }

}  // namespace tellora::log
