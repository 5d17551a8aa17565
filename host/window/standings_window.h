#pragma once

// The final standings, for the whole classroom to read on a projector: places, names and totals
// in letters sized to the screen, and the file the results are saved in. A window of its own
// beside the quiz master's window, which goes on working while it is shown.

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "host/class_results.h"

class QLabel;
class QTableWidget;

class StandingsWindow : public QDialog {
    Q_OBJECT
  public:
    explicit StandingsWindow(QWidget* parent = nullptr);

    // Shows these standings, filling the screen the window is on.
    void show_standings(const std::vector<StandingsRow>& standings, bool game_over,
                        const std::string& results_path);

    // The height in pixels of the table's letters for `rows` pupils on a screen of this height:
    // a 24th of the screen, smaller only as far as every row then fits on the screen, and never
    // below 20 pixels (a longer list scrolls), so that the back of a classroom reads them at
    // 1024 x 768 as at 1920 x 1080.
    static int letter_height(int screen_height, int rows);
    // A row of the table is this much higher than its letters.
    static constexpr double row_spacing = 1.3;

  private:
    void fit_to(const QSize& screen, int rows);

    QLabel* heading_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* file_ = nullptr;
};
