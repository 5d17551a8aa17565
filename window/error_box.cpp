#include "error_box.h"

#include <QMessageBox>

#include "program_start.h"
#include "screen_text.h"

void show_error_box(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, application_title(), text, QMessageBox::Ok, parent);
    // Error messages are plain text, never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void show_error_box(QWidget* parent, const IoError& error) {
    show_error_box(parent, to_screen(error_box_text(error)));
}
