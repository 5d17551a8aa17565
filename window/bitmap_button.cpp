/*
 * Paints a push button in two layers: the style draws the empty button, then paintEvent puts the
 * glyph and the caption on top. glyph_rect fixes the glyph's place from the button's size and the
 * caption's width, and the caption's place is derived from the glyph's, so the two move together.
 * sizeHint reserves the extra room that this face needs.
 */
#include "window/bitmap_button.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

const QColor glyph_green{0, 128, 0};
const QColor glyph_grey{128, 128, 128};

// A caption's "&" marks the underlined letter and takes no room of its own.
QString shown_caption(const QString& caption) {
    QString shown = caption;
    // A doubled "&&" stands for a real ampersand, so it is parked as \x01 while the single marks
    // are removed: "R&&D &Go" becomes "R&D Go".
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return shown;
}

void draw_check_mark(QPainter& painter, const QColor& colour) {
    QPen pen(colour, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // Pixels of the 18 x 18 glyph; the pen reaches 1.5 pixels beyond these points, so a point
    // moved too near the edge would be cut off.
    const QPointF stroke[] = {{3.0, 9.5}, {7.0, 13.5}, {15.0, 4.0}};
    painter.drawPolyline(stroke, 3);
}

void draw_walking_figure(QPainter& painter, const QColor& colour) {
    // Without an outline the head stays 4 pixels across.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(10.0, 2.5), 2.0, 2.0);  // head
    QPen limb(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(limb);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(9.5, 5.5), QPointF(8.0, 11.0));  // body, leaning into the step
    const QPointF front_arm[] = {{9.3, 6.5}, {11.5, 9.0}, {13.5, 8.5}};
    painter.drawPolyline(front_arm, 3);
    const QPointF back_arm[] = {{9.3, 6.5}, {6.5, 8.0}, {5.0, 10.0}};
    painter.drawPolyline(back_arm, 3);
    const QPointF front_leg[] = {{8.0, 11.0}, {11.0, 13.5}, {12.0, 16.5}};
    painter.drawPolyline(front_leg, 3);
    const QPointF back_leg[] = {{8.0, 11.0}, {6.5, 14.0}, {3.5, 16.0}};
    painter.drawPolyline(back_leg, 3);
}

}  // namespace

BitmapButton::BitmapButton(Kind kind, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), kind_(kind) {
    // Enter presses a focused button as Space does; Qt gives that only to buttons in dialogs.
    setAutoDefault(true);
}

QPixmap BitmapButton::glyph(Kind kind, bool enabled) {
    QPixmap pixmap(glyph_size, glyph_size);
    // A new pixmap's content is undefined until it is filled; transparency lets the button's face
    // show around the figure.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor& colour = enabled ? glyph_green : glyph_grey;
    if (kind == Kind::ok) {
        draw_check_mark(painter, colour);
    } else {
        draw_walking_figure(painter, colour);
    }
    return pixmap;
}

QRect BitmapButton::glyph_rect(QSize size, const QFontMetrics& metrics, const QString& caption) {
    const int text_width = metrics.horizontalAdvance(shown_caption(caption));
    const int total = glyph_size + glyph_spacing + text_width;
    // A 100 x 30 button with a 38 pixel caption has a total of 18 + 4 + 38 = 60, so the glyph
    // starts at x 20, y 6. If the total exceeds the width, the left edge turns negative.
    return QRect((size.width() - total) / 2, (size.height() - glyph_size) / 2, glyph_size,
                 glyph_size);
}

QSize BitmapButton::sizeHint() const {
    const QSize base = QPushButton::sizeHint();
    return QSize(base.width() + glyph_size + glyph_spacing, qMax(base.height(), glyph_size + 6));
}

void BitmapButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With text and icon left in the option, the style would paint a caption of its own beneath
    // ours.
    option.text.clear();
    option.icon = QIcon();
    // The bevel, the default-button frame and the focus frame; the face is ours.
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect glyph_at = glyph_rect(size(), fontMetrics(), text());
    // Shifted before the caption's place is worked out, so that the caption follows the pressed
    // look too.
    if (isDown() || isChecked()) glyph_at.translate(1, 1);
    painter.drawPixmap(glyph_at.topLeft(), glyph(kind_, isEnabled()));

    // QRect::right() is the last pixel inside, hence the + 1: a glyph at 20 ends at 37 and the
    // text starts at 42.
    const int text_left = glyph_at.right() + 1 + glyph_spacing;
    // The top comes to 0 at rest and 1 when pressed; the full height lets AlignVCenter centre the
    // text.
    const QRect text_rect(text_left, glyph_at.top() - (height() - glyph_size) / 2,
                          width() - text_left, height());
    style()->drawItemText(&painter, text_rect,
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}
