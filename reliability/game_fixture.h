#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "reliability/host_bench.h"
#include "reliability/player_bench.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_question.h"

// A game in a fresh folder: the host with a bank of three questions loaded and registration
// open, and players that join it, all in the test's process.
class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override;

    // An empty folder, a new host and no players, as at the start of the test.
    void start_over();
    // A new host program in the same folder, with the bank of `questions` loaded.
    void new_host();
    // A player registers under the name (Windows-1251); the host has not seen it yet.
    PlayerBench& join(const Text& name);
    // Every player sees what is in the folder: a question tick and a change tick.
    void players_look();
    // Registration ticks until the host lists `count` players or nothing changes any more.
    void host_registers();
    // The host asks the next question, every player looks and sends the box given for it
    // (0: OK without a click, which sends nothing), and the host takes the answers in one tick.
    // Gives whether the question closed.
    bool play_question(const std::vector<int>& boxes);

    int correct(int position) const { return questions[position - 1].correct; }
    // A box that is not the right answer of the question.
    int wrong(int position) const { return correct(position) % 4 + 1; }

    ScratchFolder game;  // the shared folder
    ScratchFolder desk;  // the quiz master's own files, outside it
    std::vector<TestQuestion> questions = numbered_questions(3);
    std::unique_ptr<HostBench> host;
    std::vector<std::unique_ptr<PlayerBench>> players;
};
