#include "window/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include "window/program_start.h"
#include "window/screen_text.h"

void show_error_box(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, application_title(), text, QMessageBox::Ok, parent);
    // Error messages are plain text, never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString error_text(const IoError& error) {
    return to_screen(error_box_text(error));
}

void show_error_box(QWidget* parent, const IoError& error) {
    show_error_box(parent, error_text(error));
}

namespace {

// The texts of the posted boxes that stand or are about to open.
QStringList& standing() {
    static QStringList texts;
    return texts;
}

}  // namespace

void post_error_box(QWidget* parent, const QString& text) {
    // A failure that repeats at every tick is shown once: while its box stands, the same failure
    // opens no other, whoever can make it happen. The timers go on under the box, and the
    // failed step is retried at each tick.
    if (standing().contains(text)) return;
    standing().append(text);
    // The window may be gone by the time the box opens; the box then stands alone.
    QPointer<QWidget> owner(parent);
    QMetaObject::invokeMethod(
        qApp,
        [owner, text] {
            show_error_box(owner.data(), text);
            standing().removeOne(text);
        },
        Qt::QueuedConnection);
}
