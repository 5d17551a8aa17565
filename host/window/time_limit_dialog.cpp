/*
 * Builds a modal dialog, waits in exec() until it closes, then folds a check box and a spin box
 * into one number. Because 0 means no limit, cancelling needs the separate empty optional, and
 * callers must tell the two apart.
 */
#include "host/window/time_limit_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "host/host_game.h"

std::optional<int> ask_time_limit(QWidget* parent, int seconds) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TimeLimitDialog"));
    dialog.setWindowTitle(QStringLiteral("Время на вопрос"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* limited = new QCheckBox(QStringLiteral("Ограничить время на ответ"), &dialog);
    limited->setObjectName(QStringLiteral("TimeLimitOn"));
    limited->setChecked(seconds > 0);
    layout->addWidget(limited);
    auto* spin = new QSpinBox(&dialog);
    spin->setObjectName(QStringLiteral("TimeLimitSeconds"));
    // The range comes before the value: a spin box starts with 0 to 99 and would cut 300 down to
    // 99.
    spin->setRange(HostGame::min_time_limit, HostGame::max_time_limit);
    spin->setSuffix(QStringLiteral(" с"));
    spin->setValue(seconds > 0 ? seconds : 60);
    // toggled fires only on a change, so the starting state is set by hand.
    spin->setEnabled(limited->isChecked());
    QObject::connect(limited, &QCheckBox::toggled, spin, &QWidget::setEnabled);
    layout->addWidget(spin);
    layout->addWidget(new QLabel(
        QStringLiteral("Когда время выйдет, вопрос закроется, как по команде «Закрыть вопрос»."),
        &dialog));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The widgets are still alive here, since the dialog that owns them lasts until the return.
    return limited->isChecked() ? spin->value() : 0;
}
