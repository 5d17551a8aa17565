#include "window/close_confirmation.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The caption Qt gives its own standard button, in the language of Qt's translation; looked up
// as Qt looks it up, because the buttons below cannot be Qt's standard ones (see their role).
QString standard_caption(const char* english) {
    return QCoreApplication::translate("QPlatformTheme", english);
}

}  // namespace

bool confirm_close(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    QStringLiteral("Вы уверны, что хотите покинуть игру?"), QMessageBox::NoButton,
                    parent);
    // One role for both: the platform's button order then cannot move No in front of Yes.
    QPushButton* yes = box.addButton(standard_caption("&Yes"), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(standard_caption("&No"), QMessageBox::AcceptRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    no->setFocus();
    box.exec();
    return box.clickedButton() == yes;
}
