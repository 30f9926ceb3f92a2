#include "tray/qt/message_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "tray/qt/placement.h"

namespace tellora::tray::qt {

namespace {

constexpr int kIconSize = 78;
constexpr int kPadding = 15;
constexpr int kColumnSpacing = 16;

QLabel* IconLabel(const QImage& icon, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedWidth(kIconSize);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  if (!icon.isNull()) {
    label->setPixmap(QPixmap::fromImage(
        icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  }
  return label;
}

QLabel* TextLabel(const QString& text, const QFont& font, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(font);
  return label;
}

}  // namespace

MessageWindow::MessageWindow(MessageWindowStyle style, MessageWindowEvents events)
    : HidingWindow(WindowKind::kPanel), style_(std::move(style)), events_(std::move(events)) {
  setFixedWidth(style_.width);
  setObjectName(QStringLiteral("messageWindow"));
  // Without a compositor there is no shadow: a thin border sets the pop-up apart.
  setStyleSheet(QStringLiteral("#messageWindow { background: white; border: 1px solid #c8c8c8; }"));
  setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The close command of the window system is a read without a known message.
  OnCloseRequest([this] {
    if (events_.read) events_.read(std::nullopt);
  });
}

void MessageWindow::ShowMessage(const PopupContent& content) { Show(content, Kind::kMessage); }

void MessageWindow::ShowNotification(const PopupContent& content) { Show(content, Kind::kWarning); }

void MessageWindow::Show(const PopupContent& content, Kind kind) {
  if (content_ != nullptr) {
    // A button of the old content may be what led here: let it finish first.
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  content_ = BuildContent(content, kind);
  layout()->addWidget(content_);
  // Labels lay out lazily: settle the layout before asking for the height.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const int height = heightForWidth(style_.width);
  setFixedHeight(height > 0 ? height : sizeHint().height());
  move(PopupOrigin(QGuiApplication::primaryScreen()->availableGeometry(), style_.width));
  ShowInFront();
}

QWidget* MessageWindow::BuildContent(const PopupContent& content, Kind kind) {
  auto* widget = new QWidget(this);
  auto* grid = new QHBoxLayout(widget);
  grid->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  grid->setSpacing(kColumnSpacing);
  grid->addWidget(IconLabel(content.icon, widget), 0, Qt::AlignTop);

  auto* column = new QVBoxLayout();
  auto* titleRow = new QHBoxLayout();
  QLabel* title = TextLabel(content.title, style_.titleFont, widget);
  QPalette palette = title->palette();
  palette.setColor(QPalette::WindowText, style_.titleColor);
  title->setPalette(palette);
  titleRow->addWidget(title, 1);
  if (kind == Kind::kMessage) {
    auto* cross = new QToolButton(widget);
    cross->setText(QStringLiteral("\u00d7"));
    cross->setAutoRaise(true);
    cross->setObjectName(QStringLiteral("close"));
    connect(cross, &QToolButton::clicked, this, [this, id = content.messageID] {
      hide();
      if (events_.read) events_.read(id);
    });
    titleRow->addWidget(cross, 0, Qt::AlignTop);
  }
  column->addLayout(titleRow);
  column->addWidget(TextLabel(content.text, style_.textFont, widget));
  if (content.requireReply && !content.options.isEmpty()) {
    column->addLayout(BuildOptions(content, kind, widget));
  }
  grid->addLayout(column, 1);
  return widget;
}

QLayout* MessageWindow::BuildOptions(const PopupContent& content, Kind kind, QWidget* parent) {
  auto* row = new QHBoxLayout();
  auto buttons = std::make_shared<std::vector<QPushButton*>>();
  for (const QString& option : content.options) {
    auto* button = new QPushButton(option, parent);
    button->setFont(style_.textFont);
    button->setAutoDefault(false);
    buttons->push_back(button);
    connect(button, &QPushButton::clicked, this,
            [this, kind, buttons, id = content.messageID, reply = option.toStdString()] {
              for (QPushButton* b : *buttons) b->setEnabled(false);  // one reply per pop-up
              if (kind == Kind::kWarning) {
                hide();
                if (events_.warningReply) events_.warningReply(id, reply);
              } else if (events_.reply) {
                events_.reply(id, reply);
              }
            });
    row->addWidget(button);
  }
  row->addStretch();
  return row;
}

}  // namespace tellora::tray::qt
