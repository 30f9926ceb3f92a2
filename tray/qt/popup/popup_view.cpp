#include "tray/qt/popup/popup_view.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "tray/qt/popup/first_line.h"
#include "tray/qt/reply/pointer.h"
#include "tray/qt/reply/reply_colors.h"

namespace tellora::tray::qt {
namespace {

constexpr int kSidePadding = 15;  // before column 0 and after column 2
constexpr int kColumnSpacing = 16;
constexpr int kIconSize = 78;     // column 0's width and the icon's height
constexpr int kStackSpacing = 8;  // between the grid and what is stacked below it

}  // namespace

PopupView::PopupView(QWidget* window, const PopupStyle& style, PopupCallbacks callbacks,
                     const Layout& layout, QWidget* parent)
    : QWidget(parent),
      window_(window),
      style_(style),
      callbacks_(std::move(callbacks)),
      allowance_(layout.allowance) {
  if (style_.width > 0) setFixedWidth(style_.width);
  stack_ = new QVBoxLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->setSpacing(kStackSpacing);
  auto* gridView = new QWidget;
  grid_ = new QGridLayout(gridView);
  grid_->setContentsMargins(kSidePadding, layout.topPadding, kSidePadding, kReplyBottomGap);
  grid_->setHorizontalSpacing(kColumnSpacing);
  grid_->setVerticalSpacing(0);
  grid_->setColumnMinimumWidth(0, kIconSize);
  grid_->setColumnStretch(1, 1);
  // When the icon is taller than the rows beside it, the reply row takes the difference,
  // so that the reply area stays right below the text.
  grid_->setRowStretch(kReplyRow, 1);
  stack_->addWidget(gridView);

  iconView_ = new IconView;
  iconView_->setFixedSize(kIconSize, kIconSize);
  grid_->addWidget(iconView_, kTitleRow, 0, kReplyRow - kTitleRow + 1, 1,
                   Qt::AlignHCenter | Qt::AlignTop);

  titleField_ = new QLabel;
  titleField_->setTextFormat(Qt::PlainText);
  titleField_->setTextInteractionFlags(Qt::NoTextInteraction);
  titleField_->setWordWrap(true);
  titleField_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  titleField_->setContentsMargins(0, layout.titleGap, 0, layout.titleGap);
  titleField_->setFont(style_.titleFont);
  SetTextColor(titleField_, style_.titleColor);
  grid_->addWidget(titleField_, kTitleRow, 1);

  textField_ = new CollapsibleText;
  textField_->setFont(style_.textFont);
  textScroller_ = new TextScroller(textField_);
  // No horizontal alignment: the text takes its column's whole width. Aligned, the label
  // would keep the width of the text shown before and cut the next text to it.
  grid_->addWidget(textScroller_, kTextRow, 1, Qt::AlignTop);
  textField_->installEventFilter(this);

  moreField_ = new LinkField(kPopupLinkColor);
  moreField_->setFont(style_.linkFont);
  moreField_->setText(QCoreApplication::translate("Popup", "more"));
  moreField_->SetAction([this] { moreAction(); });
  grid_->addWidget(moreField_, kTextRow, 2, Qt::AlignLeft | Qt::AlignTop);
  grid_->setColumnMinimumWidth(2, moreField_->sizeHint().width());

  textGap_ = new QSpacerItem(0, layout.textGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
  grid_->addItem(textGap_, kTextGapRow, 1);
  checkWidth();
}

void PopupView::setIcon(const QImage& icon) {
  iconView_->setImage(icon);
  checkWidth();
}

void PopupView::setTitle(const QString& title) {
  titleField_->setText(title);
  notifyRelayout();
}

void PopupView::setText(const QString& text) {
  text_ = text;
  collapsedText_ = firstLine(text);
  grid_->setColumnMinimumWidth(2, moreField_->sizeHint().width());
  textScroller_->setHeightLimit(0);
  textField_->showCollapsed(collapsedText_);
  checkWidth();
  notifyRelayout();
}

void PopupView::moreAction() {
  moreField_->hide();
  grid_->setColumnMinimumWidth(2, ExpandedLinkColumn());
  textField_->showExpanded(text_);
  textScroller_->scrollToTop();
  notifyRelayout();
}

int PopupView::ExpandedLinkColumn() const {
  const double scale = std::max(1.0, style_.textScale);
  return static_cast<int>(std::lround(moreField_->sizeHint().width() / scale));
}

bool PopupView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == textField_ && event->type() == QEvent::Resize) checkWidth();
  return QWidget::eventFilter(watched, event);
}

void PopupView::checkWidth() {
  if (style_.width <= 0) return;
  MoreLinkMeasure measure;
  measure.columnWidth = textField_->contentsRect().width();
  measure.lineWidth = QFontMetricsF(style_.textFont).horizontalAdvance(collapsedText_);
  measure.allowance = allowance_;
  measure.cut = textField_->cut();
  measure.wholeText = collapsedText_.size() == text_.size();
  // Expanded, the whole text shows and "more" stays hidden until the next text.
  if (!textField_->expanded()) moreField_->setHidden(moreLinkHidden(measure));
}

QSize PopupView::fittingSize(int maxHeight) {
  const QSize size = Measure();
  if (style_.width <= 0) return size;
  // The text's row is what scrolling changes: the view's height without a limit is the
  // measured one with the text's whole height in place of its limited one. The grid lays its
  // widgets out now: a hidden view's resize waits until it is shown.
  grid_->setGeometry(grid_->parentWidget()->rect());
  const int column = textScroller_->width();
  const int whole = textScroller_->textHeightForWidth(column);
  const int wholeView = size.height() - textScroller_->heightForWidth(column) + whole;
  int limit = 0;
  if (maxHeight > 0 && wholeView > maxHeight && textField_->expanded()) {
    // Whole lines, so that none shows cut before the text is scrolled.
    const int line = textField_->fontMetrics().lineSpacing();
    limit = std::max(line, (whole - (wholeView - maxHeight)) / line * line);
  }
  if (limit == textScroller_->heightLimit()) return size;
  textScroller_->setHeightLimit(limit);
  return Measure();
}

QSize PopupView::Measure() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // Layouts cache what their items measured, and a reply row built while the pop-up is
  // hidden does not clear those caches: measure every widget afresh.
  for (QWidget* child : findChildren<QWidget*>()) child->updateGeometry();
  layout()->activate();
  if (style_.width <= 0) return sizeHint();
  return {style_.width, heightForWidth(style_.width)};
}

void PopupView::placeTopRight(QWidget* widget) {
  grid_->addWidget(widget, kTitleRow, 2, Qt::AlignRight | Qt::AlignTop);
}

void PopupView::setTextGap(int gap) {
  textGap_->changeSize(0, gap, QSizePolicy::Minimum, QSizePolicy::Fixed);
  grid_->invalidate();
}

void PopupView::setBottomGap(int gap) {
  QMargins margins = grid_->contentsMargins();
  margins.setBottom(gap);
  grid_->setContentsMargins(margins);
}

int PopupView::replyCellWidth() const {
  return style_.width - 2 * kSidePadding - kIconSize - kColumnSpacing;
}

void PopupView::notifyRelayout() const {
  if (callbacks_.relayout) callbacks_.relayout();
}

bool PopupView::hits(const QWidget* widget, const QPoint& windowPoint) {
  return ContainsWindowPoint(widget, windowPoint);
}

}  // namespace tellora::tray::qt
