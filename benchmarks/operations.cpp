/*
 * Builds the table of measured cases, pairing the game's own operations with floors that do
 * comparable file work in bare system calls. Each operation sets up its own folder and objects in
 * its constructor, so that run() holds just the work to be timed; where a run uses up its input,
 * prepare() restores it first. HostRig and PlayerRig wire the real game logic to the null views
 * for the cases above the exchange level. Many runs check their outcome and throw, so that a run
 * which did nothing cannot pass as a fast one. Callers reach the table through measured_cases()
 * and find_case().
 */
#include "benchmarks/operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "benchmarks/bench_folder.h"
#include "benchmarks/null_views.h"
#include "benchmarks/sample_texts.h"
#include "exchange/exchange_folder.h"
#include "exchange/text_line_file.h"
#include "host/host_game.h"
#include "host/question_bank.h"
#include "player/player_client.h"

namespace {

constexpr int class_size = 100;  // the most players a game takes
constexpr int bank_size = 1000;  // the most questions a bank holds

std::string numbered(const std::string& stem, int number) {
    return stem + std::to_string(number);
}

// The floors: each step one bare system call, on paths formed beforehand.

bool bare_exists(const std::string& path) {
    // lstat looks at the name itself and does not follow a symbolic link; any failure, not just an
    // absent file, counts as not existing.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Open, read lock, read, close: what a reader of a small message file cannot do without.
ssize_t bare_read(const std::string& path) {
    // One static buffer serves every call, and its content is never looked at. A single read fills
    // at most 4096 bytes of it, so a longer file would be read in part.
    static char buffer[4096];
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // The zeroed fields matter: with l_start and l_len at 0 the lock covers the whole file, and an
    // OFD lock requires l_pid to be 0. There is no unlock call, because closing the only
    // descriptor releases the lock.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    fcntl(fd, F_OFD_SETLK, &lock);
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n;
}

// A safe publication: the content is written whole under a private name and then put in
// the place of the old file in one step, so that a reader finds either the old file or the
// new one, never a part. Create the private file, write, close, rename.
void bare_publish(const std::string& private_path, const std::string& path,
                  const std::string& bytes) {
    // O_EXCL makes the open fail if the private name is still there. The rename below moves that
    // name away, so the next run can create it again.
    int fd = ::open(private_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot create " + private_path);
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write " + private_path);
    ::close(fd);
    if (::rename(private_path.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename to " + path);
}

// ---- exchange level ----

class ExistenceTest : public Operation {
  public:
    // exchange_ is built from file_ and folder_, so both must stay declared above it: members are
    // initialised in the order of declaration and destroyed in reverse.
    ExistenceTest() : exchange_(file_, folder_.executable()) {}
    void run() override {
        if (exchange_.message_exists(stem::answer, 1)) throw std::logic_error("otvet1 exists");
    }

  private:
    BenchFolder folder_;
    TextLineFile file_;
    ExchangeFolder exchange_;
};

// The folder is never written to, so whatever name is given stays absent, and one object serves as
// the floor for answer, start and question files alike.
class BareExistenceTest : public Operation {
  public:
    explicit BareExistenceTest(std::string name) : path_(folder_ / name) {}
    void run() override {
        if (bare_exists(path_)) throw std::logic_error(path_ + " exists");
    }

  private:
    BenchFolder folder_;
    std::string path_;
};

class QuestionRead : public Operation {
  public:
    // The question file is written once, here; the runs only read it, so each finds the same
    // bytes.
    QuestionRead() : exchange_(file_, folder_.executable()) {
        folder_.write("vopros", sample::question_file(1));
    }
    void run() override {
        if (!exchange_.read_question()) throw std::logic_error("no question read");
    }

  private:
    BenchFolder folder_;
    TextLineFile file_;
    ExchangeFolder exchange_;
};

class BareQuestionRead : public Operation {
  public:
    BareQuestionRead() : path_(folder_ / "vopros") {
        folder_.write("vopros", sample::question_file(1));
    }
    void run() override {
        // Zero counts as a failure as well as -1: an empty file would make the floor look cheaper
        // than a real read.
        if (bare_read(path_) <= 0) throw std::logic_error("no question read");
    }

  private:
    BenchFolder folder_;
    std::string path_;
};

// A player's answer claim that finds the numbers 1 to taken in use. The file it takes is
// removed again after every run, in the floor alike, so that each run finds the same folder.
class Claim : public Operation {
  public:
    // With taken = 10 the files otvet1 to otvet10 are written and claimed_path_ ends in otvet11,
    // the number each run must get. With taken = 0 the folder starts empty and the claim must give
    // 1.
    explicit Claim(int taken) : taken_(taken), exchange_(file_, folder_.executable()) {
        for (int n = 1; n <= taken; ++n) folder_.write(numbered("otvet", n), "1\r\n1\r\n");
        claimed_path_ = folder_ / numbered("otvet", taken + 1);
    }
    void run() override {
        // The returned number is checked before the unlink, which relies on it: had another number
        // been claimed, that file would stay and change the next run.
        if (exchange_.claim_first_free(stem::answer, {int32_t{7}, int32_t{3}}) != taken_ + 1)
            throw std::logic_error("claim took a wrong number");
        ::unlink(claimed_path_.c_str());
    }

  private:
    int taken_;
    BenchFolder folder_;
    TextLineFile file_;
    ExchangeFolder exchange_;
    std::string claimed_path_;
};

class BareClaim : public Operation {
  public:
    explicit BareClaim(int taken) {
        // One path more than there are files: the last is the free number, and it also stops the
        // search in run(), which has no bounds check of its own.
        for (int n = 1; n <= taken + 1; ++n) paths_.push_back(folder_ / numbered("otvet", n));
        for (int n = 1; n <= taken; ++n) folder_.write(numbered("otvet", n), "1\r\n1\r\n");
    }
    void run() override {
        // n counts from 0 while the files count from 1: with 10 taken the loop stops at
        // paths_[10], which is otvet11.
        size_t n = 0;
        while (bare_exists(paths_[n])) ++n;
        int fd = ::open(paths_[n].c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) throw std::runtime_error("exclusive create failed");
        // Two numbers of one digit, each followed by CR and LF, make 2 x 3 = 6 bytes. They are the
        // same 7 and 3 that the measured claim passes.
        if (::write(fd, "7\r\n3\r\n", 6) != 6) throw std::runtime_error("write failed");
        ::close(fd);
        ::unlink(paths_[n].c_str());
    }

  private:
    BenchFolder folder_;
    std::vector<std::string> paths_;
};

class QuestionPublish : public Operation {
  public:
    QuestionPublish() : exchange_(file_, folder_.executable()), texts_(sample::question(1)) {}
    // The file is not removed between runs, so from the second run on the question replaces an
    // earlier one, as it does in the floor.
    void run() override { exchange_.write_question(texts_); }

  private:
    BenchFolder folder_;
    TextLineFile file_;
    ExchangeFolder exchange_;
    QuestionTexts texts_;
};

class BareQuestionPublish : public Operation {
  public:
    BareQuestionPublish()
        : private_path_(folder_ / ".vopros.tmp"),
          path_(folder_ / "vopros"),
          bytes_(sample::question_file(1)) {}
    // Needs no cleaning up: the rename takes the private file away and puts it over the previous
    // vopros.
    void run() override { bare_publish(private_path_, path_, bytes_); }

  private:
    BenchFolder folder_;
    std::string private_path_;
    std::string path_;
    std::string bytes_;
};

// ---- host and player logic ----

// The quiz master's program without its window, over a bank of 1000 questions.
class HostRig {
  public:
    // The view receives the bank's path before the file exists. That works because the path is
    // only handed out when choose_bank() asks for it, after this constructor has written the bank.
    HostRig()
        : exchange_(file_, folder_.executable()),
          view_(folder_ / "bank.txt"),
          game_(view_, exchange_, file_) {
        folder_.write("bank.txt", sample::bank_file(bank_size));
        game_.initialise();
    }

    const BenchFolder& folder() const { return folder_; }
    HostGame& game() { return game_; }
    const NullHostView& view() const { return view_; }

    // A bank loaded, `players` registered and registration finished.
    void start_game(int players) {
        // The order is fixed: the bank is chosen first, then the start files are written, one tick
        // takes them all in, and registration is closed. Also used to begin again on the same rig
        // once a bank is used up.
        game_.choose_bank();
        for (int n = 1; n <= players; ++n)
            folder_.write(numbered("start", n), sample::name(n) + "\r\n");
        game_.registration_tick();
        game_.finish_registration();
        // next_player() is the number the next arrival would get, so 100 registered players give
        // 101. A smaller class would make the later ticks cheaper than their case names say.
        if (game_.next_player() != players + 1) throw std::logic_error("registration failed");
    }

    // Asks the next question, starting the game afresh when the bank is used up.
    void ask(int players) {
        // With 1000 questions, the call after the thousandth finds position() equal to the count
        // and registers the class anew before asking. Callers must pass the same number of players
        // they started with.
        if (game_.position() == game_.bank().question_count()) start_game(players);
        game_.ask_next_question();
    }

    void write_answers(int count) {
        // n % 4 + 1 spreads the choices over 1 to 4: player 1 picks 2, player 3 picks 4, player 4
        // picks 1.
        for (int n = 1; n <= count; ++n)
            folder_.write(numbered("otvet", n), sample::answer_file(n, n % 4 + 1));
    }

  private:
    BenchFolder folder_;
    TextLineFile file_;
    ExchangeFolder exchange_;
    NullHostView view_;
    HostGame game_;
};

class RegistrationTickIdle : public Operation {
  public:
    // A bank is chosen but no start file is ever written, so every tick looks for a first player
    // and finds none.
    RegistrationTickIdle() { rig_.game().choose_bank(); }
    void run() override { rig_.game().registration_tick(); }

  private:
    HostRig rig_;
};

class AnswerTickIdle : public Operation {
  public:
    // A question is open and no answer file is written, so the tick has nothing to collect and can
    // be repeated without any preparation.
    AnswerTickIdle() {
        rig_.start_game(class_size);
        rig_.ask(class_size);
    }
    void run() override { rig_.game().answer_tick(); }

  private:
    HostRig rig_;
};

class RegistrationTickFull : public Operation {
  public:
    RegistrationTickFull() { rig_.game().choose_bank(); }
    // The host keeps its class for the whole game: each run begins a new game, which clears
    // the class and the folder, and the whole class registers again.
    void prepare() override {
        // new_game() must come before the writes, since it clears the folder and would take the
        // fresh start files with it.
        rig_.game().new_game();
        for (int n = 1; n <= class_size; ++n)
            rig_.folder().write(numbered("start", n), sample::name(n) + "\r\n");
    }
    void run() override {
        rig_.game().registration_tick();
        if (rig_.game().next_player() != class_size + 1)
            throw std::logic_error("registration tick missed a player");
    }

  private:
    HostRig rig_;
};

class BareRegistrationTickFull : public Operation {
  public:
    // The reads leave the files in place, so one writing serves all runs and no prepare() of its
    // own is needed.
    BareRegistrationTickFull() {
        for (int n = 1; n <= class_size; ++n) {
            folder_.write(numbered("start", n), sample::name(n) + "\r\n");
            paths_.push_back(folder_ / numbered("start", n));
        }
    }
    void run() override {
        for (const std::string& path : paths_)
            if (!bare_exists(path) || bare_read(path) <= 0) throw std::logic_error("no file");
    }

  private:
    BenchFolder folder_;
    std::vector<std::string> paths_;
};

// The tick that finds every player's answer: it reads the 100 files, scores them and closes
// the question, which deletes them.
class AnswerTickFull : public Operation {
  public:
    AnswerTickFull() { rig_.start_game(class_size); }
    // The question is asked before the answers are written, because asking clears old answer
    // files. The timed tick then closes the question, so each run needs both steps again.
    void prepare() override {
        rig_.ask(class_size);
        rig_.write_answers(class_size);
    }
    void run() override {
        rig_.game().answer_tick();
        // The null view keeps the last timer setting; if it is still on, the tick did not find all
        // the answers and the figure would be for less work.
        if (rig_.view().answer_timer_on()) throw std::logic_error("question not closed");
    }

  private:
    HostRig rig_;
};

class BareAnswerTickFull : public Operation {
  public:
    BareAnswerTickFull() {
        // Holds 101 paths for 100 answers. otvet101 is never written, so it ends the loop in run()
        // before the index can pass the end.
        for (int n = 1; n <= class_size + 1; ++n) paths_.push_back(folder_ / numbered("otvet", n));
    }
    void prepare() override {
        for (int n = 1; n <= class_size; ++n)
            folder_.write(numbered("otvet", n), sample::answer_file(n, n % 4 + 1));
    }
    // Every file of the run and the one missing after it tested, each found one read; then
    // the closing's deletion of numbers 1 to 101, one request each.
    void run() override {
        size_t n = 0;
        while (bare_exists(paths_[n])) {
            if (bare_read(paths_[n]) <= 0) throw std::logic_error("no answer read");
            ++n;
        }
        // The last unlink finds no file and fails; its result is ignored, as the request itself is
        // the cost to be counted. The answers are gone afterwards, so prepare() writes them again.
        for (const std::string& path : paths_) ::unlink(path.c_str());
    }

  private:
    BenchFolder folder_;
    std::vector<std::string> paths_;
};

class AskQuestion : public Operation {
  public:
    AskQuestion() { rig_.start_game(class_size); }
    // Restarting a used-up game registers the whole class, so it is done here, outside the timing.
    // HostRig::ask() would not do, as it also asks the question, which is the step to be timed.
    void prepare() override {
        if (rig_.game().position() == rig_.game().bank().question_count())
            rig_.start_game(class_size);
    }
    void run() override { rig_.game().ask_next_question(); }

  private:
    HostRig rig_;
};

class BankLoad : public Operation {
  public:
    BankLoad() : path_(folder_ / "bank.txt") {
        folder_.write("bank.txt", sample::bank_file(bank_size));
    }
    void run() override {
        bank_.load(file_, path_);
        // The same bank_ is loaded again on each run, so the exact count also shows that a load
        // replaces the earlier questions: adding to them would give 2000 on the second run.
        if (bank_.question_count() != bank_size) throw std::logic_error("bank not loaded whole");
    }

  private:
    BenchFolder folder_;
    std::string path_;
    TextLineFile file_;
    QuestionBank bank_;
};

// Reads the bank whole and cuts it into its texts and numbers: the least a loader must do.
class BareBankLoad : public Operation {
  public:
    BareBankLoad() : path_(folder_ / "bank.txt") {
        folder_.write("bank.txt", sample::bank_file(bank_size));
    }
    void run() override {
        int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot open the bank");
        // bytes_ and lines_ are members emptied on each run rather than locals, so that memory
        // they already hold can be used again.
        bytes_.clear();
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes_.append(buffer, n);
        ::close(fd);
        lines_.clear();
        size_t start = 0;
        // Position within a question's six lines: 0 to 4 are texts and are kept, 5 is a number and
        // is added to sum.
        int field = 0;
        long sum = 0;
        while (start < bytes_.size()) {
            size_t end = bytes_.find('\n', start);
            // A last line without a line feed ends at the end of the data; start then becomes size
            // + 1 and the loop stops.
            if (end == std::string::npos) end = bytes_.size();
            size_t length = end - start;
            // Leaves out the CR of a CR LF ending: "abc" followed by CR LF has end - start = 4 and
            // a length of 3. The test for length > 0 keeps end - 1 from falling before the line.
            if (length > 0 && bytes_[end - 1] == '\r') --length;
            if (field == 5)
                sum += std::strtol(bytes_.c_str() + start, nullptr, 10);
            else
                lines_.emplace_back(bytes_, start, length);
            field = (field + 1) % 6;
            start = end + 1;
        }
        // 1000 questions of six lines must give 5000 texts. Testing sum also puts the converted
        // numbers to use, so that the conversion is not work without a result.
        if (lines_.size() != 5 * bank_size || sum == 0) throw std::logic_error("bank cut wrong");
    }

  private:
    BenchFolder folder_;
    std::string path_;
    std::string bytes_;
    std::vector<std::string> lines_;
};

// A registered player, as the player's window holds it.
class PlayerRig {
  public:
    // The view must hold the name before register_player() runs, as the client gets it from there.
    // An exception from registration leaves the constructor, so a rig that exists has got through
    // that call.
    PlayerRig()
        : exchange_(file_, folder_.executable()),
          view_(sample::name(1)),
          client_(view_, exchange_) {
        client_.register_player();
    }
    const BenchFolder& folder() const { return folder_; }
    PlayerClient& client() { return client_; }

  private:
    BenchFolder folder_;
    TextLineFile file_;
    ExchangeFolder exchange_;
    NullPlayerView view_;
    PlayerClient client_;
};

class QuestionTick : public Operation {
  public:
    // The file is written after the rig has registered its player and is not touched again: the
    // first run meets a new question, later runs the same one.
    explicit QuestionTick(bool question_present) {
        if (question_present) rig_.folder().write("vopros", sample::question_file(1));
    }
    void run() override { rig_.client().question_tick(); }

  private:
    PlayerRig rig_;
};

class ChangeTick : public Operation {
  public:
    // One question tick and one change tick are spent here, so that the timed ticks start with the
    // question already taken in and find the file as it was.
    ChangeTick() {
        rig_.folder().write("vopros", sample::question_file(1));
        rig_.client().question_tick();
        rig_.client().change_tick();
    }
    void run() override { rig_.client().change_tick(); }

  private:
    PlayerRig rig_;
};

// Wraps a constructor call for later. The arguments are copied into the lambda, so it can outlive
// this call, and each use builds a new object with a folder of its own. A name such as "otvet1" is
// held as a pointer to the literal, which lasts for the whole program.
template <typename T, typename... Args>
std::function<std::unique_ptr<Operation>()> maker(Args... args) {
    return [=] { return std::make_unique<T>(args...); };
}

std::vector<MeasuredCase> make_cases() {
    const std::string lstat_floor = "one bare lstat of the same path";
    const std::string read_floor = "bare open, OFD read lock, read, close of the same file";
    const std::string publish_floor =
        "a safe publication in bare calls: open O_CREAT|O_EXCL of a private file, write, "
        "close, rename over vopros";
    // The sizes in the descriptions are taken from the sample texts themselves, so they follow
    // when the samples change. The KiB figure below is a whole-number division and rounds down.
    const std::string question_bytes = std::to_string(sample::question_file(1).size());
    const std::string bank_kib = std::to_string(sample::bank_file(bank_size).size() / 1024);
    std::vector<MeasuredCase> cases = {
        {"existence_test", "ExchangeFolder::message_exists of an absent answer file", lstat_floor,
         false, maker<ExistenceTest>(), maker<BareExistenceTest>("otvet1")},
        {"question_read",
         "ExchangeFolder::read_question of a question file of " + question_bytes + " bytes",
         read_floor, false, maker<QuestionRead>(), maker<BareQuestionRead>()},
    };
    // The number of files already taken is the one thing that varies here, so the four figures
    // show how the cost of a claim grows with the search for a free number.
    for (int taken : {0, 10, 100, 254}) {
        cases.push_back(
            {"claim/" + std::to_string(taken),
             "ExchangeFolder::claim_first_free of an answer with otvet1 to otvet" +
                 std::to_string(taken) + " taken, then unlink of the file taken",
             std::to_string(taken) + " bare lstat, open O_CREAT|O_EXCL, write, close, unlink",
             false, maker<Claim>(taken), maker<BareClaim>(taken)});
    }
    // The flag before the makers asks for prepare() ahead of each run and applies to the floor
    // too. It is true where a run uses up its files, its question or its class. player_change_tick
    // has an empty floor text and a null floor maker, so bench_main registers no floor for it.
    std::vector<MeasuredCase> more = {
        {"question_publish", "ExchangeFolder::write_question (begin, five lines, publish)",
         publish_floor, false, maker<QuestionPublish>(), maker<BareQuestionPublish>()},
        {"host_registration_tick_idle", "HostGame::registration_tick finding no file", lstat_floor,
         false, maker<RegistrationTickIdle>(), maker<BareExistenceTest>("start1")},
        {"host_answer_tick_idle",
         "HostGame::answer_tick finding no file (100 players, question open)", lstat_floor, false,
         maker<AnswerTickIdle>(), maker<BareExistenceTest>("otvet1")},
        {"player_question_tick", "PlayerClient::question_tick with the question file present",
         read_floor, false, maker<QuestionTick>(true), maker<BareQuestionRead>()},
        {"player_question_tick_absent", "PlayerClient::question_tick with no question file",
         lstat_floor, false, maker<QuestionTick>(false), maker<BareExistenceTest>("vopros")},
        {"player_change_tick", "PlayerClient::change_tick finding the question unchanged", "",
         false, maker<ChangeTick>(), nullptr},
        {"host_registration_tick_100", "HostGame::registration_tick finding start1 to start100",
         "100 x (bare lstat, open, OFD read lock, read, close)", true,
         maker<RegistrationTickFull>(), maker<BareRegistrationTickFull>()},
        {"host_answer_tick_100",
         "HostGame::answer_tick finding otvet1 to otvet100: reads, scores, closes the question "
         "and deletes otvet1 to otvet101",
         "101 bare lstat, 100 x (open, OFD read lock, read, close), 101 unlink", true,
         maker<AnswerTickFull>(), maker<BareAnswerTickFull>()},
        {"host_ask_question",
         "HostGame::ask_next_question with 100 players (clears old answer files, publishes)",
         publish_floor, true, maker<AskQuestion>(), maker<BareQuestionPublish>()},
        {"bank_load_1000", "QuestionBank::load of a bank of 1000 questions (" + bank_kib + " KiB)",
         "bare open, read whole, close, cut into 5000 texts and 1000 numbers", false,
         maker<BankLoad>(), maker<BareBankLoad>()},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

}  // namespace

// Built on the first call and never changed afterwards, so pointers to its elements stay good
// until the program ends; bench_main hands such pointers to its registered benchmarks.
const std::vector<MeasuredCase>& measured_cases() {
    static const std::vector<MeasuredCase> cases = make_cases();
    return cases;
}

// Compares whole names, so a claim case needs its number, as in "claim/10". The pointer leads into
// the shared table and must not be deleted; an unknown name gives null, which the caller must test
// for.
const MeasuredCase* find_case(const std::string& name) {
    for (const MeasuredCase& c : measured_cases())
        if (c.name == name) return &c;
    return nullptr;
}
