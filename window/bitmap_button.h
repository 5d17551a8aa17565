#pragma once

// A push button with an 18 x 18 glyph left of its caption, glyph and caption centred together
// with 4 pixels between them. The glyphs are drawn here: a green check mark for the OK kind, a
// green walking figure for the Ignore kind. A disabled button shows both greyed. Enter and
// Space press the button while it has the focus.

#include <QPushButton>

class BitmapButton : public QPushButton {
    Q_OBJECT
  public:
    enum class Kind { ok, ignore };

    static constexpr int glyph_size = 18;
    static constexpr int glyph_spacing = 4;

    BitmapButton(Kind kind, const QString& caption, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }

    // The glyph alone, as it is painted for an enabled or a disabled button.
    static QPixmap glyph(Kind kind, bool enabled);
    // Where glyph and caption go in a button of `size` showing `caption` in `metrics`.
    static QRect glyph_rect(QSize size, const QFontMetrics& metrics, const QString& caption);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Kind kind_;
};
