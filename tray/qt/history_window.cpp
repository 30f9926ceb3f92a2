#include "tray/qt/history_window.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "tray/qt/access/focus_ring.h"

namespace tellora::tray::qt {

namespace {

// Where a titled window has its close button: near the header's leading end (the left, or the
// right in a language written right to left).
constexpr int kCloseInset = 10;
constexpr int kCloseSize = 28;
// The cross is drawn a little smaller than the title: 20 pixels beside the usual 21.
constexpr int kCrossPixels = 20;
constexpr int kUsualTitlePixels = 21;

QToolButton* MakeCloseButton(QWidget* header, const QFont& headerFont, QWidget* window) {
  auto* close = new QToolButton(header);
  close->setText(QStringLiteral("\u00d7"));
  close->setAutoRaise(true);
  close->setCursor(Qt::PointingHandCursor);
  close->setAccessibleName(QCoreApplication::translate("History", "Close"));
  TakeKeyboardFocus(*close);
  // The cross grows with the title when the desktop asks for larger text.
  const int crossPixels =
      std::max(kCrossPixels, QFontInfo(headerFont).pixelSize() * kCrossPixels / kUsualTitlePixels);
  // The focus ring in white: the blue one would not show on the blue header.
  close->setStyleSheet(
      QStringLiteral(
          "QToolButton { color: white; border: none; font-size: %1px; }"
          "QToolButton:hover { background: rgb(40, 130, 214); }"
          "QToolButton[keyboardFocus=\"true\"] { border: 2px solid white; border-radius: 4px; }")
          .arg(crossPixels));
  QFont crossFont = close->font();
  crossFont.setPixelSize(crossPixels);
  const int size = std::max(kCloseSize, QFontMetrics(crossFont).height());
  close->setGeometry(
      QStyle::visualRect(header->layoutDirection(), header->rect(),
                         QRect(kCloseInset, (header->height() - size) / 2, size, size)));
  QObject::connect(close, &QToolButton::clicked, window, &QWidget::close);
  return close;
}

}  // namespace

HistoryWindow::HistoryWindow(QSize size, const QFont& headerFont, const HistoryStyle& style,
                             ReplyCallback onReply, std::function<void(QPoint)> onMore)
    : HidingWindow(WindowKind::kPanel) {
  setFixedSize(size);
  const int headerHeight = HeaderHeight(headerFont);
  header_ = new HeaderView(headerFont, std::move(onMore), this);
  header_->setGeometry(0, 0, size.width(), headerHeight);
  MakeCloseButton(header_, headerFont, this);

  const QSize listArea(size.width(), size.height() - headerHeight);
  table_ = new MessageTable(listArea, style, std::move(onReply), this);
  table_->setGeometry(QRect(QPoint(0, headerHeight), listArea));
}

void HistoryWindow::SetTitle(const QString& title) {
  header_->setText(title);
  setWindowTitle(title);
}

}  // namespace tellora::tray::qt
