// What the message and the warning pop-up views share: a three-column grid of the icon
// (column 0, rows 0 to 2), the title and the message text (column 1) and a right-hand
// column whose second row holds the "more" link; below the text a reply row the subclass
// fills. The text shows its first line, cut to fit its column, until "more" expands it; the
// link is hidden when the whole text is one line that fits that column, as laid out (it is
// checked again whenever the text's column changes width). Expanded, the text keeps to the
// right-hand column only the room "more" takes at the usual text size, and when the view must
// keep within a height the text gives up what is too much and scrolls. The view is built
// once and reused.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QSpacerItem>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include "tray/qt/popup/collapsible_text.h"
#include "tray/qt/popup/icon_view.h"
#include "tray/qt/popup/popup_style.h"
#include "tray/qt/popup/text_scroller.h"
#include "tray/qt/reply/link_field.h"

namespace tellora::tray::qt {

class PopupView : public QWidget {
 public:
  ~PopupView() override = default;

  // Sets the icon, then re-checks whether "more" is needed.
  void setIcon(const QImage& icon);
  void setTitle(const QString& title);
  // Shows the first line of `text`, cut at its tail, and re-checks whether "more" is needed.
  virtual void setText(const QString& text);
  // Hides "more" and shows the whole text wrapped; stays so until the next setText.
  void moreAction();

  // The size the hosting window takes: the view's width and the height its content needs,
  // at most `maxHeight` (when above 0) as far as scrolling the expanded text can make it so.
  QSize fittingSize(int maxHeight = 0);

  IconView* iconView() const { return iconView_; }
  QLabel* titleField() const { return titleField_; }
  CollapsibleText* textField() const { return textField_; }
  TextScroller* textScroller() const { return textScroller_; }
  LinkField* moreLink() const { return moreField_; }
  const QString& text() const { return text_; }
  const QString& collapsedText() const { return collapsedText_; }
  QWidget* popupWindow() const { return window_; }
  const PopupStyle& style() const { return style_; }
  QGridLayout* grid() const { return grid_; }
  // The gap below the text row and below the reply row.
  int textGap() const { return static_cast<int>(textGap_->sizeHint().height()); }
  int bottomGap() const { return grid_->contentsMargins().bottom(); }

 protected:
  struct Layout {
    int topPadding;    // above the title row
    int titleGap;      // the title's own space above and below its text
    int textGap;       // below the text row, before any reply request
    double allowance;  // extra room before the first line counts as too long
  };
  // The grid's rows; the gap below the text is a row of its own so the icon can span it.
  static constexpr int kTitleRow = 0;
  static constexpr int kTextRow = 1;
  static constexpr int kTextGapRow = 2;
  static constexpr int kReplyRow = 3;
  static constexpr int kReplyBottomGap = 15;

  PopupView(QWidget* window, const PopupStyle& style, PopupCallbacks callbacks,
            const Layout& layout, QWidget* parent);

  // Puts `widget` at the trailing top of the right-hand column's first row.
  void placeTopRight(QWidget* widget);
  void setTextGap(int gap);
  void setBottomGap(int gap);
  // The space of columns 1 and 2 together, where a reply row may sit.
  int replyCellWidth() const;
  QVBoxLayout* stack() const { return stack_; }
  const PopupCallbacks& callbacks() const { return callbacks_; }
  void notifyRelayout() const;
  // Whether a click at `windowPoint` falls on `widget` while it is visible; the edge counts.
  static bool hits(const QWidget* widget, const QPoint& windowPoint);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void checkWidth();
  QSize Measure();
  // What the right-hand column keeps while the text is expanded.
  int ExpandedLinkColumn() const;

  QWidget* window_;
  PopupStyle style_;
  PopupCallbacks callbacks_;
  double allowance_;
  QString text_;
  QString collapsedText_;
  QVBoxLayout* stack_ = nullptr;
  QGridLayout* grid_ = nullptr;
  QSpacerItem* textGap_ = nullptr;
  IconView* iconView_ = nullptr;
  QLabel* titleField_ = nullptr;
  CollapsibleText* textField_ = nullptr;
  TextScroller* textScroller_ = nullptr;
  LinkField* moreField_ = nullptr;
};

}  // namespace tellora::tray::qt
