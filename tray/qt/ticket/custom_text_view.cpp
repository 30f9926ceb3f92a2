#include "tray/qt/ticket/custom_text_view.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include "tray/qt/text/visible_length.h"

namespace tellora::tray::qt {
namespace {

// What a key press inserts, judged the way the text box itself judges typed text.
// Shortcuts (paste among them) insert nothing here; paste is checked where it inserts.
QString TypedText(const QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    return QStringLiteral("\n");
  }
  const QString text = event->text();
  if (text.isEmpty()) return {};
  const QChar first = text.front();
  if (first.category() == QChar::Other_Format) return text;
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) return {};
  const bool printable = first.isPrint() || first.category() == QChar::Other_PrivateUse ||
                         first.isHighSurrogate() || first == QLatin1Char('\t');
  return printable ? text : QString();
}

}  // namespace

CustomTextView::CustomTextView(QWidget* parent) : QPlainTextEdit(parent) {}

bool CustomTextView::shouldChangeText(const QString& inserted) const {
  // Counted in the text as it would be: what is inserted may join the characters around it
  // (a mark typed after its letter, the second half of a flag).
  const QString before = toPlainText();
  const QTextCursor cursor = textCursor();
  QString after = before;
  after.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), inserted);
  return KeepsWithinLimit(before, after, maxTextLength_);
}

void CustomTextView::keyPressEvent(QKeyEvent* event) {
  const QString typed = TypedText(event);
  if (!typed.isEmpty() && !shouldChangeText(typed)) {
    event->accept();  // swallowed: the text stays as it was
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void CustomTextView::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (commit.isEmpty() || shouldChangeText(commit)) {
    QPlainTextEdit::inputMethodEvent(event);
    return;
  }
  // Keep the composition going but drop the text it would commit.
  QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
  QPlainTextEdit::inputMethodEvent(&withoutCommit);
}

void CustomTextView::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr) return;
  if (!shouldChangeText(source->text())) return;
  QPlainTextEdit::insertFromMimeData(source);
}

}  // namespace tellora::tray::qt
