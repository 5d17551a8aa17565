#include "window/question_box.h"

#include <QMessageBox>
#include <QPushButton>

#include "window/program_start.h"

bool ask_yes_no(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, application_title(), question, QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setTextFormat(Qt::PlainText);
    // One role for both: the platform's button order then cannot move "Нет" in front of "Да".
    QPushButton* yes = box.addButton(QStringLiteral("&Да"), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QStringLiteral("&Нет"), QMessageBox::AcceptRole);
    yes->setObjectName(QStringLiteral("Yes"));
    no->setObjectName(QStringLiteral("No"));
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    no->setFocus();
    box.exec();
    return box.clickedButton() == yes;
}
