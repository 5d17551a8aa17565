/*
 * Drives a player client over a headless view, turning an I/O error into a stored UTF-8 text and a
 * false result.
 */
#include "reliability/player_bench.h"

#include "exchange/code_page.h"

PlayerBench::PlayerBench(const std::string& folder, const Text& name)
    : view_(name), folder_(file_, folder + "quizplayer"), client_(view_, folder_) {}

bool PlayerBench::press(void (PlayerClient::*operation)()) {
    try {
        (client_.*operation)();
        return true;
    } catch (const IoError& error) {
        errors_.push_back(utf8_from_cp1251(error_box_text(error)));
        return false;
    }
}

bool PlayerBench::send(int box) {
    if (box != 0) client_.choose_answer(box);
    return press(&PlayerClient::send_answer);
}

void PlayerBench::tick() {
    // The change timer is looked at after the question tick, so one started by that tick is served
    // in the same call.
    if (view_.question_timer_on()) press(&PlayerClient::question_tick);
    if (view_.change_timer_on()) press(&PlayerClient::change_tick);
}
