// Test support: a plain widget standing in for the pop-up window, a view inside it, and a
// record of what the view reported to the core.
#pragma once

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tray/qt/popup/popup_style.h"

namespace tellora::tray::qt::testing {

struct Reported {
  std::vector<std::string> read;
  std::vector<std::pair<std::string, std::string>> replies;
  std::vector<std::pair<std::string, std::string>> warningReplies;
};

inline PopupStyle MakeStyle(int width) {
  PopupStyle style;
  style.width = width;
  style.titleFont = QFont(QApplication::font().family(), 14, QFont::Bold);
  style.titleColor = colorFromInteger(0x336699);
  style.textFont = QFont(QApplication::font().family(), 11);
  style.linkFont = QFont(QApplication::font().family(), 10);
  style.replyFont = QFont(QApplication::font().family(), 11);
  return style;
}

inline PopupCallbacks Recorder(Reported& reported) {
  PopupCallbacks callbacks;
  callbacks.read = [&reported](std::string id) { reported.read.push_back(std::move(id)); };
  callbacks.reply = [&reported](std::string id, std::string text) {
    reported.replies.emplace_back(std::move(id), std::move(text));
  };
  callbacks.warningReply = [&reported](std::string id, std::string text) {
    reported.warningReplies.emplace_back(std::move(id), std::move(text));
  };
  return callbacks;
}

inline QImage SolidImage(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::darkCyan);
  return image;
}

// A window holding one view, sized to it as the real pop-up is.
template <typename View>
struct Host {
  explicit Host(int width, bool withWindow = true) : Host(MakeStyle(width), withWindow) {}
  explicit Host(const PopupStyle& style, bool withWindow = true) {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view = new View(withWindow ? window.get() : nullptr, style, Recorder(reported));
    layout->addWidget(view);
  }
  void Show() {
    window->show();
    Fit();
  }
  void Fit() {
    window->setFixedSize(view->fittingSize());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
  // The centre of `widget` in window coordinates.
  QPoint CentreOf(const QWidget* widget) const {
    return widget->mapTo(window.get(), widget->rect().center());
  }
  // Whether `widget` lies wholly inside the view.
  bool InsideView(const QWidget* widget) const {
    const QRect r(widget->mapTo(view, QPoint(0, 0)), widget->size());
    return view->rect().contains(r);
  }

  Reported reported;
  std::unique_ptr<QWidget> window;
  View* view = nullptr;
};

}  // namespace tellora::tray::qt::testing
