// Entries that someone with write access to the shared folder can plant there: links, pipes,
// devices and folders under the names of message files, enormous files, and files whose texts
// and numbers are of every kind. For each, the outcome is a clear error box, or the entry is
// passed over; the game goes on, and nothing outside the folder is read or changed.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>

#include "exchange/code_page.h"
#include "reliability/game_fixture.h"
#include "reliability/isolated_run.h"
#include "reliability/run_size.h"

namespace {

struct FileStamp {
    std::string bytes;
    struct timespec modified;
};

FileStamp stamp(const ScratchFolder& folder, const std::string& name) {
    FileStamp s{folder.read(name), {}};
    struct stat st;
    if (lstat((folder / name).c_str(), &st) == 0) s.modified = st.st_mtim;
    return s;
}

bool same(const FileStamp& a, const FileStamp& b) {
    return a.bytes == b.bytes && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

using HostileEntriesTest = GameFixture;

TEST_F(HostileEntriesTest, LinkNamedVoprosLeavesTheQuizMastersFileUntouched) {
    desk.write("notes.txt", "Ответы: 3, 1, 4\r\n");
    const FileStamp notes = stamp(desk, "notes.txt");
    ASSERT_EQ(symlink((desk / "notes.txt").c_str(), (game / "vopros").c_str()), 0);

    PlayerBench& pupil = join("Pupil");
    pupil.tick();
    EXPECT_EQ(pupil.view().question_text(), "") << "a player read through the link";
    host_registers();
    host->press(&HostGame::finish_registration);
    ASSERT_TRUE(host->press(&HostGame::ask_next_question)) << host->error_list();

    EXPECT_TRUE(same(stamp(desk, "notes.txt"), notes)) << "the quiz master's file was changed";
    EXPECT_TRUE(is_regular_file(game / "vopros")) << "the link was written through";
    pupil.tick();
    EXPECT_EQ(pupil.view().question_text(), questions[0].question);

    // Planted again after the publication: closing the host window removes the question file,
    // and must not remove what the link points at.
    unlink((game / "vopros").c_str());
    ASSERT_EQ(symlink((desk / "notes.txt").c_str(), (game / "vopros").c_str()), 0);
    host->folder().delete_message(stem::question);
    EXPECT_TRUE(same(stamp(desk, "notes.txt"), notes));
    EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
    EXPECT_TRUE(pupil.error_boxes().empty());
}

TEST_F(HostileEntriesTest, LinksIntoTheQuizMastersFilesAreNeverRead) {
    // A player who links the message names to the bank would see its right answers in the
    // host's scoreboard, or in its own question box.
    const std::string bank = desk / "bank.txt";
    ASSERT_EQ(symlink(bank.c_str(), (game / "start1").c_str()), 0);
    ASSERT_EQ(symlink(bank.c_str(), (game / "vopros").c_str()), 0);
    PlayerBench& pupil = join("Pupil");
    pupil.tick();
    host->press(&HostGame::registration_tick);
    for (int row = 0; row < 256; ++row)
        EXPECT_NE(host->cell(0, row), questions[0].question) << "row " << row;
    EXPECT_EQ(pupil.view().question_text(), "");
    EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
}

// Entries of every kind that is no regular file, planted under a message file's name.
struct Planted {
    const char* kind;
    std::function<int(const ScratchFolder& game, const std::string& path)> make;
    bool needs_root;
};

int bind_socket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    int result = bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address);
    close(fd);
    return result;
}

const Planted planted[] = {
    {"a link to a message-like file",
     [](const ScratchFolder& game, const std::string& path) {
         game.write("decoy", "1\r\n3\r\n");
         return symlink((game / "decoy").c_str(), path.c_str());
     },
     false},
    {"a dangling link",
     [](const ScratchFolder&, const std::string& path) {
         return symlink("/nonexistent/kz", path.c_str());
     },
     false},
    {"a link to itself",
     [](const ScratchFolder&, const std::string& path) {
         return symlink(path.c_str(), path.c_str());
     },
     false},
    {"a FIFO",
     [](const ScratchFolder&, const std::string& path) { return mkfifo(path.c_str(), 0666); },
     false},
    {"a folder",
     [](const ScratchFolder&, const std::string& path) { return mkdir(path.c_str(), 0777); },
     false},
    {"a socket", [](const ScratchFolder&, const std::string& path) { return bind_socket(path); },
     false},
    {"an endless device",
     [](const ScratchFolder&, const std::string& path) {
         return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5));  // like /dev/zero
     },
     true},
};

TEST_F(HostileEntriesTest, EntryNamedLikeARegistrationFileIsPassedOver) {
    for (const Planted& p : planted) {
        SCOPED_TRACE(std::string("start1 is ") + p.kind);
        if (p.needs_root && geteuid() != 0) continue;
        start_over();
        ASSERT_EQ(p.make(game, game / "start1"), 0) << strerror(errno);

        PlayerBench& anna = join("Anna");
        PlayerBench& boris = join("Boris");
        EXPECT_EQ(anna.number(), 2) << "a player's claim took the planted name";
        EXPECT_EQ(boris.number(), 3);
        host_registers();
        EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
        // The players are in the game whatever stands at number 1.
        EXPECT_EQ(host->cell(0, anna.number()), "Anna") << "the host never listed Anna";
        EXPECT_EQ(host->cell(0, boris.number()), "Boris") << "the host never listed Boris";
        if (host->game().next_player() != 4) {
            ADD_FAILURE() << "registration stopped at the planted entry, next_player "
                          << int{host->game().next_player()};
            continue;
        }

        host->press(&HostGame::finish_registration);
        EXPECT_TRUE(play_question({correct(1), wrong(1)})) << "the question did not close";
        EXPECT_EQ(host->game().total_score(anna.number()), 15);
        EXPECT_EQ(host->game().total_score(boris.number()), 0);
        EXPECT_TRUE(game.exists("start1")) << "the planted entry was removed";
    }
}

TEST_F(HostileEntriesTest, EntryNamedLikeAnAnswerFileIsPassedOver) {
    for (const Planted& p : planted) {
        SCOPED_TRACE(std::string("otvet1 is ") + p.kind);
        if (p.needs_root && geteuid() != 0) continue;
        start_over();

        PlayerBench& anna = join("Anna");
        PlayerBench& boris = join("Boris");
        host_registers();
        host->press(&HostGame::finish_registration);
        // Planted before the question: the host's clearing of old answers leaves it.
        ASSERT_EQ(p.make(game, game / "otvet1"), 0) << strerror(errno);
        bool closed = play_question({correct(1), correct(1)});
        EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
        EXPECT_EQ(anna.client().last_answer_file(), 2);
        EXPECT_EQ(boris.client().last_answer_file(), 3);
        if (!closed) {
            ADD_FAILURE() << "the question waits for an answer behind the planted entry";
            continue;
        }
        // The bonus belongs to answer file 1, which is no answer: both earn 10.
        EXPECT_EQ(host->game().total_score(anna.number()), 10);
        EXPECT_EQ(host->game().total_score(boris.number()), 10);
        EXPECT_TRUE(play_question({correct(2), wrong(2)})) << "the next question did not close";
    }
}

// A registration, question or answer file of the given size, all of it zero bytes, made in an
// instant as a sparse file: no line end anywhere.
void plant_huge_file(const std::string& path, off_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

constexpr long memory_bound_kb = 32 * 1024;

TEST_F(HostileEntriesTest, HugeRegistrationFileIsReadInBoundedMemory) {
    const off_t size = by_run_size<off_t>(64 << 20, off_t{1} << 30);
    plant_huge_file(game / "start1", size);
    join("Anna");  // start2

    IsolatedRun run = run_isolated([&] {
        host_registers();
        return "listed " + std::to_string(host->game().next_player() - 1) + " players; name 1 of " +
               std::to_string(host->cell(0, 1).size()) +
               " bytes; error boxes: " + host->error_list();
    });
    std::cout << "figure: a registration file of " << (size >> 20) << " MiB: " << run.seconds
              << " s, peak memory +" << run.memory_kb / 1024 << " MiB; " << run.outcome;
    EXPECT_TRUE(run.exited) << "the host crashed or hung";
    EXPECT_LT(run.memory_kb, memory_bound_kb)
        << "the host read the whole file into memory: " << run.outcome;
    EXPECT_NE(run.outcome.find("listed 2 players"), std::string::npos)
        << "the game did not go on: " << run.outcome;
}

TEST_F(HostileEntriesTest, HugeQuestionFileIsReadInBoundedMemory) {
    const off_t size = by_run_size<off_t>(64 << 20, off_t{1} << 30);
    plant_huge_file(game / "vopros", size);
    PlayerBench& pupil = join("Pupil");
    IsolatedRun run = run_isolated([&] {
        pupil.tick();
        return "question of " + std::to_string(pupil.view().question_text().size()) + " bytes";
    });
    std::cout << "figure: a question file of " << (size >> 20)
              << " MiB, one question tick: " << run.seconds << " s, peak memory +"
              << run.memory_kb / 1024 << " MiB; " << run.outcome << "\n";
    EXPECT_TRUE(run.exited) << "the player crashed or hung";
    EXPECT_LT(run.memory_kb, memory_bound_kb) << "the player read the whole file into memory";
}

TEST_F(HostileEntriesTest, HugeAnswerFileIsPassedOver) {
    const off_t size = by_run_size<off_t>(64 << 20, off_t{1} << 30);
    PlayerBench& anna = join("Anna");
    host_registers();
    host->press(&HostGame::finish_registration);
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));
    plant_huge_file(game / "otvet1", size);
    IsolatedRun run = run_isolated([&] {
        players_look();
        anna.send(correct(1));
        host->press(&HostGame::answer_tick);
        return std::string(host->start_visible() ? "closed" : "open") + ", Anna has " +
               std::to_string(host->game().total_score(anna.number())) +
               "; error boxes: " + host->error_list();
    });
    std::cout << "figure: an answer file of " << (size >> 20)
              << " MiB, one answer tick: " << run.seconds << " s, peak memory +"
              << run.memory_kb / 1024 << " MiB; " << run.outcome;
    EXPECT_TRUE(run.exited);
    EXPECT_LT(run.memory_kb, memory_bound_kb);
    // Zero bytes separate numbers, so the file reads as player 0, answer 0: nobody's.
    EXPECT_EQ(run.outcome, "closed, Anna has 10; error boxes: no error box\n");
}

TEST_F(HostileEntriesTest, ZeroBytesAndTheUnassignedByteTravelUnchanged) {
    using namespace std::string_literals;
    // "Ив<NUL>ан <0x98>" in Windows-1251; 0x98 has no character there.
    const Text name = "\xC8\xE2\0\xE0\xED \x98"s;
    questions[0].question = "\x98\0?"s;
    questions[0].answers[2] = "\0"s;
    desk.write("bank.txt", bank_file(questions));
    ASSERT_TRUE(host->open_bank(desk / "bank.txt"));

    PlayerBench& pupil = join(name);
    EXPECT_EQ(game.read("start1"), name + "\r\n");
    host_registers();
    EXPECT_EQ(host->cell(0, 1), name);
    // What the window shows: the zero byte kept, the unassigned byte as the replacement mark.
    EXPECT_EQ(utf8_from_cp1251(host->cell(0, 1)), "Ив\0ан \xEF\xBF\xBD"s);
    host->press(&HostGame::finish_registration);
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));
    pupil.tick();
    EXPECT_EQ(pupil.view().question_text(), questions[0].question);
    EXPECT_EQ(pupil.view().answer_text(3), "\0"s);
    EXPECT_EQ(host->question(), questions[0].question);
    pupil.send(correct(1));
    host->press(&HostGame::answer_tick);
    EXPECT_EQ(host->game().total_score(1), 15);
    EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();
}

TEST_F(HostileEntriesTest, NameOfTenThousandCharactersIsKeptWhole) {
    Text name;
    for (int i = 0; i < 10'000; ++i) name += static_cast<char>(0xC0 + i % 64);  // А to я
    PlayerBench& long_name = join(name);
    PlayerBench& short_name = join("Oleg");
    EXPECT_EQ(game.read("start1"), name + "\r\n");
    host_registers();
    EXPECT_EQ(host->cell(0, 1), name);
    EXPECT_EQ(host->cell(0, 2), "Oleg");
    host->press(&HostGame::finish_registration);
    EXPECT_TRUE(play_question({correct(1), correct(1)}));
    EXPECT_EQ(host->game().total_score(long_name.number()), 15);
    EXPECT_EQ(host->game().total_score(short_name.number()), 10);
}

TEST_F(HostileEntriesTest, AnswerNumbersOutOfRange) {
    struct {
        int32_t player, answer;
    } cases[] = {
        {0, 1},   {255, 1}, {65536, 1},                     // low 8 bits 0
        {-1, 1},                                            // low 8 bits 255
        {3, 1},                                             // nobody registered under 3
        {258, 1},                                           // low 8 bits 2: Boris
        {1, 0},   {1, 255}, {1, 65536}, {1, -1}, {1, 260},  // low 8 bits 4
    };
    questions = numbered_questions(std::size(cases));
    desk.write("bank.txt", bank_file(questions));
    ASSERT_TRUE(host->open_bank(desk / "bank.txt"));
    PlayerBench& anna = join("Anna");
    PlayerBench& boris = join("Boris");
    host_registers();
    host->press(&HostGame::finish_registration);
    int position = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("otvet1 holds player " + std::to_string(c.player) + ", answer " +
                     std::to_string(c.answer));
        const int anna_before = host->game().total_score(anna.number());
        const int boris_before = host->game().total_score(boris.number());
        ASSERT_TRUE(host->press(&HostGame::ask_next_question));
        ++position;
        game.write("otvet1", std::to_string(c.player) + "\r\n" + std::to_string(c.answer) + "\r\n");
        players_look();
        anna.send(correct(position));
        boris.send(correct(position));
        host->press(&HostGame::answer_tick);
        EXPECT_TRUE(host->start_visible()) << "the question did not close";
        EXPECT_TRUE(host->error_boxes().empty()) << host->error_list();

        // otvet1 counts for a registered player only, with the low 8 bits of its numbers; that
        // player's own answer after it is a repeat and earns nothing more.
        const uint8_t sender = static_cast<uint8_t>(c.player);
        const int first = points_for(static_cast<uint8_t>(c.answer), correct(position), 1);
        const int anna_earned = host->game().total_score(anna.number()) - anna_before;
        const int boris_earned = host->game().total_score(boris.number()) - boris_before;
        EXPECT_EQ(anna_earned, sender == anna.number() ? first : 10);
        EXPECT_EQ(boris_earned, sender == boris.number() ? first : 10);
        for (int row = 3; row < 256; ++row)
            EXPECT_EQ(host->cell(1, row), "") << "row " << row << " beyond the players";
    }
}

TEST_F(HostileEntriesTest, AnswerFileThatIsNoNumberShowsAnErrorUntilTheQuestionIsClosed) {
    PlayerBench& anna = join("Anna");
    host_registers();
    host->press(&HostGame::finish_registration);
    ASSERT_TRUE(host->press(&HostGame::ask_next_question));
    game.write("otvet1", "<b>1</b>\r\n2\r\n");
    players_look();
    anna.send(correct(1));
    for (int tick = 0; tick < 3; ++tick) host->press(&HostGame::answer_tick);
    EXPECT_EQ(host->error_counts(), (std::map<std::string, int>{{"Invalid numeric input.", 3}}));
    EXPECT_FALSE(host->start_visible());
    // The quiz master closes the question by hand: the command reads the folder once more, so
    // the error shows once more, and the question closes all the same. The next question
    // clears the folder.
    host->press(&HostGame::close_question);
    EXPECT_TRUE(host->start_visible());
    EXPECT_EQ(host->error_counts(), (std::map<std::string, int>{{"Invalid numeric input.", 4}}));
    EXPECT_TRUE(play_question({correct(2)}));
    EXPECT_EQ(host->game().total_score(anna.number()), 15);
    EXPECT_EQ(host->error_boxes().size(), 4u) << host->error_list();
}

}  // namespace
