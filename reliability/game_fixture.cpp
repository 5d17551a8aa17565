/*
 * Drives one host and its players by turns in a shared game folder; nothing runs between the
 * calls, so their order decides who sees what.
 */
#include "reliability/game_fixture.h"

void GameFixture::SetUp() {
    new_host();
}

void GameFixture::new_host() {
    host = std::make_unique<HostBench>(game.path());
    desk.write("bank.txt", bank_file(questions));
    ASSERT_TRUE(host->open_bank(desk / "bank.txt")) << host->error_list();
}

// Players and host are destroyed before the folder they work in is emptied.
void GameFixture::start_over() {
    players.clear();
    host.reset();
    game.clear();
    SetUp();
}

// The reference survives later joins, since a growing vector moves only the pointers.
PlayerBench& GameFixture::join(const Text& name) {
    players.push_back(std::make_unique<PlayerBench>(game.path(), name));
    PlayerBench& player = *players.back();
    EXPECT_TRUE(player.press(&PlayerClient::register_player))
        << "registering: " << player.error_boxes().back();
    return player;
}

void GameFixture::players_look() {
    for (auto& player : players) player->tick();
}

// Ends with a tick that adds nobody: next_player going 1, 3, 3 takes two ticks.
void GameFixture::host_registers() {
    int before;
    do {
        before = host->game().next_player();
        host->press(&HostGame::registration_tick);
    } while (host->game().next_player() != before);
}

bool GameFixture::play_question(const std::vector<int>& boxes) {
    if (!host->press(&HostGame::ask_next_question)) return false;
    players_look();
    // Players beyond the end of `boxes` send nothing.
    for (size_t i = 0; i < players.size() && i < boxes.size(); ++i) players[i]->send(boxes[i]);
    host->press(&HostGame::answer_tick);
    return host->start_visible();
}
