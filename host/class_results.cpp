/*
 * Keeps the pupils and each closed question's points under the same player numbers, and works out
 * totals and standings from those points at each call, so no stored sum can go stale. A pupil has
 * to be added before a question is, since points are taken only for numbers present at that
 * moment. Taking a pupil out only marks the entry: earlier points still count.
 */
#include "host/class_results.h"

#include <algorithm>

void ClassResults::clear() {
    pupils_.fill(Pupil{});
    questions_.clear();
}

void ClassResults::add_pupil(int number, const Text& name, const Text& shown_name) {
    if (number < 1 || number > max_players) return;
    pupils_[number] = Pupil{true, name, shown_name, false};
}

void ClassResults::take_out(int number) {
    if (number < 1 || number > max_players || !pupils_[number].present) return;
    pupils_[number].left = true;
}

void ClassResults::add_question(const Text& text, const std::array<int, max_players + 1>& points) {
    Question question{text, {}};
    question.points.fill(no_part);
    for (int number = 1; number <= max_players; ++number)
        if (pupils_[number].present) question.points[number] = points[number];
    questions_.push_back(question);
}

uint16_t ClassResults::total(int number) const {
    uint16_t sum = 0;
    for (const Question& question : questions_) {
        // Skips no_part, whose -1 would otherwise lower the sum.
        if (question.points[number] > 0) sum = static_cast<uint16_t>(sum + question.points[number]);
    }
    return sum;
}

std::vector<StandingsRow> ClassResults::standings() const {
    std::vector<StandingsRow> rows;
    for (int number = 1; number <= max_players; ++number) {
        const Pupil& pupil = pupils_[number];
        if (!pupil.present) continue;
        StandingsRow row;
        row.number = number;
        row.name = pupil.shown_name;
        for (const Question& question : questions_) row.points.push_back(question.points[number]);
        row.total = total(number);
        row.left = pupil.left;
        rows.push_back(row);
    }
    // Rows come in by number, and the stable sort keeps that order among equal totals.
    std::stable_sort(rows.begin(), rows.end(), [](const StandingsRow& a, const StandingsRow& b) {
        return a.total > b.total;
    });
    for (size_t i = 0; i < rows.size(); ++i) {
        // With totals 30, 25, 25, 10, the third row copies place 2 and the fourth takes index 3 +
        // 1 = 4.
        const bool tied = i > 0 && rows[i].total == rows[i - 1].total;
        rows[i].place = tied ? rows[i - 1].place : static_cast<int>(i) + 1;
    }
    return rows;
}
