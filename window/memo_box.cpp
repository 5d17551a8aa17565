/*
 * Adapts a plain text editor's keys and mouse to a form. Enter is settled by enter_ before the
 * base class can see it, while mouse events also go to the base class, so selecting text still
 * works. left_pressed_ links a press to its release, where clicked() is emitted.
 */
#include "window/memo_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

MemoBox::MemoBox(EnterKey enter, QWidget* parent) : QPlainTextEdit(parent), enter_(enter) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
}

void MemoBox::set_background(const QColor& colour) {
    QPalette shade = palette();
    // Set for every colour group, so the shade stays when the window loses focus or the box is
    // disabled.
    shade.setColor(QPalette::Active, QPalette::Base, colour);
    shade.setColor(QPalette::Inactive, QPalette::Base, colour);
    shade.setColor(QPalette::Disabled, QPalette::Base, colour);
    setPalette(shade);
}

QColor MemoBox::background() const {
    return palette().color(QPalette::Active, QPalette::Base);
}

void MemoBox::set_hand_cursor(bool hand) {
    if (hand) {
        // The viewport covers the text area, so the cursor is set there.
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        viewport()->unsetCursor();
    }
}

void MemoBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && enter_ == EnterKey::to_window) {
        // An ignored key event travels on to the parent widget.
        event->ignore();
        return;
    }
    if (enter && enter_ == EnterKey::keep) {
        event->accept();
        return;
    }
    if (enter && isReadOnly()) {
        // A read-only box would pass the key on to the window's default button.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) left_pressed_ = true;
    QPlainTextEdit::mousePressEvent(event);
}

void MemoBox::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !left_pressed_) return;
    left_pressed_ = false;
    // Qt sends the release here even when the pointer has left the box; such a press is no click.
    if (viewport()->rect().contains(event->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
        emit clicked();
    }
}
