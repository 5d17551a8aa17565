#pragma once

#include <string>
#include <string_view>

#include "exchange/exchange_folder.h"
#include "exchange/text_line_file.h"
#include "player/player_client.h"
#include "tests/support/recording_player_view.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_question.h"

// One player program as its window would make it: its own file, exchange folder, window and
// logic, over a given folder.
struct PlayerProgram {
    explicit PlayerProgram(const std::string& folder_path)
        : folder(file, folder_path + "quizplayer"), client(view, folder) {}

    // Registers under the name typed in UTF-8.
    void register_as(std::string_view utf8_name) {
        view.type_name(utf8_name);
        client.register_player();
    }
    // One tick of each timer, in the order in which they meet once a second.
    void tick() {
        client.question_tick();
        client.change_tick();
    }

    TextLineFile file;
    ExchangeFolder folder;
    RecordingPlayerView view;
    PlayerClient client;
};
