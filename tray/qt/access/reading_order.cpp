#include "tray/qt/access/reading_order.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <algorithm>

namespace tellora::tray::qt {
namespace {

struct Placed {
  QWidget* widget;
  QRect rect;  // in the window's coordinates
};

// Visible counts as shown once the window is: the order is also asked for just before.
bool TakesTab(const QWidget& widget, const QWidget& window) {
  return (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget.isVisibleTo(&window) &&
         widget.isEnabled() && widget.focusProxy() == nullptr;
}

// The label under `root` whose buddy `control` is, if any.
QLabel* LabelOf(const QWidget& root, const QWidget& control) {
  for (QLabel* label : root.findChildren<QLabel*>()) {
    if (label->buddy() == &control) return label;
  }
  return nullptr;
}

// Below a field, the frame drawn around it.
constexpr int kFrameRoom = 12;

// Scrolls `control` into sight in `scroller`, and with it the label that names it (a field
// is no use without) when the two fit together.
void ShowInScroller(QScrollArea& scroller, QWidget& control) {
  scroller.ensureWidgetVisible(&control);
  const QWidget* content = scroller.widget();
  const QLabel* label = content != nullptr ? LabelOf(*content, control) : nullptr;
  if (label == nullptr) return;
  const QRect both = QRect(control.mapTo(content, QPoint(0, 0)), control.size()) |
                     QRect(label->mapTo(content, QPoint(0, 0)), label->size());
  if (both.height() + kFrameRoom > scroller.viewport()->height()) return;
  scroller.ensureVisible(both.center().x(), both.bottom(), 0, kFrameRoom);
  scroller.ensureVisible(both.center().x(), both.top(), 0, 1);
}

}  // namespace

std::vector<QWidget*> ControlsInReadingOrder(const QWidget& window) {
  std::vector<Placed> placed;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (widget->window() != &window || !TakesTab(*widget, window)) continue;
    placed.push_back({widget, QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size())});
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.rect.top() < b.rect.top(); });
  // Lines: a control joins the line above when its middle lies within the line's height.
  std::vector<std::vector<Placed>> lines;
  int lineBottom = 0;
  for (const Placed& p : placed) {
    if (lines.empty() || p.rect.center().y() > lineBottom) {
      lines.emplace_back();
      lineBottom = p.rect.bottom();
    } else {
      lineBottom = std::max(lineBottom, p.rect.bottom());
    }
    lines.back().push_back(p);
  }
  const bool rightToLeft = window.layoutDirection() == Qt::RightToLeft;
  std::vector<QWidget*> order;
  for (auto& line : lines) {
    std::stable_sort(line.begin(), line.end(), [rightToLeft](const Placed& a, const Placed& b) {
      return rightToLeft ? a.rect.right() > b.rect.right() : a.rect.left() < b.rect.left();
    });
    for (const Placed& p : line) order.push_back(p.widget);
  }
  return order;
}

bool FocusNextInReadingOrder(const QWidget& window, bool next) {
  const std::vector<QWidget*> order = ControlsInReadingOrder(window);
  if (order.empty()) return false;
  const auto count = static_cast<std::ptrdiff_t>(order.size());
  const auto focused = std::find(order.begin(), order.end(), QApplication::focusWidget());
  std::ptrdiff_t index = next ? 0 : count - 1;
  if (focused != order.end()) {
    index = ((focused - order.begin()) + (next ? 1 : -1) + count) % count;
  }
  QWidget* target = order[static_cast<std::size_t>(index)];
  target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // A control scrolled out of sight comes into view, wherever the focus came from.
  for (QWidget* up = target->parentWidget(); up != nullptr && up != &window;
       up = up->parentWidget()) {
    if (auto* scroller = qobject_cast<QScrollArea*>(up)) ShowInScroller(*scroller, *target);
  }
  return true;
}

void PrepareFirstFocus(const QWidget& window) {
  const std::vector<QWidget*> order = ControlsInReadingOrder(window);
  QWidget* current = window.focusWidget();
  if (current != nullptr && std::find(order.begin(), order.end(), current) != order.end()) return;
  if (!order.empty()) order.front()->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace tellora::tray::qt
