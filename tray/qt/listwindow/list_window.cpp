/*
 * Builds one top-level window and refills it on each Show. The constructor creates the heading,
 * the button and the scroll area holding the table; Show measures the list with the fonts it will
 * be drawn in, has the layout computed for the screen's available area, then fills and places the
 * children by hand. The steps in Show depend on each other: texts and fonts before size hints,
 * layout before the rows are moved away, and the final size before centring.
 */
#include "tray/qt/listwindow/list_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QWidget>

#include "tray/qt/access/accessible.h"
#include "tray/qt/listwindow/list_layout.h"
#include "tray/qt/listwindow/list_table.h"

namespace tellora::tray::qt {

namespace {

// Holds only until the first Show fixes the real size.
constexpr int kInitialSize = 100;

// The Qt layer's font handles point to a QFont; none means the application's font.
QFont FontOf(const window::NativeHandle& handle) {
  // The cast is unchecked: a handle that is set must point to a QFont. The font is copied, so the
  // result does not depend on the handle's lifetime.
  return handle ? *static_cast<const QFont*>(handle.get()) : QApplication::font();
}

// Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7; the top byte is ignored. 0x666666
// gives 102 for each.
QColor ColorOf(std::uint32_t rgb) {
  return QColor(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                static_cast<int>(rgb & 0xff));
}

MeasureText MeasureWith(const QFont& sectionHeading, const QFont& normal) {
  // The metrics are captured by value, so the returned function can outlive both font arguments.
  return [heading = QFontMetricsF(sectionHeading), normal = QFontMetricsF(normal)](
             const std::string& text, RowFont font) {
    // With no flags set, line breaks in the text count, and the height covers all its lines.
    const QSizeF size =
        (font == RowFont::kSectionHeading ? heading : normal).size(0, QString::fromStdString(text));
    return TextSize{size.width(), size.height()};
  };
}

QRect ToQRect(const PixelRect& r) { return QRect(r.x, r.y, r.width, r.height); }

}  // namespace

struct ListWindow::Impl {
  // Children belong to `window`, which lives as long as the ListWindow.
  QWidget window;
  QLabel* heading = nullptr;
  QPushButton* copy = nullptr;
  QScrollArea* scroller = nullptr;
  ListTable* table = nullptr;

  explicit Impl(std::function<void()> onCopy);
  void CentreOnScreen();
};

ListWindow::Impl::Impl(std::function<void()> onCopy)
    : window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  // Closing only hides the window (no delete-on-close), so the next Show reuses it.
  window.setAttribute(Qt::WA_ShowWithoutActivating);
  SetAccessibleRole(window, QAccessible::Dialog);
  window.resize(kInitialSize, kInitialSize);

  heading = new QLabel(&window);
  heading->setTextInteractionFlags(Qt::NoTextInteraction);

  copy = new QPushButton(&window);  // named when shown: the language is chosen later
  copy->setAutoDefault(false);
  // Connected once, here, so repeated calls of Show do not make one click report several times.
  QObject::connect(copy, &QPushButton::clicked, copy, [onCopy = std::move(onCopy)] {
    if (onCopy) onCopy();
  });

  // Escape closes, as in any dialogue.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
  QObject::connect(escape, &QShortcut::activated, &window, &QWidget::close);

  // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
  table = new ListTable();
  scroller = new QScrollArea(&window);
  scroller->setFrameShape(QFrame::NoFrame);
  // The table grows to fill the viewport, but never below its minimum size; past that point the
  // area scrolls.
  scroller->setWidgetResizable(true);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller->setWidget(table);
}

// Centres the frame, whose size is known only once the window has been shown; before
// that the frame is taken to be the content.
void ListWindow::Impl::CentreOnScreen() {
  const QRect screen = window.screen()->availableGeometry();
  const QSize frame = window.frameGeometry().size();
  // The frame's extra size is shared out evenly: on a 1000 wide screen starting at 0, a 400 wide
  // window with 10 of border goes to x 295.
  const QSize border = frame - window.size();
  window.move(screen.x() + (screen.width() - window.width() - border.width()) / 2,
              screen.y() + (screen.height() - window.height() - border.height()) / 2);
}

ListWindow::ListWindow(std::function<void()> onCopy)
    : impl_(std::make_unique<Impl>(std::move(onCopy))) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
ListWindow::~ListWindow() = default;

void ListWindow::Show(const window::ListWindowContent& content) {
  Impl& w = *impl_;
  const QFont big = FontOf(content.fontBig);
  const QFont medium = FontOf(content.fontMedium);
  const QFont small = FontOf(content.fontSmall);
  // These must be the fonts passed to the table below, or the measured rows would not fit the
  // drawn text.
  ListMeasures measures = MeasureList(content.flatList, MeasureWith(medium, small));

  w.heading->setFont(big);
  w.heading->setText(QString::fromStdString(content.header));
  w.copy->setText(QCoreApplication::translate("ListWindow", "Copy"));
  w.copy->setFont(small);
  // Read after the font and text are set, since the hint depends on both.
  const QSize headingSize = w.heading->sizeHint();
  const QSize available = w.window.screen()->availableGeometry().size();
  const WindowLayout layout = LayOutWindow(measures, {headingSize.width(), headingSize.height()},
                                           {available.width(), available.height()});

  // Moves the rows out of measures, so the layout has to be computed before this.
  w.table->SetRows(std::move(measures.rows), layout.nameColumnWidth, layout.valueColumnWidth,
                   {.sectionHeadingFont = medium,
                    .normalFont = small,
                    .color = ColorOf(content.valueColumnColor)});
  w.scroller->setHorizontalScrollBarPolicy(layout.horizontalScroller ? Qt::ScrollBarAsNeeded
                                                                     : Qt::ScrollBarAlwaysOff);
  // The layout is computed left to right; a window written right to left mirrors it.
  const QRect whole(0, 0, layout.content.width, layout.content.height);
  // In a right-to-left window 500 wide, a box at x 20 with width 100 lands at x 380.
  const auto place = [&](QWidget* widget, const PixelRect& box) {
    widget->setGeometry(QStyle::visualRect(w.window.layoutDirection(), whole, ToQRect(box)));
  };
  place(w.heading, layout.heading);
  place(w.copy, layout.copyButton);
  place(w.scroller, layout.table);
  // The window is reused, so the scroll position of the previous list would otherwise remain.
  w.scroller->verticalScrollBar()->setValue(0);
  w.scroller->horizontalScrollBar()->setValue(0);

  w.window.setWindowTitle(QString::fromStdString(content.title));
  // Also stops the user from resizing, which matters because no layout manager would move the
  // children.
  w.window.setFixedSize(layout.content.width, layout.content.height);
  // Centred once before showing, so the window does not first appear elsewhere, and again
  // afterwards with the real frame.
  w.CentreOnScreen();
  w.window.show();
  w.CentreOnScreen();
  w.window.raise();
}

// The ListWindow keeps ownership; the pointer is valid only as long as it lives.
void* ListWindow::Widget() const { return &impl_->window; }

}  // namespace tellora::tray::qt
