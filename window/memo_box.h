#pragma once

// The multi-line text boxes of both windows: the question box and the four answer boxes. Word
// wrap and no scroll bars; Tab moves the focus on instead of typing a tab; Enter either starts
// a new line, or is kept by the box and does nothing, or goes on to the window, where it
// presses the default button as it does with the focus on the window itself. A press and
// release of the left button inside the box is a click, which also gives the box the focus.

#include <QPlainTextEdit>

class MemoBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    enum class EnterKey { new_line, keep, to_window };

    MemoBox(EnterKey enter, QWidget* parent = nullptr);

    // The background alone; the text keeps its colour.
    void set_background(const QColor& colour);
    QColor background() const;
    void set_hand_cursor(bool hand);

  signals:
    void clicked();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    EnterKey enter_;
    bool left_pressed_ = false;
};
