/*
 * Paints the header bars and routes both ways of opening the menu to one callback: the mouse
 * through HeaderView's own press handler, the keyboard through a button laid over the dots.
 * moreRect is the shared geometry for clicks, hover, the highlight and the button, so these stay
 * aligned when the layout is mirrored. Painting goes in layers, background, title, then dots, and
 * PaintHeaderText opens its own painter, so callers must have ended theirs first.
 */
#include "tray/qt/header_views.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "tray/qt/access/accessible.h"
#include "tray/qt/access/focus_ring.h"
#include "tray/qt/text/text_direction.h"

namespace tellora::tray::qt {

namespace {

constexpr int kMoreWidth = 48;
constexpr int kDotSize = 4;
// From the right edge to a dot's left side: in the 48-pixel strip that leaves 22 pixels on each
// side of a 4-pixel dot.
constexpr int kDotsFromRight = 26;
// From one dot's top to the next, which leaves a gap of 3 pixels.
constexpr int kDotStep = 7;
constexpr int kDotCount = 3;
constexpr int kTitleMargin = 6;  // above and below the title, at the least
// Centred, the title keeps clear of the close cross at one end and the dots at the other.
constexpr int kTextInset = 2 * kMoreWidth;
constexpr int kMenuRingInset = 6;

// The keyboard's and the screen reader's way to the "more" dots, laid over them. The header
// still takes the clicks and draws the dots; this draws only its focus ring, in white, which
// shows on the blue.
class HeaderMenuButton : public QAbstractButton {
 public:
  explicit HeaderMenuButton(QWidget* parent) : QAbstractButton(parent) {
    // Clicks fall through to the header below, which reports the exact point clicked.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    TakeKeyboardFocus(*this);
    setAccessibleName(QCoreApplication::translate("History", "Menu"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!HasKeyboardFocus(*this)) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(kMenuRingInset, kMenuRingInset, -kMenuRingInset, -kMenuRingInset),
        4, 4);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (IsPressKey(*event)) {
      // click() emits the same signal an assistive press does; returning keeps the base class from
      // handling the key a second time.
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }
};

}  // namespace

int HeaderHeight(const QFont& font) {
  // A font 30 pixels high needs 42, so the header stays at 48; one 40 pixels high gives 52.
  return std::max(kHeaderHeight, QFontMetrics(font).height() + 2 * kTitleMargin);
}

void PaintHeaderText(QWidget& widget, const QRect& bounds, const QFont& font, const QString& text) {
  QPainter painter(&widget);
  const QFontMetrics metrics(font);
  // A header 300 wide leaves 204 for the title; one narrower than 96 leaves 0, never a negative
  // width.
  const int room = std::max(0, bounds.width() - kTextInset);
  const QString shown = metrics.elidedText(text, Qt::ElideRight, room);
  const int width = std::min(room, metrics.horizontalAdvance(shown));
  const int height = std::min(bounds.height(), metrics.height());
  const QRect box(bounds.x() + (bounds.width() - width) / 2,
                  bounds.y() + (bounds.height() - height) / 2, width, height);
  painter.setFont(font);
  painter.setPen(Qt::white);
  // The direction comes from the full title, not from the shortened text.
  painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine | TextDirectionFlag(text), shown);
}

HeaderView::HeaderView(const QFont& font, std::function<void(QPoint)> onMore, QWidget* parent)
    : QWidget(parent), font_(font), onMore_(std::move(onMore)) {
  setMouseTracking(true);  // hover feedback over the "more" square without a button held
  SetAccessibleRole(*this, QAccessible::Heading);
  auto* button = new HeaderMenuButton(this);
  QObject::connect(button, &QAbstractButton::clicked, this, [this] {
    // A key press has no mouse position, so the callback gets the centre of the strip. It may be
    // empty, in which case nothing happens.
    if (onMore_) onMore_(mapToGlobal(moreRect().center()));
  });
  menuButton_ = button;
}

void HeaderView::setText(const QString& text) {
  text_ = text;
  setAccessibleName(text);
  update();
}

void HeaderView::resizeEvent(QResizeEvent* event) {
  // No layout manages the button, so it has to follow the strip by hand at each resize.
  menuButton_->setGeometry(moreRect());
  QWidget::resizeEvent(event);
}

// The dots sit at the trailing end: the right, or the left in a language written right to left.
QRect HeaderView::moreRect() const {
  // The rectangle is given for left to right and mirrored when needed: in a header 300 wide it
  // starts at 252, or at 0 when mirrored.
  return QStyle::visualRect(layoutDirection(), rect(),
                            QRect(width() - kMoreWidth, 0, kMoreWidth, height()));
}

void HeaderView::paintEvent(QPaintEvent*) {
  {
    // The inner block ends this painter before PaintHeaderText starts another, since a widget
    // takes only one active painter at a time.
    QPainter painter(this);
    painter.fillRect(rect(), kHeaderColor);
    if (hover_) painter.fillRect(moreRect(), kHeaderHoverColor);
  }
  PaintHeaderText(*this, rect(), font_, text_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  // Three dots span 2 * 7 + 4 = 18 pixels, so in a header 48 high the first starts at 15.
  const int dotsHeight = (kDotCount - 1) * kDotStep + kDotSize;
  const int firstTop = (height() - dotsHeight) / 2;
  for (int dot = 0; dot < kDotCount; ++dot) {
    painter.drawEllipse(QStyle::visualRect(
        layoutDirection(), rect(),
        QRect(width() - kDotsFromRight, firstTop + dot * kDotStep, kDotSize, kDotSize)));
  }
}

void HeaderView::mousePressEvent(QMouseEvent* event) {
  // Acts on the press, not the release. Without a callback the event goes to the base class like
  // any other press.
  if (moreRect().contains(event->position().toPoint()) && onMore_) {
    onMore_(event->globalPosition().toPoint());
    return;
  }
  QWidget::mousePressEvent(event);
}

void HeaderView::mouseMoveEvent(QMouseEvent* event) {
  SetHover(moreRect().contains(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

void HeaderView::leaveEvent(QEvent* event) {
  // No move event arrives once the pointer is outside, so the highlight would otherwise stay.
  SetHover(false);
  QWidget::leaveEvent(event);
}

void HeaderView::SetHover(bool hover) {
  // Moves arrive in quick succession; only a real change is worth a repaint.
  if (hover == hover_) return;
  hover_ = hover;
  update();
}

TicketHeaderView::TicketHeaderView(const QFont& font, QWidget* parent)
    : QWidget(parent),
      font_(font),
      text_(QCoreApplication::translate("Ticket", "Create a Ticket")) {
  SetAccessibleRole(*this, QAccessible::Heading);
  setAccessibleName(text_);
}

void TicketHeaderView::setText(const QString& text) {
  text_ = text;
  setAccessibleName(text);
  update();
}

void TicketHeaderView::paintEvent(QPaintEvent*) {
  {
    // Scoped for the same reason as in HeaderView: the title needs a painter of its own.
    QPainter painter(this);
    painter.fillRect(rect(), kHeaderColor);
  }
  PaintHeaderText(*this, rect(), font_, text_);
}

}  // namespace tellora::tray::qt
