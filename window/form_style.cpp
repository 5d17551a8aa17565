/*
 * Supplies the fonts and palette colours for the windows' controls. The setters change a copy of a
 * widget's palette and hand it back, so roles they do not name keep their colours.
 */
#include "window/form_style.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

QColor window_colour() {
    return QApplication::palette().color(QPalette::Base);
}

QColor window_text_colour() {
    return QApplication::palette().color(QPalette::Text);
}

QColor button_face_colour() {
    return QApplication::palette().color(QPalette::Button);
}

QFont form_font(const QString& face, int pixel_height, bool bold) {
    QFont font(face);
    font.setPixelSize(pixel_height);
    font.setBold(bold);
    return font;
}

void set_form_background(QWidget* form) {
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, button_face_colour());
    form->setPalette(palette);
    // Qt fills a child widget's background from its palette only with this set.
    form->setAutoFillBackground(true);
}

void set_text_colour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    // Labels, text boxes and buttons read different roles. The Disabled group is left out, so a
    // disabled control keeps its disabled colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
    }
    control->setPalette(palette);
}
