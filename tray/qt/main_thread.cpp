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

// One piece of work on its way to the main thread. Once posted it belongs to Qt, which
// deletes it on the main thread after delivery, or where End drops it; the poster never
// touches it again, so its lifetime needs no synchronisation Qt keeps to itself.
class WorkEvent : public QEvent {
 public:
  static Type Kind() {
    static const auto kind = static_cast<Type>(registerEventType());
    return kind;
  }

  WorkEvent(std::function<void()> work, std::shared_ptr<Completion> completion)
      : QEvent(Kind()), work_(std::move(work)), completion_(std::move(completion)) {}
  // Dropped without running: the waiter, if any, is released all the same.
  ~WorkEvent() override {
    if (completion_) completion_->Finish(false);
  }
  WorkEvent(const WorkEvent&) = delete;
  WorkEvent& operator=(const WorkEvent&) = delete;

  void Run() {
    work_();
    if (completion_) completion_->Finish(true);
  }

 private:
  std::function<void()> work_;
  std::shared_ptr<Completion> completion_;  // null when nobody waits
};

class WorkReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() != WorkEvent::Kind()) return QObject::event(event);
    static_cast<WorkEvent*>(event)->Run();
    return true;
  }
};

}  // namespace

MainThread::MainThread() : context_(std::make_unique<WorkReceiver>()) {}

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
    // The caller waits until the work has run or been dropped, so a reference will do.
    QCoreApplication::postEvent(context_.get(), new WorkEvent([&work] { work(); }, completion));
  }
  return completion->Wait();
}

void MainThread::Post(std::function<void()> work) {
  std::lock_guard lock(postMu_);
  if (Ended()) return;
  QCoreApplication::postEvent(context_.get(), new WorkEvent(std::move(work), nullptr));
}

void MainThread::End() {
  {
    std::lock_guard lock(postMu_);
    ended_ = true;
  }
  // Everything queued was queued before the flag turned; dropping it frees its callers.
  QCoreApplication::removePostedEvents(context_.get(), WorkEvent::Kind());
}

}  // namespace tellora::tray::qt
