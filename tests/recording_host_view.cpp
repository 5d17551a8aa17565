/*
 * Keeps grid writes within 3 columns and 256 rows, since the plain indexing used here checks
 * neither, and condenses the green boxes into a string such as "24".
 */
#include "recording_host_view.h"

#include <stdexcept>

void RecordingHostView::set_cell(int column, int row, const Text& text) {
    if (column < 0 || column > 2 || row < 0 || row >= rows) {
        throw std::out_of_range("cell " + std::to_string(column) + "," + std::to_string(row));
    }
    cells_[column][row] = text;
}

std::string RecordingHostView::green_boxes() const {
    std::string boxes;
    for (int n = 1; n <= 4; ++n) {
        if (colours_[n - 1] == AnswerColour::green) boxes += static_cast<char>('0' + n);
    }
    return boxes;
}
