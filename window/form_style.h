#pragma once

// Fonts and colours as both windows are designed: fonts by face, character height in pixels
// and weight (fontconfig substitutes a face that is missing), the system's colours from the
// application palette, and the few fixed colours of the game.

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

namespace form_colour {
inline const QColor lime{0, 255, 0};
inline const QColor red{255, 0, 0};
inline const QColor green{0, 128, 0};
}  // namespace form_colour

// The normal background of text boxes and grid cells.
QColor window_colour();
QColor window_text_colour();
QColor button_face_colour();

// Pixel heights keep a control's text the size it was designed for at any screen resolution;
// Qt scales pixels with the screen's device pixel ratio.
QFont form_font(const QString& face, int pixel_height, bool bold);

// The window's background: the button face, also behind labels.
void set_form_background(QWidget* form);
// The colour of a control's text, whatever its kind; backgrounds stay as they are.
void set_text_colour(QWidget* control, const QColor& colour);
