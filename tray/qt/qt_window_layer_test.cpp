#include "tray/qt/qt_window_layer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "tray/qt/history_window.h"
#include "tray/qt/layer_test_support.h"
#include "tray/qt/message_window.h"
#include "tray/qt/text_window.h"
#include "tray/qt/ticket_window.h"

namespace tellora::tray::qt {
namespace {

using testing::RecordingEvents;
using testing::RunWith;
using testing::Settings;
using testing::TestArgs;

// A deadlock would hang the test run; give up on it after this.
constexpr auto kNoDeadlock = std::chrono::seconds(20);

// Notes, for each action added to the menu, whether it happened on the main thread
// and whether the adding call had already returned.
class ActionAddedProbe : public QObject {
 public:
  explicit ActionAddedProbe(const std::atomic<bool>& returned) : returned_(returned) {}
  std::vector<std::pair<bool, bool>> seen;  // (on main thread, call had returned)

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ActionAdded) {
      seen.emplace_back(QThread::currentThread() == qApp->thread(), returned_.load());
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  const std::atomic<bool>& returned_;
};

TEST(QtWindowLayer, RunBuildsTheWindowsAndReportsReadyFromInsideTheLoop) {
  QtWindowLayer layer(1, TestArgs());
  RecordingEvents events;
  EXPECT_EQ(layer.History(), nullptr);  // nothing is built before run
  int loopLevel = 0;
  RunWith(layer, events, [&] { loopLevel = QThread::currentThread()->loopLevel(); });
  EXPECT_EQ(events.ready, 1);
  EXPECT_GT(loopLevel, 0);
  ASSERT_NE(layer.History(), nullptr);
  EXPECT_EQ(layer.History()->size(), QSize(450, 570));
  EXPECT_EQ(layer.Ticket()->size(), QSize(450, 650));
  EXPECT_NE(layer.Message(), nullptr);
  EXPECT_NE(layer.Text(), nullptr);
  EXPECT_EQ(layer.Menu()->title(), "Contextual Menu");
}

TEST(QtWindowLayer, RunRefusesWithoutEventReceiver) {
  QtWindowLayer layer(1, TestArgs());
  window::RunSettings settings;
  EXPECT_FALSE(layer.run(settings).has_value());
}

TEST(QtWindowLayer, WorkerCallsRunOnTheMainThreadAndReturnAfterTheChange) {
  QtWindowLayer layer(1, TestArgs());
  RecordingEvents events;
  std::atomic<bool> returned{false};
  ActionAddedProbe probe(returned);
  layer.Menu()->installEventFilter(&probe);
  window::NativeHandle submenu;
  std::thread worker;
  events.onReady = [&] {
    worker = std::thread([&] {
      layer.addMenuItem(nullptr, "From a worker", 7);
      returned = true;
      submenu = layer.addMenu(nullptr, "Submenu");
      layer.addMenuItem(submenu, "Nested", 8);
      layer.quit();
    });
  };
  ASSERT_TRUE(layer.run(Settings(events)).has_value());
  worker.join();
  // Both items landed on the main thread; the first before its call returned.
  ASSERT_EQ(probe.seen.size(), 2u);
  EXPECT_EQ(probe.seen[0], std::make_pair(true, false));
  EXPECT_TRUE(probe.seen[1].first);
  ASSERT_EQ(layer.Menu()->actions().size(), 2);
  ASSERT_NE(layer.Menu()->actions()[1]->menu(), nullptr);
  layer.Menu()->actions()[1]->menu()->actions()[0]->trigger();
  layer.Menu()->actions()[0]->trigger();
  EXPECT_EQ(events.menuIds, (std::vector<std::int32_t>{8, 7}));
}

TEST(QtWindowLayer, CallsAfterQuitReturnAtOnceAndChangeNothing) {
  QtWindowLayer layer(1, TestArgs());
  RecordingEvents events;
  layer.quit();
  auto calls = std::async(std::launch::async, [&] {
    layer.setHiddenMode(false);
    layer.addMenuItem(nullptr, "Late", 1);
    window::NativeHandle submenu = layer.addMenu(nullptr, "Late submenu");
    layer.addMenuItem(submenu, "Later", 2);
    layer.showTextWindow("Caption", "Title", "Text");
    layer.showListWindow(window::ListWindowContent{});
    layer.setClipboardText("late");
    EXPECT_NE(submenu, nullptr);  // a handle to no menu, never the status menu
    EXPECT_EQ(layer.createFont(14, "DejaVu Sans", false), nullptr);
    EXPECT_FALSE(layer.createFontFromData("font", 14).has_value());
    EXPECT_FALSE(layer.buildImage("image").has_value());
  });
  ASSERT_EQ(calls.wait_for(kNoDeadlock), std::future_status::ready);
  layer.addMenuItem(nullptr, "Late on the main thread", 3);
  EXPECT_TRUE(layer.Menu()->actions().isEmpty());
  EXPECT_EQ(layer.TrayIcon(), nullptr);
  // Run after quit returns at once without launching.
  EXPECT_TRUE(layer.run(Settings(events)).has_value());
  EXPECT_EQ(events.ready, 0);
}

TEST(QtWindowLayer, QuitReleasesAWorkerWaitingForTheMainThread) {
  QtWindowLayer layer(1, TestArgs());
  RecordingEvents events;
  std::future<void> worker;
  events.onReady = [&] {
    std::atomic<bool> started{false};
    worker = std::async(std::launch::async, [&] {
      started = true;
      layer.addMenuItem(nullptr, "Waiting", 1);
    });
    while (!started) std::this_thread::yield();
    // The main thread is busy here, so the worker's call waits in the queue...
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    layer.quit();  // ...and is dropped, not run, when the layer quits.
  };
  ASSERT_TRUE(layer.run(Settings(events)).has_value());
  ASSERT_EQ(worker.wait_for(kNoDeadlock), std::future_status::ready);
  QCoreApplication::processEvents();
  EXPECT_TRUE(layer.Menu()->actions().isEmpty());
}

TEST(QtWindowLayer, MainThreadCallsRunAtOnce) {
  QtWindowLayer layer(1, TestArgs());
  layer.addMenuItem(nullptr, "Direct", 1);
  window::NativeHandle font = layer.createFont(14, "No Such Family Anywhere", false);
  EXPECT_EQ(layer.Menu()->actions().size(), 1);
  EXPECT_EQ(font, nullptr);
}

}  // namespace
}  // namespace tellora::tray::qt
