/*
 * Shows a title and a text in a scroll area whose geometry is worked out anew for each Show. The
 * constructor builds the widgets once; Show fills the labels, measures them with FittingSize, lets
 * TextWindowSizeFor derive the sizes, and fixes labels, document and window to these before it
 * centres and shows the window.
 */
#include "tray/qt/text_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "tray/qt/placement.h"

namespace tellora::tray::qt {

namespace {

// TextWindowSizeFor counts on these two: 20 + 20 beside the labels, 20 + 20 + 20 above, between
// and below. Change them only together with its 40 and 60.
constexpr int kInset = 20;
constexpr int kSpacing = 20;
// Only the size until the first Show fixes another.
constexpr int kMinSize = 200;
constexpr int kMinContent = 160;

QLabel* MakeLabel(const QFont& font, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  return label;
}

// The size the label needs when its lines wrap at the preferred maximum width.
QSize FittingSize(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  const QRect wrapped =
      metrics.boundingRect(QRect(0, 0, kTextLabelMaxWidth, std::numeric_limits<int>::max() / 2),
                           Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label.text());
  const int width = std::min(kTextLabelMaxWidth, wrapped.width());
  // This is -1 when the label has no height for a width; the measured rectangle then stands in.
  const int height = label.heightForWidth(width);
  return QSize(width, height > 0 ? height : wrapped.height());
}

}  // namespace

TextWindow::TextWindow(const QFont& titleFont, const QFont& textFont)
    : HidingWindow(WindowKind::kDialogue) {
  resize(kMinSize, kMinContent);
  document_ = new QWidget();
  auto* stack = new QVBoxLayout(document_);
  stack->setContentsMargins(kInset, kInset, kInset, kInset);
  stack->setSpacing(kSpacing);
  stack->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  title_ = MakeLabel(titleFont, document_);
  text_ = MakeLabel(textFont, document_);
  stack->addWidget(title_, 0, Qt::AlignLeft | Qt::AlignTop);
  stack->addWidget(text_, 0, Qt::AlignLeft | Qt::AlignTop);
  // Takes up spare height: content of 99 in a document held at 160 leaves 61 below the text.
  stack->addStretch();

  scroller_ = new QScrollArea(this);
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The scroll area takes ownership of the document, and needs its layout to be in place by now.
  scroller_->setWidget(document_);
}

TextWindowSize TextWindow::Show(const QString& caption, const QString& title, const QString& text) {
  setWindowTitle(caption);
  title_->setText(title);
  text_->setText(text);
  const QSize titleSize = FittingSize(*title_);
  const QSize textSize = FittingSize(*text_);
  const TextWindowSize size =
      TextWindowSizeFor(titleSize.width(), titleSize.height(), textSize.width(), textSize.height());
  title_->setFixedSize(titleSize);
  text_->setFixedSize(textSize);
  scroller_->setVerticalScrollBarPolicy(size.scrolls ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAlwaysOff);
  document_->setFixedSize(size.width, size.documentHeight());
  const QSize window(size.width, size.windowHeight());
  scroller_->setGeometry(QRect(QPoint(0, 0), window));
  setFixedSize(window);
  move(CentredOrigin(QGuiApplication::primaryScreen()->availableGeometry(), window));
  // A text scrolled down in an earlier Show would otherwise leave the new one partly scrolled.
  scroller_->verticalScrollBar()->setValue(0);
  ShowInFront();
  return size;
}

}  // namespace tellora::tray::qt
