// A WindowLayer for tests: every operation is a gmock method, so a test states
// which native calls it expects and what they answer.
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "tray/window/window_layer.h"

namespace tellora::tray::window {

// Stands in for the native layer without a window, event loop or main-thread hop: a call runs the
// action the test set on the calling thread, and no WindowEvents call happens unless such an
// action makes it. translate is not mocked, so it keeps the base behaviour and returns its source
// text unchanged.
class MockWindowLayer : public WindowLayer {
 public:
  // Returns as soon as its action does; a test that needs mainwindow_ready must call it through
  // settings.events.
  MOCK_METHOD(Status, run, (const RunSettings& settings), (override));
  MOCK_METHOD(void, quit, (), (override));
  MOCK_METHOD(void, setHiddenMode, (bool hidden), (override));
  MOCK_METHOD(void, setIcon, (std::string imageBytes, bool isTemplate), (override));
  MOCK_METHOD(void, setTooltip, (std::string text), (override));
  MOCK_METHOD(void, setHeldCount, (int count), (override));
  MOCK_METHOD(void, setTitle, (std::string text), (override));
  MOCK_METHOD(void, remove_all_items, (), (override));
  MOCK_METHOD(void, add_separator, (NativeHandle menu), (override));
  MOCK_METHOD(void, addMenuItem, (NativeHandle menu, std::string title, std::int32_t id),
              (override));
  // Without an action this answers a null handle, which as a menu argument means the status menu
  // itself, so give each submenu its own non-null handle to tell nested entries from top-level
  // ones.
  MOCK_METHOD(NativeHandle, addMenu, (NativeHandle menu, std::string title), (override));
  MOCK_METHOD(void, clearMessageTable, (), (override));
  MOCK_METHOD(void, addHeader, (std::string text, bool showSeparator), (override));
  // HistoryMessage has no operator==, so match it by its fields.
  MOCK_METHOD(void, addMessage, (HistoryMessage message), (override));
  MOCK_METHOD(void, noMessages, (NativeHandle icon), (override));
  MOCK_METHOD(void, showMessageWindow, (PopupMessage message), (override));
  MOCK_METHOD(void, showNotificationWindow, (PopupMessage message), (override));
  MOCK_METHOD(void, createTicket, (), (override));
  MOCK_METHOD(void, showTextWindow, (std::string caption, std::string title, std::string text),
              (override));
  MOCK_METHOD(void, initListWindow, (), (override));
  MOCK_METHOD(void, showListWindow, (ListWindowContent content), (override));
  MOCK_METHOD(void, postNotification,
              (std::string title, std::string subtitle, std::string message), (override));
  MOCK_METHOD(void, setClipboardText, (std::string text), (override));
  // The default answer is null, the same as for a family that is not installed.
  MOCK_METHOD(NativeHandle, createFont, (int size, std::string family, bool bold), (override));
  MOCK_METHOD(Result<NativeHandle>, createFontFromData, (std::string fontBytes, int size),
              (override));
  MOCK_METHOD(Result<NativeHandle>, buildImage, (std::string imageBytes), (override));
};

}  // namespace tellora::tray::window
