#include "close_confirmation.h"

#include <QMessageBox>
#include <QPushButton>

bool confirm_close(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    QStringLiteral("Вы уверны, что хотите покинуть игру?"), QMessageBox::NoButton,
                    parent);
    // One role for both: the platform's button order then cannot move No in front of Yes.
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::AcceptRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    no->setFocus();
    box.exec();
    return box.clickedButton() == yes;
}
