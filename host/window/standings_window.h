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

    // The height in pixels of the table's letters for a screen of this height: about 20 rows
    // of the table on the screen, never below 20 pixels, so that the back of a classroom reads
    // them at 1024 x 768 as at 1920 x 1080.
    static int letter_height(int screen_height);

  private:
    void fit_to(const QSize& screen);

    QLabel* heading_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* file_ = nullptr;
};
