/*
 * Builds and fills a window with a heading, a table of places, names and totals, the path of the
 * results file and a close button. The constructor makes the controls once, with an empty table;
 * show_standings then fills them anew at each call, so one window can be shown again with other
 * standings. The sizes come last: fit_to takes the number of rows just filled in, letter_height
 * turns it and the screen's height into a letter size, and the other fonts and the row height are
 * derived from that size.
 */
#include "host/window/standings_window.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "window/form_style.h"
#include "window/screen_text.h"

StandingsWindow::StandingsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("StandingsWindow"));
    setWindowTitle(QStringLiteral("Итоги игры"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("StandingsHeading"));
    heading_->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading_);

    // The column order, place, name, total, is the order of `cells` in show_standings.
    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName(QStringLiteral("StandingsTable"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Место"), QStringLiteral("Участник"), QStringLiteral("Баллы")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    // The name column takes the width the other two leave, and a longer name ends in an ellipsis,
    // so there is nothing to scroll sideways to.
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(table_, 1);

    file_ = new QLabel(this);
    file_->setObjectName(QStringLiteral("StandingsFile"));
    file_->setWordWrap(true);
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(file_);

    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("StandingsClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);
}

int StandingsWindow::letter_height(int screen_height, int rows) {
    // The heading, the table's header, the file's name and the button take a quarter.
    const int for_rows = screen_height * 3 / 4;
    // On a screen 1080 high, 810 pixels are for rows. Twelve pupils could have 810 / 15.6 = 51, so
    // the 24th, 45, wins; twenty get 810 / 26 = 31. Thirty on a screen 768 high would get 14 and
    // are raised to 20. An empty list counts as one row, which avoids a division by zero.
    const int fitting = static_cast<int>(for_rows / (std::max(rows, 1) * row_spacing));
    return std::max(20, std::min(screen_height / 24, fitting));
}

void StandingsWindow::show_standings(const std::vector<StandingsRow>& standings, bool game_over,
                                     const std::string& results_path) {
    heading_->setText(game_over ? QStringLiteral("Игра окончена! Итоги") : QStringLiteral("Итоги"));
    table_->setRowCount(static_cast<int>(standings.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const StandingsRow& pupil = standings[row];
        QString name = to_screen(pupil.name);
        if (pupil.left) name += QStringLiteral(" (ушёл)");
        const QString cells[3] = {QString::number(pupil.place), name, QString::number(pupil.total)};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 1 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignCenter);
            // The table owns its items: setItem deletes the one a previous call left in the cell.
            table_->setItem(row, column, item);
        }
    }
    file_->setText(results_path.empty()
                       ? QString()
                       : QStringLiteral("Результаты сохранены в файле: ") +
                             QDir::toNativeSeparators(file_path_text(results_path)));
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    fit_to(screen->availableGeometry().size(), table_->rowCount());
    showMaximized();
    raise();
    activateWindow();
}

void StandingsWindow::fit_to(const QSize& screen, int rows) {
    const int letters = letter_height(screen.height(), rows);
    const QFont body = form_font(QStringLiteral("Arial"), letters, true);
    table_->setFont(body);
    table_->horizontalHeader()->setFont(form_font(QStringLiteral("Arial"), letters * 3 / 4, true));
    // Without this the style's own minimum row height could override the smaller height set next.
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setDefaultSectionSize(static_cast<int>(letters * row_spacing));
    heading_->setFont(form_font(QStringLiteral("Arial"), letters * 3 / 2, true));
    // Half the table's letters, but at least 14 pixels: letters of 20 give 14, not 10.
    file_->setFont(form_font(QStringLiteral("Arial"), std::max(14, letters / 2), false));
}
