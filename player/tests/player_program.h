#pragma once

#include <string>
#include <string_view>

#include "exchange/exchange_folder.h"
#include "exchange/tests/temp_folder.h"
#include "exchange/text_line_file.h"
#include "player/player_client.h"
#include "player/tests/recording_player_view.h"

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

// The five lines of a question file as the host writes them.
std::string question_file(std::string_view question, std::string_view a1, std::string_view a2,
                          std::string_view a3, std::string_view a4);
