// tellora-draw-images FOLDER: draws the tray's own pictures (status icon, message icons, reply
// arrows, warning sign, empty-history placard) as PNG files into FOLDER.
//
// Every picture is drawn in a 100 x 100 design space and scaled to its file's size, so the
// same drawing gives crisp files at any size (the warning sign ships at 48 and 192 pixels).
// The files hold twice those sizes and say 144 dots per inch: pictures for screens of twice
// the usual density, which the windows show at the sizes below, sharp at a scale factor of 2.
// Only shapes are drawn, no text: QPainter on a QImage then needs no application object,
// no fonts and no display.
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <cstdio>
#include <functional>
#include <vector>

#include "tray/qt/screen_images.h"

namespace {

constexpr double kDesignSize = 100.0;

const QColor kBlue(2, 108, 207);
const QColor kGreen(40, 167, 84);
const QColor kRed(217, 54, 54);
const QColor kOrange(242, 139, 0);
const QColor kWhite(255, 255, 255);
const QColor kPlacardDisc(236, 240, 244);
const QColor kPlacardBell(192, 200, 210);

using Drawing = std::function<void(QPainter&)>;

struct Picture {
  const char* fileName;
  int size;  // layout pixels, square; the file has kDensity times as many each way
  Drawing draw;
};

constexpr int kDensity = 2;

QPen roundPen(const QColor& colour, double width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void strokePath(QPainter& p, const QPainterPath& path, const QColor& colour, double width) {
  p.setPen(roundPen(colour, width));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
}

void fillPath(QPainter& p, const QPainterPath& path, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPath(path);
}

void disc(QPainter& p, QPointF centre, double radius, const QColor& colour) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  fillPath(p, path, colour);
}

// The round badge behind the pop-up's message, task and failed-task icons.
void badge(QPainter& p, const QColor& colour) { disc(p, {50, 50}, 46, colour); }

// Status icon: a speech bubble with three dots, one solid colour so it reads on light and
// dark panels alike.
void drawStatusIcon(QPainter& p) {
  QPainterPath bubble;
  bubble.addRoundedRect(QRectF(6, 10, 88, 66), 20, 20);
  QPainterPath tail;
  tail.addPolygon(QPolygonF({{22, 66}, {18, 94}, {48, 72}}));
  tail.closeSubpath();
  bubble = bubble.united(tail);
  for (double x : {29.0, 50.0, 71.0}) bubble.addEllipse(QPointF(x, 43), 7.5, 7.5);
  bubble.setFillRule(Qt::OddEvenFill);  // the dots are holes: the panel shows through
  fillPath(p, bubble, kBlue);
}

void drawEnvelope(QPainter& p) {
  badge(p, kBlue);
  QPainterPath sheet;
  sheet.addRoundedRect(QRectF(24, 32, 52, 36), 5, 5);
  fillPath(p, sheet, kWhite);
  QPainterPath flap;
  flap.moveTo(28, 37);
  flap.lineTo(50, 53);
  flap.lineTo(72, 37);
  strokePath(p, flap, kBlue, 4.5);
}

void drawTaskDone(QPainter& p) {
  badge(p, kGreen);
  QPainterPath tick;
  tick.moveTo(29, 51);
  tick.lineTo(44, 65);
  tick.lineTo(71, 37);
  strokePath(p, tick, kWhite, 9);
}

void drawTaskFailed(QPainter& p) {
  badge(p, kRed);
  QPainterPath cross;
  cross.moveTo(35, 35);
  cross.lineTo(65, 65);
  cross.moveTo(65, 35);
  cross.lineTo(35, 65);
  strokePath(p, cross, kWhite, 9);
}

// A reply arrow: the head points left, the shaft bends down to the lower right.
Drawing replyArrow(const QColor& colour) {
  return [colour](QPainter& p) {
    QPainterPath arrow;
    arrow.moveTo(36, 18);
    arrow.lineTo(12, 42);
    arrow.lineTo(36, 66);
    arrow.moveTo(14, 42);
    arrow.lineTo(52, 42);
    arrow.cubicTo(74, 42, 88, 57, 88, 82);
    strokePath(p, arrow, colour, 12);
  };
}

// A warning sign: a triangle with rounded corners and a white exclamation mark. The corners
// are the round joins of an outline in the triangle's own colour: true circular arcs.
void drawWarning(QPainter& p) {
  QPainterPath triangle;
  triangle.addPolygon(QPolygonF({{50, 13}, {90, 82}, {10, 82}}));
  triangle.closeSubpath();
  p.setPen(roundPen(kOrange, 12));
  p.setBrush(kOrange);
  p.drawPath(triangle);
  QPainterPath bar;
  bar.moveTo(50, 37);
  bar.lineTo(50, 60);
  strokePath(p, bar, kWhite, 10);
  disc(p, {50, 74}, 5.5, kWhite);
}

// The empty history: a quiet bell on a pale disc. The parts are united into one outline so
// that no seam shows where they overlap.
void drawPlacard(QPainter& p) {
  disc(p, {50, 50}, 48, kPlacardDisc);
  QPainterPath body;
  body.moveTo(50, 28);
  body.cubicTo(38, 28, 32, 37, 32, 48);
  body.lineTo(32, 59);
  body.cubicTo(32, 63, 29, 66, 25, 68);
  body.lineTo(75, 68);
  body.cubicTo(71, 66, 68, 63, 68, 59);
  body.lineTo(68, 48);
  body.cubicTo(68, 37, 62, 28, 50, 28);
  QPainterPath rim;
  rim.addRoundedRect(QRectF(22, 66, 56, 7), 3.5, 3.5);
  QPainterPath knob;
  knob.addEllipse(QPointF(50, 26), 4.5, 4.5);
  QPainterPath clapper;
  clapper.addEllipse(QPointF(50, 77), 6.5, 6.5);
  fillPath(p, body.united(rim).united(knob).united(clapper), kPlacardBell);
}

std::vector<Picture> pictures() {
  return {
      {"default_icon.png", 64, drawStatusIcon},       {"message.png", 64, drawEnvelope},
      {"message_item.png", 48, drawEnvelope},         {"task.png", 64, drawTaskDone},
      {"task_failed.png", 64, drawTaskFailed},        {"reply.png", 32, replyArrow(kBlue)},
      {"Warning_Reply.png", 32, replyArrow(kOrange)}, {"Warning_Icon.png", 48, drawWarning},
      {"Warning_Icon_3x.png", 192, drawWarning},      {"No_Notifications.png", 160, drawPlacard},
  };
}

QImage render(const Picture& picture) {
  const int pixels = picture.size * kDensity;
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  tellora::tray::qt::MarkDensity(image, kDensity);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(pixels / kDesignSize, pixels / kDesignSize);
  picture.draw(painter);
  painter.end();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  for (const Picture& picture : pictures()) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(picture.fileName));
    if (!render(picture).save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
