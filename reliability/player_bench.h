#pragma once

#include <string>
#include <vector>

#include "player/player_client.h"
#include "tools/headless_player_view.h"

// One pupil's program without its window, in the test's own process: PlayerClient over the
// headless view, each operation run as a window handler runs it.
class PlayerBench {
  public:
    // `folder` is the game folder, ending in "/"; `name` Windows-1251.
    PlayerBench(const std::string& folder, const Text& name);

    // Runs an operation as its window event would; false when it ended in an error box.
    bool press(void (PlayerClient::*operation)());
    // Clicks the box (0: none) and presses the send button.
    bool send(int box);
    // The question tick and the change tick, as they come once the timers run.
    void tick();

    PlayerClient& client() { return client_; }
    HeadlessPlayerView& view() { return view_; }
    uint8_t number() const { return client_.player_number(); }
    const std::vector<std::string>& error_boxes() const { return errors_; }

  private:
    HeadlessPlayerView view_;
    TextLineFile file_;
    ExchangeFolder folder_;
    PlayerClient client_;
    std::vector<std::string> errors_;
};
