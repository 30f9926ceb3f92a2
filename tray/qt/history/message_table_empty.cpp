/*
 * Stacks an image and two centred lines of text at fixed vertical distances. The constructor does
 * all the work: it makes the three labels, greys the lower text and adds them to one column
 * layout, which makes them children of the placard and so ties their lifetime to it.
 */
#include "tray/qt/history/message_table_empty.h"

#include <QCoreApplication>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>

#include "tray/qt/access/contrast.h"
#include "tray/qt/screen_images.h"

namespace tellora::tray::qt {
namespace {

constexpr int kImageSize = 142;
constexpr int kAboveImage = 95;
constexpr int kBelowImage = 40;
constexpr int kBelowTitle = 25;
const QColor kGrey{128, 128, 128};

ElidedLabel* CentredLabel(const QString& text, const QFont& font) {
  auto* label = new ElidedLabel(text);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return label;
}

}  // namespace

MessageTableEmpty::MessageTableEmpty(const QImage& image, const QFont& bigFont,
                                     const QFont& smallFont, QWidget* parent)
    : QWidget(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  image_ = new QLabel;
  // The height is fixed even when the image is null, so the title keeps its place: 95 above, 142
  // for the image and 40 below put it 277 pixels down.
  image_->setFixedHeight(kImageSize);
  image_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  image_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  if (!image.isNull()) {
    image_->setPixmap(QPixmap::fromImage(ScaledForScreen(image, QSize(kImageSize, kImageSize))));
  }
  title_ = CentredLabel(QCoreApplication::translate("History", "No Notifications Yet"), bigFont);
  text_ = CentredLabel(QCoreApplication::translate("History", "Notifications will show up here."),
                       smallFont);
  QPalette grey = text_->palette();
  // Set for each group, because a palette holds separate colours for an inactive window and a
  // disabled widget, and the text would otherwise change colour with them.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    grey.setColor(group, QPalette::WindowText, ForText(kGrey));
  }
  text_->setPalette(grey);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, kAboveImage, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(image_);
  layout->addSpacing(kBelowImage);
  layout->addWidget(title_);
  layout->addSpacing(kBelowTitle);
  layout->addWidget(text_);
}

}  // namespace tellora::tray::qt
