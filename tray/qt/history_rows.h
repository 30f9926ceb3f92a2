// The content of the history window's scroll area.
//
// MINIMAL STAND-IN: it lists the rows as plain text, one label per row, so that the
// window is not empty. The real history table (grouped rows with icons, dates,
// "more" links and reply controls) replaces this class.
//
// Thread-safety: main thread only, like every widget.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace tellora::tray::qt {

class HistoryRows : public QWidget {
 public:
  HistoryRows(const QFont& textFont, const QFont& dateFont, QWidget* parent = nullptr);

  void Clear();
  void AddHeader(const QString& text, bool showSeparator);
  void AddMessage(const QString& text, qint64 date, const QString& replyText);
  void NoMessages(const QImage& icon);
  int RowCount() const;

 private:
  void AddLabel(const QString& text, const QFont& font);

  QFont textFont_;
  QFont dateFont_;
  QVBoxLayout* rows_;
};

}  // namespace tellora::tray::qt
