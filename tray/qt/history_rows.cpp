/*
 * Shows the history as a column of plain-text labels. A stretch at the end of the layout keeps
 * them at the top, so new labels go in just before it and Clear puts it back.
 */
#include "tray/qt/history_rows.h"

#include <QDateTime>
#include <QLabel>
#include <QPixmap>

namespace tellora::tray::qt {

HistoryRows::HistoryRows(const QFont& textFont, const QFont& dateFont, QWidget* parent)
    : QWidget(parent), textFont_(textFont), dateFont_(dateFont), rows_(new QVBoxLayout(this)) {
  rows_->setContentsMargins(20, 10, 20, 10);
  rows_->setSpacing(8);
  rows_->addStretch();
}

// takeAt hands over the layout item but not its widget, so both are deleted. For the stretch,
// widget() is null and deleting it does nothing.
void HistoryRows::Clear() {
  while (QLayoutItem* item = rows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  rows_->addStretch();
}

int HistoryRows::RowCount() const { return rows_->count() - 1; }  // without the stretch

void HistoryRows::AddLabel(const QString& text, const QFont& font) {
  auto* label = new QLabel(text, this);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(font);
  rows_->insertWidget(rows_->count() - 1, label);
}

void HistoryRows::AddHeader(const QString& text, bool) { AddLabel(text, textFont_); }

// Adds two labels, so RowCount grows by 2 for each message. `date` is in milliseconds since the
// epoch and is shown in local time.
void HistoryRows::AddMessage(const QString& text, qint64 date, const QString& replyText) {
  AddLabel(text, textFont_);
  QString line = QDateTime::fromMSecsSinceEpoch(date).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  if (!replyText.isEmpty()) line += QStringLiteral("  ") + replyText;
  AddLabel(line, dateFont_);
}

void HistoryRows::NoMessages(const QImage& icon) {
  auto* label = new QLabel(this);
  label->setAlignment(Qt::AlignCenter);
  if (!icon.isNull()) label->setPixmap(QPixmap::fromImage(icon));
  rows_->insertWidget(rows_->count() - 1, label);
}

}  // namespace tellora::tray::qt
