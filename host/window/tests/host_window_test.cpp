// The quiz master's window on Qt's offscreen platform (a screen 1024 pixels wide), driven
// through its own handlers, keys and dialogs, with a real exchange folder.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "exchange/code_page.h"
#include "exchange/text_line_file.h"
#include "host/window/bank_fit.h"
#include "host/window/host_layout.h"
#include "host/window/host_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_question.h"
#include "window/bitmap_button.h"
#include "window/form_style.h"
#include "window/memo_box.h"
#include "window/screen_text.h"
#include "window/tests/open_dialog.h"
#include "window/tests/patience.h"

namespace {

// The folder's entries, sorted, as the comparisons print them.
QStringList entries_of(const ScratchFolder& folder) {
    QStringList names;
    for (const std::string& name : folder.entries()) names << QString::fromStdString(name);
    return names;
}

// In Qt's form, which separates with "/" on Windows too.
QString path_in(const ScratchFolder& folder, const char* name) {
    return QDir::fromNativeSeparators(QString::fromStdString(folder / name));
}

// As a QByteArray, because QCOMPARE prints its contents when two of them differ.
QByteArray bytes(const std::string& bytes) {
    return QByteArray::fromStdString(bytes);
}

// The number that ends each record is the right answer's, counted from 1: Москва is 2 and четыре
// is 3. The tests below rely on both, in the answers they write and in the box they expect to turn
// green.
const std::string two_questions =
    bank_file({{ru("Столица России?"), {ru("Киев"), ru("Москва"), ru("Минск"), ru("Рига")}, 2},
               {ru("Сколько будет 2+2?"), {ru("три"), ru("пять"), ru("четыре"), ru("шесть")}, 3}});

// Keys as the window system delivers them: to the focused control, shortcuts first.
void press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes to the native window and not to a widget, so Qt itself picks the receiver by
    // shortcut and focus. windowHandle() is null until the window has been shown, so show_window
    // comes first.
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

// Back from a dialog: the offscreen platform, unlike a desktop, activates no window by itself.
bool reactivate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, patience_ms);
}

// F3, and the bank file typed into the open-file dialog.
void type_file_name(QFileDialog* dialog, const QString& path) {
    // This is the object name of the line edit in Qt's own file dialog; a native dialog would have
    // no such child. A failed QVERIFY leaves only this helper, not the test that called it.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

void choose_bank(QWidget& window, const QString& path) {
    // The watcher has to exist before F3 is pressed: the dialog opens, is answered and closes
    // inside the key press, which is why answered() can be checked directly after it.
    WhenOpen<QFileDialog> answer([path](QFileDialog* dialog) { type_file_name(dialog, path); });
    press(window, Qt::Key_F3);
    QVERIFY(answer.answered());
    QVERIFY(reactivate(window));
}

}  // namespace

// Each test makes its own window on its own scratch folder, so the tests share no state and can
// run alone. Qt runs the private slots as tests, and a slot ending in _data supplies the rows for
// the test of the same name. Where the moment of a timer tick matters, the tests call Timer1Timer
// or Timer2Timer themselves instead of waiting for the timer.
class HostWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void layout_follows_the_screen_width_data();
    void layout_follows_the_screen_width();
    void created_window_matches_its_design();
    void created_layout_follows_the_screen();
    void controls_beyond_the_client_area_scroll_into_view();
    void a_game_through_the_window();
    void scoreboard_grows_with_the_players();
    void enter_presses_the_start_button_data();
    void enter_presses_the_start_button();
    void enter_in_a_text_box_starts_a_new_line();
    void hiding_the_focused_button_leaves_focus_on_the_window();
    void tab_follows_the_tab_order_from_every_control();
    void f4_closes_the_open_question();
    void the_counter_the_standings_and_a_copy_of_the_results();
    void new_game_asks_and_clears_the_class();
    void a_pupil_is_taken_out_from_its_row();
    void a_second_host_on_the_folder_refuses();
    void open_dialog_remembers_and_takes_a_missing_file();
    void close_answered_no_keeps_everything();
    void close_answered_yes_deletes_the_question_file();
    void failing_tick_shows_one_box_while_timers_run();
    void the_status_bar_reports_the_bank();
    void measured_lines_are_the_lines_the_box_shows();

  private:
    // The window on a fresh folder, shown and active.
    struct Shown {
        // Members are destroyed in reverse order, so the window goes first, while the folder it
        // works in still exists. Keep the folder declared before the window.
        ScratchFolder folder;
        std::unique_ptr<HostWindow> window;
        template <typename T>
        T* child(const char* name) const {
            // The type has to match as well as the name: asking for a QTimer called "BitBtn1"
            // gives null, just as an unknown name does.
            return window->findChild<T*>(QString::fromLatin1(name));
        }
        // Row 0 is the header and row n is player n, who stands in the table's row n - 1: cell(0,
        // 2) reads item(1, 0), the name of player 2. A cell without an item reads as an empty
        // string, so a caller can compare it without a null check.
        QString cell(int column, int row) const {
            auto* grid = child<QTableWidget>("StringGrid1");
            if (row == 0) return grid->horizontalHeaderItem(column)->text();
            QTableWidgetItem* item = grid->item(row - 1, column);
            return item != nullptr ? item->text() : QString();
        }
    };
    std::unique_ptr<Shown> show_window();
    // A game with two registered players, registration finished, no question asked yet.
    std::unique_ptr<Shown> ready_game();
};

// Returns null when the window does not become active in time, because QVERIFY cannot be used in a
// function that returns a value. Every caller therefore checks the pointer before using it.
std::unique_ptr<HostWindowTest::Shown> HostWindowTest::show_window() {
    auto shown = std::make_unique<Shown>();
    // Only the folder of this path matters to the window; no file called quizhost is put there.
    shown->window = std::make_unique<HostWindow>(shown->folder / "quizhost");
    shown->window->showMaximized();
    if (!QTest::qWaitForWindowActive(shown->window.get(), patience_ms)) return nullptr;
    return shown;
}

// The order matters. The registration files are there before the bank is chosen; choosing it opens
// registration, one direct tick reads both files without waiting for the timer, and BitBtn2Click
// then ends registration. The start button is left shown and enabled, which the Enter tests need.
std::unique_ptr<HostWindowTest::Shown> HostWindowTest::ready_game() {
    std::unique_ptr<Shown> game = show_window();
    if (!game) return nullptr;
    game->folder.write("bank.txt", two_questions);
    game->folder.write("start1", ru("Иванов Иван\r\n"));
    game->folder.write("start2", ru("Петрова Анна\r\n"));
    choose_bank(*game->window, path_in(game->folder, "bank.txt"));
    game->window->Timer1Timer();
    game->window->BitBtn2Click();
    // The name of player 2 in its cell shows that the bank was loaded and the tick read the files.
    // A failure inside choose_bank cannot be seen here, so this check stands in for it.
    if (game->cell(0, 2) != QStringLiteral("Петрова Анна")) return nullptr;
    if (!reactivate(*game->window)) return nullptr;
    return game;
}

void HostWindowTest::layout_follows_the_screen_width_data() {
    // The numbers in every row agree with this arithmetic: label_left is (screen - 249 -
    // label_width) / 2 + 249, button_left the same with the button's width of 274, question_width
    // is screen - 279, right_left is screen / 2 and answer_width is 20 less. For 1024 the label is
    // at (1024 - 249 - 301) / 2 + 249 = 486 and the button at 501 / 2 + 249 = 499, with the half
    // cut off.
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("label_width");
    QTest::addColumn<int>("label_left");
    QTest::addColumn<int>("button_left");
    QTest::addColumn<int>("question_width");
    QTest::addColumn<int>("answer_width");
    QTest::addColumn<int>("right_left");
    QTest::newRow("1024") << 1024 << 301 << 486 << 499 << 745 << 492 << 512;
    QTest::newRow("1280") << 1280 << 301 << 614 << 627 << 1001 << 620 << 640;
    // Halves of negative numbers are truncated toward zero: half(-23) is -11, not -12.
    QTest::newRow("500") << 500 << 301 << 224 << 238 << 221 << 230 << 250;
    // Here the label's own half is of an odd negative number: 500 - 249 - 300 = -49, cut to -24,
    // gives 225. Rounding down would give -25 and 224, the value of the row above, so this row
    // tells the two apart.
    QTest::newRow("500, odd label") << 500 << 300 << 225 << 238 << 221 << 230 << 250;
    // An odd width: the right column starts at 1025 / 2 = 512 as on 1024, while the button moves
    // by one, since 1025 - 249 - 274 = 502 halves exactly.
    QTest::newRow("odd width 1025") << 1025 << 301 << 486 << 500 << 746 << 492 << 512;
}

void HostWindowTest::layout_follows_the_screen_width() {
    QFETCH(int, screen);
    QFETCH(int, label_width);
    QFETCH(int, label_left);
    QFETCH(int, button_left);
    QFETCH(int, question_width);
    QFETCH(int, answer_width);
    QFETCH(int, right_left);
    // The layout is computed from two numbers without a window, so widths can be tried that the
    // one test screen does not have.
    const HostLayout layout = host_layout(screen, label_width);
    QCOMPARE(layout.label_left, label_left);
    QCOMPARE(layout.start_button_left, button_left);
    QCOMPARE(layout.question_width, question_width);
    // Only the horizontal places depend on the screen. The tops, 304 and 434, and the height of
    // 120 are fixed, which leaves 10 pixels between the two rows of boxes.
    QCOMPARE(layout.answers[0], QRect(8, 304, answer_width, 120));
    QCOMPARE(layout.answers[1], QRect(right_left, 304, answer_width, 120));
    QCOMPARE(layout.answers[2], QRect(8, 434, answer_width, 120));
    QCOMPARE(layout.answers[3], QRect(right_left, 434, answer_width, 120));
}

void HostWindowTest::created_window_matches_its_design() {
    std::unique_ptr<Shown> shown = show_window();
    QVERIFY(shown);
    HostWindow& window = *shown->window;
    // The places below hold for this width only, so another screen stops the test here instead of
    // giving a list of wrong rectangles.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().width(), 1024);

    QCOMPARE(window.windowTitle(), QStringLiteral("Кругозорка"));
    QVERIFY(window.isMaximized());
    // The size the window goes back to when it is no longer maximized.
    QCOMPARE(window.normalGeometry().size(), QSize(840, 556));

    struct Place {
        const char* name;
        QRect bounds;
    };
    // These are the numbers of the 1024 row in the layout test, now read from real controls.
    // geometry() counts from the control's parent, so the menu bar and the window's frame do not
    // enter into them.
    const Place places[] = {
        {"StringGrid1", {0, 0, 249, 265}}, {"MemoV", {264, 128, 745, 137}},
        {"Memo1", {8, 304, 492, 120}},     {"Memo2", {512, 304, 492, 120}},
        {"Memo3", {8, 434, 492, 120}},     {"Memo4", {512, 434, 492, 120}},
        {"BitBtn1", {499, 70, 274, 35}},   {"BitBtn2", {8, 273, 225, 25}},
    };
    for (const Place& place : places) {
        QWidget* control = shown->child<QWidget>(place.name);
        QVERIFY2(control != nullptr, place.name);
        QCOMPARE(control->geometry(), place.bounds);
    }
    auto* label = shown->child<QLabel>("Label1");
    QCOMPARE(label->text(), QStringLiteral("Кругозорка"));
    QCOMPARE(label->size(), label->sizeHint());
    QCOMPARE(label->geometry().top(), 8);
    // The label is as wide as its text needs, and that depends on the font found on the machine.
    // Its place is therefore worked out from its real width: centred in the part of the screen to
    // the right of the 249 pixel scoreboard.
    QCOMPARE(label->x(), (1024 - 249 - label->width()) / 2 + 249);
    QCOMPARE(label->font().pixelSize(), 48);
    QVERIFY(label->font().bold());
    QCOMPARE(label->palette().color(QPalette::WindowText), form_colour::lime);

    auto* grid = shown->child<QTableWidget>("StringGrid1");
    QCOMPARE(grid->font().pixelSize(), 13);
    QVERIFY(grid->font().bold());
    QCOMPARE(grid->palette().color(QPalette::Text), form_colour::red);
    QCOMPARE(grid->columnCount(), 3);
    // Nine rows stand there before any pupil registers; scoreboard_grows_with_the_players covers a
    // class that needs more.
    QCOMPARE(grid->rowCount(), 9);
    QCOMPARE(shown->cell(0, 0), QStringLiteral("Участник"));
    QCOMPARE(shown->cell(1, 0), QStringLiteral("Балл"));
    QCOMPARE(shown->cell(2, 0), QStringLiteral("Всего"));
    QVERIFY2(!grid->verticalScrollBar()->isVisible(), "nine rows fit without scrolling");
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), 0);
    QCOMPARE(QApplication::focusWidget(), grid);

    auto* question = shown->child<MemoBox>("MemoV");
    QCOMPARE(question->font().pixelSize(), 29);
    QVERIFY(question->font().bold());
    QCOMPARE(question->palette().color(QPalette::Text), form_colour::red);
    QVERIFY(!question->isReadOnly());
    for (const char* name : {"Memo1", "Memo2", "Memo3", "Memo4"}) {
        auto* answer = shown->child<MemoBox>(name);
        QCOMPARE(answer->font().pixelSize(), 24);
        QVERIFY(!answer->font().bold());
        // The plain background an answer box also returns to when the next question is asked,
        // after green has marked the right answer.
        QCOMPARE(answer->background(), window_colour());
        QCOMPARE(answer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(answer->toPlainText().isEmpty());
    }

    auto* start = shown->child<BitmapButton>("BitBtn1");
    QCOMPARE(start->text(), QStringLiteral("Начать"));
    QCOMPARE(start->kind(), BitmapButton::Kind::ok);
    QCOMPARE(start->font().pixelSize(), 19);
    // isHidden() tells whether the control itself was hidden. isVisible() would also be false for
    // a control whose parent is not shown, and so would prove less.
    QVERIFY(start->isHidden());
    auto* finish = shown->child<BitmapButton>("BitBtn2");
    QCOMPARE(finish->text(), QStringLiteral("Завершить регистрацию"));
    QCOMPARE(finish->kind(), BitmapButton::Kind::ignore);
    QCOMPARE(finish->font().pixelSize(), 11);
    QVERIFY(finish->isHidden());

    for (const char* name : {"Timer1", "Timer2"}) {
        auto* timer = shown->child<QTimer>(name);
        QVERIFY2(timer != nullptr, name);
        // Both timers exist from the start but stand still: choosing a bank starts Timer1 and
        // asking a question starts Timer2.
        QCOMPARE(timer->interval(), 500);
        QVERIFY(!timer->isActive());
    }
    QVERIFY(shown->child<QMenuBar>("MainMenu1") != nullptr);
    auto* game_menu = shown->child<QMenu>("N1");
    QCOMPARE(game_menu->title(), QStringLiteral("Игра"));
    auto* start_command = shown->child<QAction>("N2");
    QCOMPARE(start_command->text(), QStringLiteral("Начать"));
    QCOMPARE(start_command->shortcut(), QKeySequence(Qt::Key_F3));
    QVERIFY(start_command->isEnabled());
    auto* close_command = shown->child<QAction>("N3");
    QCOMPARE(close_command->text(), QStringLiteral("Закрыть вопрос"));
    QCOMPARE(close_command->shortcut(), QKeySequence(Qt::Key_F4));
    QVERIFY(!close_command->isEnabled());
    // F3 opens the open-file dialog: Qt's own, so that the timers go on ticking, with no
    // filter, taking a file that does not exist.
    bool dialog_as_designed = false;
    {
        // The result is kept in a variable and checked after the dialog has closed. A failing
        // QVERIFY in here would leave the lambda before reject(), and the dialog would stay open
        // with the key press still waiting for it.
        WhenOpen<QFileDialog> look([&](QFileDialog* dialog) {
            dialog_as_designed =
                dialog->objectName() == QStringLiteral("OpenDialog1") &&
                dialog->testOption(QFileDialog::DontUseNativeDialog) &&
                dialog->fileMode() == QFileDialog::AnyFile &&
                dialog->nameFilters() == QStringList(QStringLiteral("All Files (*)"));
            dialog->reject();
        });
        press(*shown->window, Qt::Key_F3);
        QVERIFY(look.answered());
    }
    QVERIFY(dialog_as_designed);
    QVERIFY(reactivate(*shown->window));

    // The window creates nothing in its folder by itself; the game command marks the folder's
    // game as this host's.
    QCOMPARE(entries_of(shown->folder), QStringList({"vedushchiy"}));
}

// The layout in Qt's device-independent pixels: at 144 pixels per inch Qt scales by 1.5, and a
// screen 1024 pixels wide is 683 of them wide.
void HostWindowTest::created_layout_follows_the_screen() {
    struct Expected {
        int screen;
        qreal pixel_ratio;
        int button_left, question_width, answer_width, right_left;
    };
    // The second row is the same arithmetic for 683 pixels, which is 1024 / 1.5 rounded: the
    // button at (683 - 249 - 274) / 2 + 249 = 329, the question 683 - 279 = 404 wide, the right
    // boxes at 341 and 321 wide.
    const Expected known[] = {{1024, 1.0, 499, 745, 492, 512}, {683, 1.5, 329, 404, 321, 341}};
    QScreen* screen = QGuiApplication::primaryScreen();
    const Expected* expected = nullptr;
    for (const Expected& candidate : known) {
        if (candidate.screen == screen->geometry().width()) expected = &candidate;
    }
    // The width picks the expected row; on a screen with no row there is nothing to compare with,
    // so the test is skipped and not failed.
    if (expected == nullptr) QSKIP("a test screen of another width");
    QCOMPARE(screen->devicePixelRatio(), expected->pixel_ratio);

    std::unique_ptr<Shown> shown = show_window();
    QVERIFY(shown);
    QCOMPARE(shown->child<QWidget>("BitBtn1")->geometry(),
             QRect(expected->button_left, 70, 274, 35));
    QCOMPARE(shown->child<QWidget>("MemoV")->geometry(),
             QRect(264, 128, expected->question_width, 137));
    QCOMPARE(shown->child<QWidget>("Memo4")->geometry(),
             QRect(expected->right_left, 434, expected->answer_width, 120));
    // Fonts keep their design heights in the same pixels, so text grows with the controls.
    QCOMPARE(shown->child<QWidget>("MemoV")->font().pixelSize(), 29);
    QCOMPARE(shown->child<QWidget>("Label1")->font().pixelSize(), 48);
}

void HostWindowTest::controls_beyond_the_client_area_scroll_into_view() {
    std::unique_ptr<Shown> shown = show_window();
    QVERIFY(shown);
    HostWindow& window = *shown->window;
    auto* scroll = window.findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    // Maximized on the test screen, everything fits.
    QTRY_VERIFY_WITH_TIMEOUT(!scroll->verticalScrollBar()->isVisible(), patience_ms);
    QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    // Out of the maximized state first, so that the size asked for next is the window's own.
    window.showNormal();
    window.resize(600, 400);
    // The lower answer boxes end at 554 and the right ones beyond 600: both bars appear, and
    // nothing moves or stretches.
    QTRY_VERIFY_WITH_TIMEOUT(scroll->verticalScrollBar()->isVisible(), patience_ms);
    QVERIFY(scroll->horizontalScrollBar()->isVisible());
    // The box keeps its place for the 1024 pixel screen although the window is only 600 wide: the
    // layout follows the screen, not the window.
    QCOMPARE(shown->child<QWidget>("Memo4")->geometry(), QRect(512, 434, 492, 120));
    scroll->ensureWidgetVisible(shown->child<QWidget>("Memo4"));
    QVERIFY(scroll->verticalScrollBar()->value() > 0);
}

void HostWindowTest::a_game_through_the_window() {
    std::unique_ptr<Shown> game = show_window();
    QVERIFY(game);
    HostWindow& window = *game->window;
    ScratchFolder& folder = game->folder;
    auto* start = game->child<BitmapButton>("BitBtn1");
    auto* finish = game->child<BitmapButton>("BitBtn2");
    auto* memo2 = game->child<MemoBox>("Memo2");
    auto* memo3 = game->child<MemoBox>("Memo3");

    folder.write("bank.txt", two_questions);
    // From here on the test goes the way a quiz master does, with clicks and the running timer;
    // only the answer ticks are called directly, so that the state between two answers can be
    // seen.
    choose_bank(window, path_in(folder, "bank.txt"));
    QVERIFY(game->child<QTimer>("Timer1")->isActive());
    QVERIFY(!finish->isHidden());
    QVERIFY(start->isHidden());

    // Registration files are picked up by the running registration timer.
    folder.write("start1", ru("Иванов Иван\r\n"));
    folder.write("start2", ru(" Петрова Анна \r\nignored\r\n"));
    // Only the first line of a registration file is the name, and its spaces are kept. No tick can
    // fall between the two writes above, because the event loop does not turn there; the tick that
    // brings player 2 therefore has player 1 to read as well, and one wait is enough.
    QTRY_COMPARE_WITH_TIMEOUT(game->cell(0, 2), QStringLiteral(" Петрова Анна "), patience_ms);
    QCOMPARE(game->cell(0, 1), QStringLiteral("Иванов Иван"));

    // The registration files stay as the class list, and latecomers are still read.
    QTest::mouseClick(finish, Qt::LeftButton);
    QVERIFY(game->child<QTimer>("Timer1")->isActive());
    QVERIFY(finish->isHidden());
    QVERIFY(!start->isHidden());
    QVERIFY(folder.exists("start1") && folder.exists("start2"));

    QTest::mouseClick(start, Qt::LeftButton);
    // The question file holds the question and its four answers, each line ended by CR LF. The
    // number of the right answer, 2, is not in it.
    QCOMPARE(bytes(folder.read("vopros")),
             bytes(ru("Столица России?\r\nКиев\r\nМосква\r\nМинск\r\nРига\r\n")));
    QCOMPARE(game->child<MemoBox>("MemoV")->toPlainText(), QStringLiteral("Столица России?"));
    QCOMPARE(game->child<MemoBox>("Memo4")->toPlainText(), QStringLiteral("Рига"));
    // Dashes stand for a player whose answer has not come in yet.
    QCOMPARE(game->cell(1, 1), QStringLiteral("---"));
    QCOMPARE(game->cell(1, 2), QStringLiteral("---"));
    QVERIFY(start->isHidden());
    QCOMPARE(start->text(), QStringLiteral("Следующий вопрос"));
    QVERIFY(game->child<QTimer>("Timer2")->isActive());

    // Player 2 first and right, player 1 wrong.
    folder.write("otvet1", "2\r\n2\r\n");
    window.Timer2Timer();
    // Plus signs say only that the answer is in. Points appear once the question is closed, and
    // player 1 is still awaited here.
    QCOMPARE(game->cell(1, 2), QStringLiteral("+++"));
    QCOMPARE(game->cell(1, 1), QStringLiteral("---"));
    folder.write("otvet2", "1\r\n1\r\n");
    window.Timer2Timer();
    // The last missing answer closes the question. Column 1 now shows the points for this question
    // and column 2 the total: nothing for the wrong answer, 15 for the first right one.
    QCOMPARE(game->cell(1, 1), QStringLiteral("0"));
    QCOMPARE(game->cell(2, 1), QStringLiteral("0"));
    QCOMPARE(game->cell(1, 2), QStringLiteral("15"));
    QCOMPARE(game->cell(2, 2), QStringLiteral("15"));
    QCOMPARE(memo2->background(), form_colour::green);
    QCOMPARE(memo3->background(), window_colour());
    // The start button comes back with the closed question, and the answer timer stops until the
    // next one is asked.
    QVERIFY(!start->isHidden());
    QVERIFY(start->isEnabled());
    QVERIFY(!game->child<QTimer>("Timer2")->isActive());
    // Answer files are removed once they are read, so the next question can use the names otvet1
    // and otvet2 again.
    QVERIFY(!folder.exists("otvet1") && !folder.exists("otvet2"));

    // The last question: both right, player 1 first.
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(memo2->background(), window_colour());
    QCOMPARE(game->child<MemoBox>("Memo3")->toPlainText(), QStringLiteral("четыре"));
    folder.write("otvet1", "1\r\n3\r\n");
    // Both answers wait for the same tick, so only the file numbers can tell who was first: player
    // 1 gets 15 and player 2 gets 10. The totals become 0 + 15 = 15 and 15 + 10 = 25.
    folder.write("otvet2", "2\r\n3\r\n");
    window.Timer2Timer();
    QCOMPARE(game->cell(1, 1), QStringLiteral("15"));
    QCOMPARE(game->cell(2, 1), QStringLiteral("15"));
    QCOMPARE(game->cell(1, 2), QStringLiteral("10"));
    QCOMPARE(game->cell(2, 2), QStringLiteral("25"));
    QCOMPARE(memo3->background(), form_colour::green);
    // After the last question the button is shown but disabled, which is a different state from
    // the hidden button of an open question.
    QVERIFY(!start->isHidden());
    QVERIFY2(!start->isEnabled(), "the bank is exhausted");
    // The results of the last question stay for the pupils, as the question does.
    QCOMPARE(entries_of(folder),
             QStringList({"bank.txt", "itogi", "start1", "start2", "vedushchiy", "vopros"}));
}

void HostWindowTest::scoreboard_grows_with_the_players() {
    std::unique_ptr<Shown> game = show_window();
    QVERIFY(game);
    game->folder.write("bank.txt", two_questions);
    // Twelve players are three more than the nine rows the scoreboard starts with.
    for (int n = 1; n <= 12; ++n) {
        game->folder.write("start" + std::to_string(n), "player " + std::to_string(n));
    }
    choose_bank(*game->window, path_in(game->folder, "bank.txt"));
    // One tick reads all the registration files present, not one file per tick.
    game->window->Timer1Timer();
    auto* grid = game->child<QTableWidget>("StringGrid1");
    QCOMPARE(grid->rowCount(), 12);
    QCOMPARE(game->cell(0, 12), QStringLiteral("player 12"));
    // The board gains rows, not size: the control and the sum of its column widths stay as they
    // are, and a scroll bar takes care of the rest.
    QCOMPARE(grid->size(), QSize(249, 265));
    QCOMPARE(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2), 242);
    QTRY_VERIFY_WITH_TIMEOUT(grid->verticalScrollBar()->isVisible(), patience_ms);
    // The last player can be scrolled into sight.
    grid->scrollToBottom();
    QVERIFY(grid->viewport()->rect().contains(grid->visualItemRect(grid->item(11, 0))));
}

void HostWindowTest::enter_presses_the_start_button_data() {
    // "focus" names the control that has the focus when the key is pressed. "button" is the state
    // of the start button, except that "keypad" leaves it shown and makes the test send
    // Qt::Key_Enter in place of Qt::Key_Return. "asks" tells whether the key has to ask the first
    // question.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("asks");
    QTest::newRow("grid, button shown") << "grid"
                                        << "shown" << 0 << true;
    QTest::newRow("grid, keypad Enter") << "grid"
                                        << "keypad" << int(Qt::KeypadModifier) << true;
    QTest::newRow("window itself") << "window"
                                   << "shown" << 0 << true;
    // Enter counts only without Shift or Ctrl; the keypad modifier of the row above is the
    // exception, because Qt sets it for the key itself.
    QTest::newRow("grid, Shift+Enter") << "grid"
                                       << "shown" << int(Qt::ShiftModifier) << false;
    QTest::newRow("grid, Ctrl+Enter") << "grid"
                                      << "shown" << int(Qt::ControlModifier) << false;
    QTest::newRow("grid, button hidden") << "grid"
                                         << "hidden" << 0 << false;
    QTest::newRow("grid, button disabled") << "grid"
                                           << "disabled" << 0 << false;
    // In a text box Enter belongs to the text, although the start button is shown.
    QTest::newRow("answer box") << "Memo1"
                                << "shown" << 0 << false;
}

void HostWindowTest::enter_presses_the_start_button() {
    QFETCH(QString, focus);
    QFETCH(QString, button);
    QFETCH(int, modifiers);
    QFETCH(bool, asks);
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    HostWindow& window = *game->window;
    // The state is set through the same HostView operations the game uses, so the key handler
    // meets it as it would in a game.
    if (button == "hidden") window.set_start_visible(false);
    if (button == "disabled") window.set_start_enabled(false);
    if (focus == "grid") game->child<QWidget>("StringGrid1")->setFocus();
    if (focus == "window") window.setFocus();
    if (focus == "Memo1") game->child<QWidget>("Memo1")->setFocus();

    const Qt::Key key = button == "keypad" ? Qt::Key_Enter : Qt::Key_Return;
    press(window, key, Qt::KeyboardModifiers(modifiers));
    // Two independent signs of a question asked: the question file in the folder, and the game's
    // position gone from 0 to 1.
    QCOMPARE(game->folder.exists("vopros"), asks);
    QCOMPARE(game->window->game().position(), asks ? 1 : 0);
    // Esc presses nothing, whatever has the focus.
    press(window, Qt::Key_Escape);
    QCOMPARE(game->window->game().position(), asks ? 1 : 0);
}

void HostWindowTest::enter_in_a_text_box_starts_a_new_line() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    for (const char* name : {"MemoV", "Memo1", "Memo4"}) {
        auto* box = game->child<MemoBox>(name);
        box->setFocus();
        press(*game->window, Qt::Key_A);
        press(*game->window, Qt::Key_Return);
        press(*game->window, Qt::Key_B);
        // The start button is shown and enabled in a ready game, so an Enter that got past the box
        // would ask a question and raise the position checked below. The boxes are still empty,
        // hence exactly these three characters.
        QCOMPARE(box->toPlainText(), QStringLiteral("a\nb"));
    }
    QCOMPARE(game->window->game().position(), 0);
    // Typing changes the screen only.
    QVERIFY(!game->folder.exists("vopros"));
}

void HostWindowTest::hiding_the_focused_button_leaves_focus_on_the_window() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    HostWindow& window = *game->window;
    auto* start = game->child<BitmapButton>("BitBtn1");
    start->setFocus();
    // Space on the focused button asks the question, which hides the button.
    press(window, Qt::Key_Space);
    QCOMPARE(window.game().position(), 1);
    QVERIFY(start->isHidden());
    QCOMPARE(QApplication::focusWidget(), &window);

    // Enter on the window with the button hidden asks nothing; once the question is closed
    // and the button shown again, Enter on the window asks the next one.
    press(window, Qt::Key_Return);
    QCOMPARE(window.game().position(), 1);
    game->folder.write("otvet1", "1\r\n2\r\n");
    game->folder.write("otvet2", "2\r\n2\r\n");
    // Both answers are in, so this tick closes the question and shows the button again. The focus
    // stays on the window, where Enter works just as well.
    window.Timer2Timer();
    QVERIFY(!start->isHidden());
    QCOMPARE(QApplication::focusWidget(), &window);
    press(window, Qt::Key_Return);
    QCOMPARE(window.game().position(), 2);

    // Enter on the focused finish button presses it, not the start button.
    window.set_finish_visible(true);
    auto* finish = game->child<BitmapButton>("BitBtn2");
    finish->setFocus();
    press(window, Qt::Key_Return);
    QVERIFY(finish->isHidden());
    QCOMPARE(QApplication::focusWidget(), &window);
    QCOMPARE(window.game().position(), 2);
}

void HostWindowTest::tab_follows_the_tab_order_from_every_control() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    HostWindow& window = *game->window;
    // Tab passes over hidden controls, so the finish button has to be shown for the full circle.
    window.set_finish_visible(true);
    const QStringList order = {"StringGrid1", "MemoV", "Memo1",   "Memo2",
                               "Memo3",       "Memo4", "BitBtn1", "BitBtn2"};
    for (int i = 0; i < order.size(); ++i) {
        game->child<QWidget>(order[i].toLatin1())->setFocus();
        press(window, Qt::Key_Tab);
        // The order is a ring: from BitBtn2, index 7, the next is 8 % 8 = 0, StringGrid1.
        const QString next = order[(i + 1) % order.size()];
        // Without a focused control the comparison below would go through a null pointer; this
        // names the control that lost the focus.
        QVERIFY2(QApplication::focusWidget() != nullptr, qPrintable(order[i]));
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
    // From the window itself, Tab goes to the first control.
    window.setFocus();
    press(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("StringGrid1"));
    // No text box took a tab character.
    for (const char* name : {"MemoV", "Memo1", "Memo4"}) {
        QVERIFY(game->child<MemoBox>(name)->toPlainText().isEmpty());
    }
}

void HostWindowTest::f4_closes_the_open_question() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    HostWindow& window = *game->window;
    auto* close_command = game->child<QAction>("N3");
    QVERIFY(!close_command->isEnabled());
    window.BitBtn1Click();
    QVERIFY(close_command->isEnabled());
    // Only player 2 answers. The question stays open because player 1 is still awaited, so it is
    // F4 that closes it and not the tick.
    game->folder.write("otvet1", "2\r\n2\r\n");
    window.Timer2Timer();

    // Player 1 never answers; F4 closes the question from the answer box that has the focus.
    // What closing scores is the game's rule (host/tests: ClosingAQuestionByHand).
    game->child<QWidget>("Memo1")->setFocus();
    press(window, Qt::Key_F4);
    QVERIFY(!close_command->isEnabled());
    QVERIFY(!game->child<QWidget>("BitBtn1")->isHidden());
    QVERIFY(!game->child<QTimer>("Timer2")->isActive());
    // F4 acts as a shortcut even while a text box has the focus, and closing leaves the answers on
    // the screen.
    QVERIFY(game->child<MemoBox>("Memo1")->toPlainText() == QStringLiteral("Киев"));
}

void HostWindowTest::the_counter_the_standings_and_a_copy_of_the_results() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    HostWindow& window = *game->window;
    auto* counter = game->child<QLabel>("Label3");
    QVERIFY(counter->text().isEmpty());
    window.BitBtn1Click();
    QCOMPARE(counter->text(), QStringLiteral("Вопрос 1 из 2"));
    game->folder.write("otvet1", "2\r\n2\r\n");
    game->folder.write("otvet2", "1\r\n1\r\n");
    window.Timer2Timer();
    QVERIFY(!game->child<QWidget>("BitBtn1")->isHidden());

    // F5: the standings, in a window of their own beside the quiz master's.
    press(window, Qt::Key_F5);
    // The standings window is a child of the quiz master's window, so it is looked up there. It
    // does not block: the key press has already returned while it is open.
    auto* standings = window.findChild<QDialog*>(QStringLiteral("StandingsWindow"));
    QVERIFY(standings != nullptr && standings->isVisible());
    auto* table = standings->findChild<QTableWidget*>(QStringLiteral("StandingsTable"));
    QCOMPARE(table->rowCount(), 2);
    // The table is in order of place and not of player number: player 2 has 15 points and stands
    // in the first row.
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Петрова Анна"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("15"));
    standings->close();
    // The next shortcut is delivered only if the quiz master's window is active again after the
    // standings close.
    QVERIFY(reactivate(window));

    // Ctrl+S: a copy where the quiz master chooses, the same bytes as the file kept.
    const QString copy = path_in(game->folder, "копия.csv");
    WhenOpen<QFileDialog> answer([copy](QFileDialog* dialog) { type_file_name(dialog, copy); });
    press(window, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(answer.answered());
    // The file the game keeps by itself is read for comparison; its path comes from the game, so
    // the test does not depend on how it is named.
    QFile kept(file_path_text(window.game().results_path()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray bytes = kept.readAll();
    // The three bytes are the UTF-8 byte order mark. The name is then searched for as UTF-8, the
    // encoding of this source file.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains("Петрова Анна"));
    QCOMPARE(QByteArray::fromStdString(game->folder.read("копия.csv")), bytes);
}

// What a question box of the game showed, and the answer given to it by its button.
struct Asked {
    QString title;
    QString text;
    QStringList buttons;
    QString default_button;
};

// The caller owns the returned watcher and has to keep it until the box is answered. `asked` is
// filled through a reference, so it has to outlive the watcher. `button` is the full text of the
// button, with the & of its keyboard shortcut: "Нет" without it would match no button, and the box
// would stay open.
WhenOpen<QMessageBox>* answer_question(Asked& asked, const char* button) {
    return new WhenOpen<QMessageBox>([&asked, button](QMessageBox* box) {
        asked.title = box->windowTitle();
        asked.text = box->text();
        for (QAbstractButton* b : box->buttons()) asked.buttons << b->text();
        if (box->defaultButton() != nullptr) asked.default_button = box->defaultButton()->text();
        // The click closes the box, so everything is noted down before it.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QString::fromUtf8(button)) b->click();
    });
}

void HostWindowTest::new_game_asks_and_clears_the_class() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    HostWindow& window = *game->window;
    // A question is opened first, so that there is a question file for the new game to remove.
    window.BitBtn1Click();
    auto* command = game->child<QAction>("N4");
    QVERIFY(command != nullptr);
    QCOMPARE(command->text(), QStringLiteral("Новая игра…"));
    QVERIFY(game->child<QMenu>("N1")->actions().contains(command));

    Asked no_asked;
    {
        // No is tried before Yes on the same game: the unchanged folder and scoreboard after it
        // are also the starting point for the second half.
        std::unique_ptr<WhenOpen<QMessageBox>> no(answer_question(no_asked, "&Нет"));
        command->trigger();
        QVERIFY(no->answered());
    }
    QCOMPARE(no_asked.title, QStringLiteral("Кругозорка"));
    QVERIFY2(no_asked.text.startsWith(QStringLiteral("Начать новую игру?")),
             qPrintable(no_asked.text));
    QCOMPARE(no_asked.buttons, QStringList({"&Да", "&Нет"}));
    // No is the default, so an Enter pressed by accident keeps the running game.
    QCOMPARE(no_asked.default_button, QStringLiteral("&Нет"));
    QCOMPARE(entries_of(game->folder),
             QStringList({"bank.txt", "start1", "start2", "vedushchiy", "vopros"}));
    QCOMPARE(game->cell(0, 2), QStringLiteral("Петрова Анна"));

    QVERIFY(reactivate(window));
    Asked yes_asked;
    {
        std::unique_ptr<WhenOpen<QMessageBox>> yes(answer_question(yes_asked, "&Да"));
        command->trigger();
        QVERIFY(yes->answered());
    }
    // The registration files and the question go. The bank stays, and so does the marker of this
    // host, which still holds the folder.
    QCOMPARE(entries_of(game->folder), QStringList({"bank.txt", "vedushchiy"}));
    QCOMPARE(game->cell(0, 1), QString());
    QCOMPARE(game->cell(1, 1), QString());
    QCOMPARE(game->child<MemoBox>("MemoV")->toPlainText(), QString());
    // Registration is open again.
    QVERIFY(game->child<QTimer>("Timer1")->isActive());
    QVERIFY(!game->child<QWidget>("BitBtn2")->isHidden());
    QVERIFY(game->child<QWidget>("BitBtn1")->isHidden());
    // The caption had changed to that of the next question when the first one was asked.
    QCOMPARE(game->child<BitmapButton>("BitBtn1")->text(), QStringLiteral("Начать"));
}

void HostWindowTest::a_pupil_is_taken_out_from_its_row() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    HostWindow& window = *game->window;
    auto* grid = game->child<QTableWidget>("StringGrid1");
    auto* menu = game->child<QMenu>("PopupMenu1");
    auto* remove = game->child<QAction>("N5");
    QVERIFY(menu != nullptr && remove != nullptr);
    QCOMPARE(remove->text(), QStringLiteral("Убрать из игры…"));

    // The context menu of a row: offered for a pupil's row, not for an empty one.
    auto context_menu_on = [&](int row) {
        const QPoint at = grid->visualItemRect(grid->item(row - 1, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        return at;
    };
    // Row 5 has no pupil, as only two are registered. The empty item is there only to give the
    // lambda a rectangle to aim at.
    grid->setItem(4, 0, new QTableWidgetItem);
    context_menu_on(5);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), patience_ms);
    // The menu opens on an empty row too, but its command is disabled there.
    QVERIFY(!remove->isEnabled());
    menu->hide();
    context_menu_on(2);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), patience_ms);
    QVERIFY(remove->isEnabled());
    Asked asked;
    {
        std::unique_ptr<WhenOpen<QMessageBox>> yes(answer_question(asked, "&Да"));
        // trigger() returns only after the question has been answered, so the watcher has to be
        // made first.
        remove->trigger();
        menu->hide();
        QVERIFY(yes->answered());
    }
    QVERIFY2(asked.text.startsWith(QStringLiteral("Убрать из игры участника «Петрова Анна» "
                                                  "(номер 2)?")),
             qPrintable(asked.text));
    // The row stays with the pupil's name and only the score column changes, so the rows below it
    // do not move and row number and player number still agree.
    QCOMPARE(game->cell(1, 2), QStringLiteral("ушёл"));
    QVERIFY(window.game().has_left(2));

    // Delete on the scoreboard's current row asks the same; No keeps the pupil.
    QVERIFY(reactivate(window));
    grid->setFocus();
    // Table row 0 is player 1. The current cell is in the score column on purpose: the key acts on
    // the row, whichever column is current.
    grid->setCurrentCell(0, 1);
    Asked kept;
    {
        std::unique_ptr<WhenOpen<QMessageBox>> no(answer_question(kept, "&Нет"));
        press(window, Qt::Key_Delete);
        QVERIFY(no->answered());
    }
    QVERIFY(kept.text.contains(QStringLiteral("«Иванов Иван» (номер 1)")));
    QVERIFY(!window.game().has_left(1));
    QCOMPARE(game->cell(0, 1), QStringLiteral("Иванов Иван"));
    // That the questions after it do not wait for a pupil taken out is the game's rule
    // (host/tests: ARemovedPupilIsNotWaitedForAndItsNumberIsNeverReused).
}

void HostWindowTest::a_second_host_on_the_folder_refuses() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    const QStringList before = entries_of(game->folder);
    // The same path as the first window's, whose game is still running and has marked the folder
    // as its own.
    HostWindow second(game->folder / "quizhost");
    second.showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(&second, patience_ms));

    Asked asked;
    bool dialog_opened = false;
    // No file dialog is expected. Should one open all the same, it is noted and rejected, so the
    // test fails at the check below and does not hang.
    WhenOpen<QFileDialog> dialog([&](QFileDialog* d) {
        dialog_opened = true;
        d->reject();
    });
    {
        std::unique_ptr<WhenOpen<QMessageBox>> no(answer_question(asked, "&Нет"));
        press(second, Qt::Key_F3);
        QVERIFY(no->answered());
    }
    QVERIFY2(asked.text.startsWith(QStringLiteral("В этой папке уже идёт игра")),
             qPrintable(asked.text));
    QVERIFY(!dialog_opened);
    // Refused means nothing was started: no registration timer and no finish button in the second
    // window.
    QVERIFY(!second.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    QVERIFY(second.findChild<QWidget*>(QStringLiteral("BitBtn2"))->isHidden());

    // Closed, it deletes nothing of the game that goes on.
    WhenOpen<QMessageBox> yes([](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("&Yes")) button->click();
    });
    QVERIFY(reactivate(second));
    second.close();
    QVERIFY(yes.answered());
    // A host that closes its own game removes the registration files, the question and the marker,
    // as close_answered_yes_deletes_the_question_file shows. The second window never took the
    // folder over, so the same Yes has to leave all of them.
    QCOMPARE(entries_of(game->folder), before);
}

void HostWindowTest::open_dialog_remembers_and_takes_a_missing_file() {
    std::unique_ptr<Shown> game = show_window();
    QVERIFY(game);
    HostWindow& window = *game->window;
    game->folder.write("bank.txt", two_questions);
    choose_bank(window, path_in(game->folder, "bank.txt"));
    QVERIFY(game->child<QTimer>("Timer1")->isActive());
    // Registration is ended here so that the finish button is hidden; if the failed load opened
    // registration again, the button would show it.
    window.BitBtn2Click();

    // The dialog opens on the file chosen last; a name that does not exist is taken, and the
    // load reports it.
    QString offered, title;
    QString error_text, error_title;
    // Both watchers are made before F3, because the file dialog and the error box follow from the
    // same key press. value(0) gives an empty string when the dialog offers no file, so the
    // comparison fails cleanly where an index would be out of range.
    WhenOpen<QFileDialog> pick([&](QFileDialog* dialog) {
        offered = dialog->selectedFiles().value(0);
        title = dialog->windowTitle();
        type_file_name(dialog, path_in(game->folder, "missing.txt"));
    });
    WhenOpen<QMessageBox> report([&](QMessageBox* box) {
        error_text = box->text();
        error_title = box->windowTitle();
    });
    press(window, Qt::Key_F3);
    QVERIFY(pick.answered());
    QTRY_VERIFY_WITH_TIMEOUT(report.answered(), patience_ms);
    QCOMPARE(offered, path_in(game->folder, "bank.txt"));
    QVERIFY2(!title.isEmpty(), "the dialog keeps Qt's own title");
    QCOMPARE(error_text, QStringLiteral("File not found."));
    QCOMPARE(error_title, QStringLiteral("Кругозорка"));
    // The failed load opened no registration again.
    QVERIFY(game->child<QWidget>("BitBtn2")->isHidden());

    // Cancelling changes nothing.
    QVERIFY(reactivate(window));
    WhenOpen<QFileDialog> cancel([](QFileDialog* dialog) { dialog->reject(); });
    press(window, Qt::Key_F3);
    QVERIFY(cancel.answered());
    // Timer1 is still running from the first bank: neither the failed load nor the cancelled
    // dialog has stopped it.
    QVERIFY(game->child<QTimer>("Timer1")->isActive());
    QVERIFY(game->child<QWidget>("BitBtn2")->isHidden());
}

void HostWindowTest::close_answered_no_keeps_everything() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    HostWindow& window = *game->window;
    // With a question open there is a file that closing would delete and a running timer to count,
    // and both have to survive a No.
    window.BitBtn1Click();
    QVERIFY(game->folder.exists("vopros"));
    auto* answers = game->child<QTimer>("Timer2");

    struct Seen {
        QString title;
        int ticks_while_open = 0;
    } seen;
    int ticks = 0;
    QObject::connect(answers, &QTimer::timeout, [&] { ++ticks; });
    WhenOpen<QMessageBox> no([&](QMessageBox* box) {
        seen.title = box->windowTitle();
        const int at_open = ticks;
        // The ticks are counted from the moment the box is seen, and two more have to come before
        // it is answered. The timer's interval is 500 ms, so the box stands for at least half a
        // second with the event loop turning under it.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= at_open + 2, patience_ms);
        seen.ticks_while_open = ticks - at_open;
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("&No")) button->click();
        }
    });
    window.close();
    QVERIFY(no.answered());
    QCOMPARE(seen.title, QStringLiteral("Confirm"));
    QVERIFY2(seen.ticks_while_open >= 2, "the answer timer goes on under the question");
    QVERIFY(window.isVisible());
    QVERIFY(game->folder.exists("vopros"));
    QVERIFY(answers->isActive());

    // Esc is No as well.
    QVERIFY(reactivate(window));
    // The key is sent to the box itself and not to the host window, which is waiting behind it.
    WhenOpen<QMessageBox> escape([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    window.close();
    QVERIFY(escape.answered());
    QVERIFY(window.isVisible());
    QVERIFY(game->folder.exists("vopros"));
}

void HostWindowTest::close_answered_yes_deletes_the_question_file() {
    std::unique_ptr<Shown> game = ready_game();
    QVERIFY(game);
    HostWindow& window = *game->window;
    window.BitBtn1Click();
    QVERIFY(game->folder.exists("vopros"));
    WhenOpen<QMessageBox> yes([](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("&Yes")) button->click();
        }
    });
    window.close();
    QVERIFY(yes.answered());
    // The window is closed but not destroyed: the unique_ptr still holds it, so its timer can be
    // looked up afterwards.
    QVERIFY(!window.isVisible());
    QVERIFY(!game->folder.exists("vopros"));
    // Besides the question, closing removes the registration files and the marker; only the bank,
    // which the quiz master brought, is left.
    QCOMPARE(entries_of(game->folder), QStringList({"bank.txt"}));
    QVERIFY(!game->child<QTimer>("Timer2")->isActive());
}

void HostWindowTest::failing_tick_shows_one_box_while_timers_run() {
    std::unique_ptr<Shown> game = show_window();
    QVERIFY(game);
    HostWindow& window = *game->window;
    game->folder.write("bank.txt", two_questions);
    game->folder.write("start1", ru("Иванов\r\n"));
    // The player's program is still writing its registration file.
    auto writer = std::make_unique<TextLineFile>();
    // As long as the writer has the file open, reading it fails, so every registration tick ends
    // in an I/O error until close() below.
    writer->create_write(game->folder / "start1");
    int ticks = 0;
    // This counts the timer's own ticks, whether the handler behind them succeeds or not.
    QObject::connect(game->child<QTimer>("Timer1"), &QTimer::timeout, [&] { ++ticks; });

    // The first failed tick opens the box. Five more ticks fail under it and open none; then the
    // player finishes writing, and a tick under the same box reads the file.
    QStringList texts, titles;
    QList<bool> looks;
    int most_open = 0;
    // -1 stands for no box seen yet; afterwards it holds the tick count at the first sight of the
    // box.
    int ticks_at_box = -1;
    bool released = false;
    QTimer watcher;
    // Looking every 20 ms against a tick every 500 ms gives many looks between two ticks, so a
    // second box would be seen even if it stood only briefly.
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QList<QMessageBox*> boxes;
        // All top-level windows are searched and not just the active one, since a second box could
        // stand behind the first.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                boxes.append(box);
        }
        most_open = qMax(most_open, int(boxes.size()));
        if (boxes.isEmpty()) return;
        // Text, title and look are noted once, at the first sight, so each list ends with exactly
        // one entry.
        if (ticks_at_box < 0) {
            ticks_at_box = ticks;
            texts.append(boxes.front()->text());
            titles.append(boxes.front()->windowTitle());
            looks.append(boxes.front()->icon() == QMessageBox::Critical &&
                         boxes.front()->buttons().size() == 1);
        }
        // With the box first seen at tick 1, for example, the file is released at tick 6, after
        // five more ticks have failed under the open box.
        if (!released && ticks >= ticks_at_box + 5) {
            released = true;
            writer->write_line("Иванов");
            writer->close();
        }
        // The box is closed only once the name is on the scoreboard. That proves the successful
        // read took place while the box was still open, not after it was dismissed.
        if (released && !game->cell(0, 1).isEmpty()) {
            watcher.stop();
            for (QMessageBox* box : boxes) box->buttons().front()->click();
        }
    });
    // Started before the bank is chosen, because registration begins inside choose_bank and the
    // first failing tick may come before it returns.
    watcher.start();
    choose_bank(window, path_in(game->folder, "bank.txt"));
    // The watcher stops itself just before it closes the box, so its stopping means that every
    // stage above has been passed.
    QTRY_VERIFY_WITH_TIMEOUT(!watcher.isActive(), patience_ms);
    QCOMPARE(texts, QStringList({"I/O error 32."}));
    QCOMPARE(titles, QStringList({"Кругозорка"}));
    QCOMPARE(looks, QList<bool>({true}));  // error icon, one button
    QVERIFY2(most_open == 1, qPrintable(QString("%1 boxes stood at once").arg(most_open)));
    // The timer kept running under the box, and the failed read was retried.
    QVERIFY(game->child<QTimer>("Timer1")->isActive());
    QVERIFY(!game->cell(0, 1).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(open_dialog<QMessageBox>() == nullptr, patience_ms);
}

namespace {

// "Слово1 слово2 ... словоN".
QString words(int count) {
    QStringList list;
    for (int k = 1; k <= count; ++k) list << QStringLiteral("слово%1").arg(k);
    return list.join(QLatin1Char(' '));
}

}  // namespace

void HostWindowTest::the_status_bar_reports_the_bank() {
    std::unique_ptr<Shown> game = show_window();
    QVERIFY(game);
    const std::string record =
        ru((words(60) + QStringLiteral("\r\n1\r\n2\r\n3\r\n4\r\n1\r\n")).toStdString());
    // The short third question adds no warning, so the count is two for the length and one for the
    // repetition, 3 in all.
    game->folder.write("bank.txt", record + record + "q\r\n1\r\n2\r\n3\r\n4\r\n2\r\n");
    choose_bank(*game->window, path_in(game->folder, "bank.txt"));
    auto* summary = game->child<QLabel>("Label2");
    auto* warnings = game->child<QPushButton>("Button1");
    QVERIFY(summary && warnings);
    QCOMPARE(summary->text(),
             QStringLiteral("Банк вопросов: 3 вопроса, кодировка файла Windows-1251."));
    // Both long questions are cut off, and the second repeats the first.
    QVERIFY(warnings->isVisible());
    QCOMPARE(warnings->text(), QStringLiteral("Предупреждения: 3…"));
    QString shown;
    // The list opens inside warnings->click(), so its watcher is made first and also closes it.
    WhenOpen<QMessageBox> list([&](QMessageBox* box) {
        shown = box->text();
        box->accept();
    });
    warnings->click();
    QVERIFY(list.answered());
    QVERIFY2(shown.contains(QStringLiteral("Вопрос 1, строка 1: вопрос не помещается в своё поле")),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Вопрос 2, строка 7: тот же текст вопроса")),
             qPrintable(shown));

    // A bank without warnings hides the button again.
    QVERIFY(reactivate(*game->window));
    // The same file name with new contents: the bank is read again when it is chosen, and the
    // button follows the new report.
    game->folder.write("bank.txt", two_questions);
    choose_bank(*game->window, path_in(game->folder, "bank.txt"));
    QVERIFY(!warnings->isVisible());
}

// What box_lines counts is what the box shows: a text that it says does not fit makes the
// box's own scrolling range grow beyond its height, and one that fits does not.
void HostWindowTest::measured_lines_are_the_lines_the_box_shows() {
    std::unique_ptr<Shown> game = show_window();
    QVERIFY(game);
    // The two boxes differ in size and in font, bold 29 pixels against plain 24, so the lines wrap
    // at different words.
    for (const char* name : {"MemoV", "Memo1"}) {
        auto* box = game->child<QPlainTextEdit>(name);
        QVERIFY(box);
        // Growing by one word at a time passes the exact point where the text stops fitting, where
        // a count wrong by one line would show.
        for (int count = 1; count <= 40; ++count) {
            const QString text = words(count);
            box->setPlainText(text);
            // The box gets its pending events before its scrolling range is read, so that the
            // range belongs to this text and not to the previous one.
            QCoreApplication::processEvents();
            const BoxLines lines = box_lines(*box, text);
            const bool scrolls = box->verticalScrollBar()->maximum() > 0;
            // Both directions are checked: a text said to fit must not scroll, and one said not to
            // fit must.
            QVERIFY2(scrolls == (lines.needed > lines.shown),
                     qPrintable(QStringLiteral("%1, %2 words: %3 lines needed, %4 shown, box "
                                               "scrolls: %5")
                                    .arg(QLatin1String(name))
                                    .arg(count)
                                    .arg(lines.needed)
                                    .arg(lines.shown)
                                    .arg(scrolls)));
        }
    }
}

// The test class is declared in this source file and not in a header, so the code moc generates
// for its Q_OBJECT has to be included here, after the class.
QTEST_MAIN(HostWindowTest)
#include "host_window_test.moc"
