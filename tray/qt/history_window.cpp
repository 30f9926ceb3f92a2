#include "tray/qt/history_window.h"

#include <QPalette>
#include <QToolButton>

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
  close->setStyleSheet(
      QStringLiteral("QToolButton { color: white; border: none; font-size: 20px; }"
                     "QToolButton:hover { background: rgb(40, 130, 214); }"));
  close->setGeometry(kCloseInset, (kHeaderHeight - kCloseSize) / 2, kCloseSize, kCloseSize);
  QObject::connect(close, &QToolButton::clicked, window, &QWidget::close);
  return close;
}

}  // namespace

HistoryWindow::HistoryWindow(QSize size, const HistoryFonts& fonts,
                             std::function<void(QPoint)> onMore)
    : HidingWindow(WindowKind::kPanel) {
  setFixedSize(size);
  header_ = new HeaderView(fonts.header, std::move(onMore), this);
  header_->setGeometry(0, 0, size.width(), kHeaderHeight);
  MakeCloseButton(header_, this);

  scroller_ = new QScrollArea(this);
  scroller_->setGeometry(0, kHeaderHeight, size.width(), size.height() - kHeaderHeight);
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller_->setWidgetResizable(true);
  rows_ = new HistoryRows(fonts.text, fonts.date);
  scroller_->setWidget(rows_);
  scroller_->viewport()->setAutoFillBackground(true);
  QPalette white = scroller_->viewport()->palette();
  white.setColor(QPalette::Window, Qt::white);
  scroller_->viewport()->setPalette(white);
  rows_->setAutoFillBackground(true);
  rows_->setPalette(white);
}

void HistoryWindow::SetTitle(const QString& title) {
  header_->setText(title);
  setWindowTitle(title);
}

}  // namespace tellora::tray::qt
