#include "tray/qt/ticket/custom_text_view.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace tellora::tray::qt {
namespace {

// How many units a key press inserts, judged the way the text box itself judges typed text.
// Shortcuts (paste among them) insert nothing here; paste is checked where it inserts.
qsizetype TypedLength(const QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return 1;
  const QString text = event->text();
  if (text.isEmpty()) return 0;
  const QChar first = text.front();
  if (first.category() == QChar::Other_Format) return text.size();
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) return 0;
  const bool printable = first.isPrint() || first.category() == QChar::Other_PrivateUse ||
                         first.isHighSurrogate() || first == QLatin1Char('\t');
  return printable ? text.size() : 0;
}

}  // namespace

bool AcceptsTextEdit(qsizetype length, qsizetype removed, qsizetype inserted,
                     std::int32_t maxLength) {
  const qsizetype after = length - removed + inserted;
  return after <= maxLength || after <= length;
}

CustomTextView::CustomTextView(QWidget* parent) : QPlainTextEdit(parent) {}

bool CustomTextView::shouldChangeText(qsizetype inserted) const {
  // The document counts one paragraph separator beyond the plain text.
  const qsizetype length = document()->characterCount() - 1;
  const qsizetype selected = textCursor().selectedText().size();
  return AcceptsTextEdit(length, selected, inserted, maxTextLength_);
}

void CustomTextView::keyPressEvent(QKeyEvent* event) {
  const qsizetype typed = TypedLength(event);
  if (typed > 0 && !shouldChangeText(typed)) {
    event->accept();  // swallowed: the text stays as it was
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CustomTextView::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (commit.isEmpty() || shouldChangeText(commit.size())) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  // Keep the composition going but drop the text it would commit.
  QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
  QPlainTextEdit::inputMethodEvent(&withoutCommit);
}

void CustomTextView::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr) return;
  if (!shouldChangeText(source->text().size())) return;
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace tellora::tray::qt
