#include "tray/qt/main_thread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <condition_variable>

namespace tellora::tray::qt {

namespace {

// The waiting caller's side of one queued call.
class Completion {
 public:
  void Finish(bool ran) {
    {
      std::lock_guard lock(mu_);
      if (finished_) return;
      finished_ = true;
      ran_ = ran;
    }
    done_.notify_all();
  }

  bool Wait() {
    std::unique_lock lock(mu_);
    done_.wait(lock, [this] { return finished_; });
    return ran_;
  }

 private:
  std::mutex mu_;
  std::condition_variable done_;
  bool finished_ = false;  // guarded by mu_
  bool ran_ = false;       // guarded by mu_
};

// Travels inside the queued call: when the event is dropped without running (End
// removes it), destroying the call releases the waiter.
class ReleaseOnDrop {
 public:
  explicit ReleaseOnDrop(std::shared_ptr<Completion> completion)
      : completion_(std::move(completion)) {}
  ~ReleaseOnDrop() { completion_->Finish(false); }
  ReleaseOnDrop(const ReleaseOnDrop&) = delete;
  ReleaseOnDrop& operator=(const ReleaseOnDrop&) = delete;

  void Ran() { completion_->Finish(true); }

 private:
  std::shared_ptr<Completion> completion_;
};

}  // namespace

MainThread::MainThread() : context_(std::make_unique<QObject>()) {}

MainThread::~MainThread() { End(); }

bool MainThread::OnMainThread() const { return QThread::currentThread() == context_->thread(); }

bool MainThread::Run(const std::function<void()>& work) {
  if (OnMainThread()) {
    if (Ended()) return false;
    work();
    return true;
  }
  auto completion = std::make_shared<Completion>();
  {
    std::lock_guard lock(postMu_);
    if (Ended()) return false;
    auto guard = std::make_shared<ReleaseOnDrop>(completion);
    QMetaObject::invokeMethod(
        context_.get(),
        [&work, guard] {
          work();
          guard->Ran();
        },
        Qt::QueuedConnection);
  }
  return completion->Wait();
}

void MainThread::Post(std::function<void()> work) {
  std::lock_guard lock(postMu_);
  if (Ended()) return;
  QMetaObject::invokeMethod(context_.get(), std::move(work), Qt::QueuedConnection);
}

void MainThread::End() {
  {
    std::lock_guard lock(postMu_);
    ended_ = true;
  }
  // Everything queued was queued before the flag turned; dropping it frees its callers.
  QCoreApplication::removePostedEvents(context_.get(), QEvent::MetaCall);
}

}  // namespace tellora::tray::qt
