/*
 * Builds the ticket form's bare text inputs, leaving border and padding to the box around each.
 * Both are returned without a parent, so the caller owns them until a layout or parent takes them.
 */
#include "tray/qt/ticket/ticket_inputs.h"

#include "tray/qt/access/contrast.h"
#include "tray/qt/reply/text_limit.h"

namespace tellora::tray::qt {
namespace {

void SetInputColours(QWidget* widget) {
  QPalette palette = widget->palette();
  // All three groups are set so that the colours stay the same when the window loses focus or the
  // input is disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Text, ForText(kTicketInputGrey));
    palette.setColor(group, QPalette::Base, Qt::transparent);
  }
  widget->setPalette(palette);
}

}  // namespace

QLineEdit* createTextInput(const QFont& font, int maxLength) {
  auto* input = new QLineEdit;
  input->setFrame(false);
  input->setAttribute(Qt::WA_MacShowFocusRect, false);
  input->setFont(font);
  input->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetInputColours(input);
  auto* limit = new CustomTextFieldFormatter(input);
  limit->setMaximumLength(maxLength);
  input->setValidator(limit);
  // The frame around it fixes the height; the text stays centred in whatever it gets.
  input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  return input;
}

CustomTextView* createTextViewInput(const QFont& font, int maxLength) {
  auto* input = new CustomTextView;
  input->setFrameShape(QFrame::NoFrame);
  input->setFont(font);
  input->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  input->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Qt's default document margin would add to the padding of the box.
  input->document()->setDocumentMargin(0);
  SetInputColours(input);
  // The text is drawn on the viewport, a widget of its own, so that needs the colours too.
  SetInputColours(input->viewport());
  input->setMaxTextLength(maxLength);
  input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  return input;
}

}  // namespace tellora::tray::qt
