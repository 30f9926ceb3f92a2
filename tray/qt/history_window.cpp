#include "tray/qt/history_window.h"

#include <QToolButton>

#include "tray/qt/access/focus_ring.h"

namespace tellora::tray::qt {

namespace {

// Where a titled window has its close button: near the header's left end.
constexpr int kCloseInset = 10;
constexpr int kCloseSize = 28;

QToolButton* MakeCloseButton(QWidget* header, QWidget* window) {
  auto* close = new QToolButton(header);
  close->setText(QStringLiteral("\u00d7"));
  close->setAutoRaise(true);
  close->setCursor(Qt::PointingHandCursor);
  close->setAccessibleName(QStringLiteral("Close"));
  TakeKeyboardFocus(*close);
  // The focus ring in white: the blue one would not show on the blue header.
  close->setStyleSheet(QStringLiteral(
      "QToolButton { color: white; border: none; font-size: 20px; }"
      "QToolButton:hover { background: rgb(40, 130, 214); }"
      "QToolButton[keyboardFocus=\"true\"] { border: 2px solid white; border-radius: 4px; }"));
  close->setGeometry(kCloseInset, (kHeaderHeight - kCloseSize) / 2, kCloseSize, kCloseSize);
  QObject::connect(close, &QToolButton::clicked, window, &QWidget::close);
  return close;
}

}  // namespace

HistoryWindow::HistoryWindow(QSize size, const QFont& headerFont, const HistoryStyle& style,
                             ReplyCallback onReply, std::function<void(QPoint)> onMore)
    : HidingWindow(WindowKind::kPanel) {
  setFixedSize(size);
  header_ = new HeaderView(headerFont, std::move(onMore), this);
  header_->setGeometry(0, 0, size.width(), kHeaderHeight);
  MakeCloseButton(header_, this);

  const QSize listArea(size.width(), size.height() - kHeaderHeight);
  table_ = new MessageTable(listArea, style, std::move(onReply), this);
  table_->setGeometry(QRect(QPoint(0, kHeaderHeight), listArea));
}

void HistoryWindow::SetTitle(const QString& title) {
  header_->setText(title);
  setWindowTitle(title);
}

}  // namespace tellora::tray::qt
