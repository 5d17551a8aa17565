// The shared window pieces, each on real widgets of the offscreen platform.

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "window/bitmap_button.h"
#include "window/close_confirmation.h"
#include "window/default_button.h"
#include "window/error_box.h"
#include "window/focus_home.h"
#include "window/form_style.h"
#include "window/memo_box.h"
#include "window/screen_text.h"
#include "window/tests/open_dialog.h"
#include "window/tests/patience.h"
#include "window/timer_switch.h"

namespace {

// Compares the whole label with its "&" mnemonic mark, so callers pass "&Yes" and not "Yes". Null
// when no button matches.
QPushButton* button_with_text(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

// Counts clearly green, mostly opaque pixels. A colour of (0, 128, 0) counts; a grey never does,
// because its equal channels cannot be above 90 in green and below 60 in red at once.
int green_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && c.green() > 90 && c.red() < 60 && c.blue() < 60) ++count;
        }
    }
    return count;
}

}  // namespace

// QtTest runs the private slots in the order of their declaration. A slot whose name ends in _data
// fills the table for the slot of the same name without that ending, which then runs once per row.
class WindowCommonTest : public QObject {
    Q_OBJECT
  private slots:
    void screen_text_crosses_code_pages();
    void switching_on_a_running_timer_keeps_its_period();
    void confirmation_looks_as_designed();
    void confirmation_answers_data();
    void confirmation_answers();
    void error_box_shows_the_error_while_timers_tick();
    void guarded_handler_survives_a_program_fault();
    void failing_ticks_open_one_box_per_failure();
    void focused_bitmap_button_takes_enter_and_space();
    void bitmap_glyphs_are_green_or_grey();
    void bitmap_button_centres_glyph_and_caption();
    void memo_box_enter_data();
    void memo_box_enter();
    void memo_box_tab_moves_focus();
    void memo_box_click_needs_press_and_release_inside();
    void memo_box_background_leaves_text_colour();
    void default_button_data();
    void default_button();
    void hiding_the_focused_control_leaves_focus_on_the_window();
};

void WindowCommonTest::screen_text_crosses_code_pages() {
    // One byte per character, 13 in all: ten letters, the space and "ok". The space also ends the
    // last hex escape, which would otherwise take in any hex digits that follow it.
    const Text cp1251 = "\xCA\xF0\xF3\xE3\xEE\xE7\xEE\xF0\xEA\xE0 ok";
    QCOMPARE(from_screen(QStringLiteral("Кругозорка ok")), cp1251);
    QCOMPARE(to_screen(cp1251), QStringLiteral("Кругозорка ok"));
    // QString counts a null and an empty string as equal, so this asks for no text and not for a
    // null string.
    QCOMPARE(to_screen(""), QString());
}

void WindowCommonTest::switching_on_a_running_timer_keeps_its_period() {
    QTimer timer;
    timer.setInterval(500);
    switch_timer(timer, true);
    QVERIFY(timer.isActive());
    // QTimer::start would replace the running timer by a new one with a fresh period.
    const int running = timer.timerId();
    switch_timer(timer, true);
    QCOMPARE(timer.timerId(), running);
    switch_timer(timer, false);
    QVERIFY(!timer.isActive());
    // Switching off a timer that is already stopped has to be harmless too.
    switch_timer(timer, false);
    QVERIFY(!timer.isActive());
}

void WindowCommonTest::confirmation_looks_as_designed() {
    QWidget parent;
    parent.show();
    // A failed QVERIFY or QCOMPARE inside the lambda returns from the lambda only, not from the
    // test. WhenOpen then closes the dialog so that confirm_close can return, and this flag, set
    // after the last check, tells the test whether the lambda got that far.
    bool checked = false;
    WhenOpen<QMessageBox> answer([&](QMessageBox* box) {
        QPushButton* no = button_with_text(box, QStringLiteral("&No"));
        QVERIFY(no != nullptr);
        QCOMPARE(box->defaultButton(), no);
        QCOMPARE(QApplication::focusWidget(), no);
        QCOMPARE(box->windowTitle(), QStringLiteral("Confirm"));
        QCOMPARE(box->text(), QStringLiteral("Вы уверны, что хотите покинуть игру?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->buttons().size(), 2);
        QPushButton* yes = button_with_text(box, QStringLiteral("&Yes"));
        QVERIFY(yes != nullptr);
        // Global positions make the two comparable whatever widgets the buttons are nested in.
        QVERIFY2(yes->mapToGlobal(QPoint()).x() < no->mapToGlobal(QPoint()).x(),
                 "Yes must stand left of No");
        QVERIFY(box->isModal());
        checked = true;
        no->click();
    });
    QVERIFY(!confirm_close(&parent));
    QVERIFY(checked);
}

// Only a click on Yes closes the window; the four other ways of leaving the dialog all count as
// no.
void WindowCommonTest::confirmation_answers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Yes clicked") << "yes" << true;
    QTest::newRow("No clicked") << "no" << false;
    QTest::newRow("Enter on the default") << "enter" << false;
    QTest::newRow("Esc") << "escape" << false;
    QTest::newRow("dialog closed") << "close" << false;
}

void WindowCommonTest::confirmation_answers() {
    QFETCH(QString, how);
    QFETCH(bool, closes);
    QWidget parent;
    parent.show();
    WhenOpen<QMessageBox> answer([how](QMessageBox* box) {
        if (how == "yes") button_with_text(box, QStringLiteral("&Yes"))->click();
        if (how == "no") button_with_text(box, QStringLiteral("&No"))->click();
        // Enter goes to whichever widget holds the focus, not to a button picked by the test, so
        // this row depends on the dialog having focused No by itself.
        if (how == "enter") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (how == "escape") QTest::keyClick(box, Qt::Key_Escape);
        if (how == "close") box->close();
    });
    // The answer is given from inside this call: the dialog's event loop runs the poll of
    // WhenOpen, which calls the lambda above.
    QCOMPARE(confirm_close(&parent), closes);
    // Four of the five rows expect false, which a confirm_close that opened no dialog could return
    // as well. This makes sure that there was a dialog to answer.
    QVERIFY(answer.answered());
}

void WindowCommonTest::error_box_shows_the_error_while_timers_tick() {
    QWidget parent;
    parent.show();
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    int ticks_while_open = 0;
    WhenOpen<QMessageBox> answer([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = int(box->buttons().size());
        const int ticks_at_open = ticks;
        // Spins the event loop while the box is still open, so the 20 ms ticker can go on. If the
        // ticks stay away, the macro leaves the lambda, ticks_while_open remains 0 and the last
        // check of the test fails.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticks_at_open + 3, patience_ms);
        ticks_while_open = ticks - ticks_at_open;
        box->buttons().front()->click();
    });
    bool rest_ran = false;
    // The exception has to end inside guarded: the rest of the handler is skipped, and the test
    // itself goes on.
    guarded(&parent, [&] {
        throw IoError(io_code::sharing_violation);
        rest_ran = true;
    });
    QVERIFY(!rest_ran);
    // Works whether the box opens inside guarded or later from the event loop. In the second case
    // the lambda runs nested in this wait, so by the time the title is seen here the lambda has
    // returned and the values it sets after the title are there too.
    QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), patience_ms);
    QCOMPARE(title, QStringLiteral("Кругозорка"));
    QCOMPARE(text, QStringLiteral("I/O error 32."));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(buttons, 1);
    QVERIFY2(ticks_while_open >= 3, "the timer must tick while the box is open");
}

// An exception that is not an IoError also has to end in a box, which then shows its what() text.
void WindowCommonTest::guarded_handler_survives_a_program_fault() {
    QWidget parent;
    parent.show();
    QString text;
    WhenOpen<QMessageBox> answer([&](QMessageBox* box) {
        text = box->text();
        box->buttons().front()->click();
    });
    guarded(&parent, [] { throw std::runtime_error("broken"); });
    QTRY_COMPARE_WITH_TIMEOUT(text, QStringLiteral("broken"), patience_ms);
}

void WindowCommonTest::failing_ticks_open_one_box_per_failure() {
    QWidget parent;
    parent.show();
    // Two timers whose every tick fails, each in its own way.
    QTimer missing, locked;
    int ticks = 0;
    QObject::connect(&missing, &QTimer::timeout, [&] {
        ++ticks;
        guarded(&parent, [] { throw IoError(io_code::file_not_found); });
    });
    QObject::connect(&locked, &QTimer::timeout, [&] {
        ++ticks;
        guarded(&parent, [] { throw IoError(io_code::sharing_violation); });
    });
    // Once both boxes stand, twenty more failed ticks go by under them; then the ticks stop and
    // the boxes are answered.
    int most_open = 0;
    // The tick count at the moment both boxes were first seen, or -1 before that. If it is 4, the
    // watcher leaves the boxes alone until ticks has reached 24.
    int ticks_under_both = -1;
    QStringList texts;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box != nullptr && box->isVisible()) boxes.append(box);
        }
        most_open = qMax(most_open, int(boxes.size()));
        if (boxes.size() == 2 && ticks_under_both < 0) ticks_under_both = ticks;
        if (ticks_under_both < 0 || ticks < ticks_under_both + 20) return;
        // The timers stop before the boxes are answered. A tick that failed after its box was gone
        // would open a new one, as the end of this test shows, and the wait for no open box might
        // not end.
        missing.stop();
        locked.stop();
        watcher.stop();
        for (QMessageBox* box : boxes) {
            texts.append(box->text());
            box->done(0);
        }
    });
    watcher.start(10);
    missing.start(15);
    locked.start(25);
    // The two waits need this order. No box is open before the first tick, so the second condition
    // alone would hold at once; the timers stop only after the watcher has seen both boxes.
    QTRY_VERIFY_WITH_TIMEOUT(!missing.isActive(), patience_ms);
    QTRY_VERIFY_WITH_TIMEOUT(open_dialog<QMessageBox>() == nullptr, patience_ms);
    // Qt promises no order for its top-level widgets, so the texts are sorted before they are
    // compared.
    texts.sort();
    QCOMPARE(texts, QStringList({"File not found.", "I/O error 32."}));
    // The peak over all passes of the watcher: a third box seen next to the two, even briefly,
    // makes it 3 and fails the test.
    QVERIFY2(most_open == 2, qPrintable(QString("%1 boxes stood at once").arg(most_open)));

    // Once its box is answered, the same failure opens a box again.
    QString again;
    // Set up before the failing call, so that the box finds its answer even if guarded does not
    // return until the box is closed.
    WhenOpen<QMessageBox> answer([&](QMessageBox* box) {
        again = box->text();
        box->done(0);
    });
    guarded(&parent, [] { throw IoError(io_code::file_not_found); });
    QTRY_COMPARE_WITH_TIMEOUT(again, QStringLiteral("File not found."), patience_ms);
}

void WindowCommonTest::focused_bitmap_button_takes_enter_and_space() {
    QWidget window;
    // The parent is a plain QWidget. Qt makes push buttons auto-default only inside a QDialog, so
    // the button cannot count on that for its Enter key.
    BitmapButton button(BitmapButton::Kind::ignore, "go", &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, patience_ms));
    button.setFocus();
    int presses = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++presses; });
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Sent to the window and not to the button, so the key takes the usual way to the focused
        // widget. That is why the window has to be active and the button focused first.
        QTest::keyClick(window.windowHandle(), key);
    }
    QCOMPARE(presses, 3);
}

void WindowCommonTest::bitmap_glyphs_are_green_or_grey() {
    for (BitmapButton::Kind kind : {BitmapButton::Kind::ok, BitmapButton::Kind::ignore}) {
        const QImage enabled = BitmapButton::glyph(kind, true).toImage();
        const QImage disabled = BitmapButton::glyph(kind, false).toImage();
        QCOMPARE(enabled.size(), QSize(18, 18));
        // A low bar out of the 18 by 18 = 324 pixels: it proves that something green is drawn
        // without fixing the shape.
        QVERIFY2(green_pixels(enabled) >= 15, "an enabled glyph is drawn in green");
        QCOMPARE(green_pixels(disabled), 0);
    }
    // The two kinds are different pictures.
    QVERIFY(BitmapButton::glyph(BitmapButton::Kind::ok, true).toImage() !=
            BitmapButton::glyph(BitmapButton::Kind::ignore, true).toImage());
}

void WindowCommonTest::bitmap_button_centres_glyph_and_caption() {
    QWidget parent;
    BitmapButton button(BitmapButton::Kind::ok, QStringLiteral("&Начать"), &parent);
    button.setFont(form_font(QStringLiteral("Tahoma"), 19, false));
    button.setGeometry(0, 0, 274, 35);
    parent.show();

    const QFontMetrics metrics(button.font());
    // Measured without the "&", which marks the mnemonic and takes no room on the screen, while
    // glyph_rect gets the button's text with the mark still in it.
    const int text_width = metrics.horizontalAdvance(QStringLiteral("Начать"));
    const QRect glyph = BitmapButton::glyph_rect(button.size(), metrics, button.text());
    QCOMPARE(glyph.size(), QSize(18, 18));
    // The glyph is centred in the height: (35 - 18) / 2 is 8 in whole pixels, which leaves 9 below
    // it.
    QCOMPARE(glyph.top(), (35 - 18) / 2);
    // Equal margins left of the glyph and right of the caption (within the odd pixel).
    const int right_margin = 274 - (glyph.left() + 18 + 4 + text_width);
    // Glyph, a gap of 4 and caption are centred as one block. With a caption 60 wide the block
    // takes 82 of 274 and both margins are 96; with 61 the remaining 191 splits into 95 and 96,
    // hence the allowed difference of 1.
    QVERIFY2(qAbs(glyph.left() - right_margin) <= 1,
             qPrintable(QString("left %1, right %2").arg(glyph.left()).arg(right_margin)));

    const QImage shown = button.grab().toImage();
    QVERIFY2(green_pixels(shown.copy(glyph)) >= 15, "the glyph is painted where it belongs");
    button.setEnabled(false);
    // Counted over the whole button, so neither the glyph nor anything around it may stay green
    // once it is disabled.
    QCOMPARE(green_pixels(button.grab().toImage()), 0);
}

// The enum values travel as int, a type QtTest already knows, and are turned back in the test.
// Return and the keypad's Enter are different key codes in Qt, so both modes are tried with each.
void WindowCommonTest::memo_box_enter_data() {
    QTest::addColumn<int>("enter");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    const int new_line = int(MemoBox::EnterKey::new_line);
    const int keep = int(MemoBox::EnterKey::keep);
    QTest::newRow("new line, Return") << new_line << int(Qt::Key_Return) << "ab\n";
    QTest::newRow("new line, keypad Enter") << new_line << int(Qt::Key_Enter) << "ab\n";
    QTest::newRow("keep, Return") << keep << int(Qt::Key_Return) << "ab";
    QTest::newRow("keep, keypad Enter") << keep << int(Qt::Key_Enter) << "ab";
}

// Counts the keys that the focused control passed on to the window.
class KeyCounter : public QWidget {
  public:
    int keys = 0;

  protected:
    // Qt offers a key event to the parent widget when the focused child ignores it, so whatever
    // the box does not accept is counted here.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

void WindowCommonTest::memo_box_enter() {
    QFETCH(int, enter);
    QFETCH(int, key);
    QFETCH(QString, text);
    KeyCounter window;
    MemoBox box(MemoBox::EnterKey(enter), &window);
    window.show();
    box.setFocus();
    QTest::keyClicks(&box, "ab");
    QTest::keyClick(&box, Qt::Key(key));
    QCOMPARE(box.toPlainText(), text);
    // Zero covers the two letters as well as Enter: the box has to accept the key even in keep
    // mode, where it leaves the text unchanged. Otherwise the window would act on it.
    QCOMPARE(window.keys, 0);

    // Read-only, the box keeps Enter all the same.
    box.setReadOnly(true);
    QTest::keyClick(&box, Qt::Key(key));
    QCOMPARE(window.keys, 0);
}

void WindowCommonTest::memo_box_tab_moves_focus() {
    QWidget window;
    MemoBox first(MemoBox::EnterKey::new_line, &window);
    MemoBox second(MemoBox::EnterKey::keep, &window);
    QWidget::setTabOrder(&first, &second);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, patience_ms));
    first.setFocus();
    QTest::keyClick(&first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &second);
    // An empty text shows that Tab moved the focus and did not also leave a tab character behind.
    QCOMPARE(first.toPlainText(), QString());
    // Qt reports Shift+Tab as the key Backtab with the Shift modifier, so the way back is sent in
    // that form.
    QTest::keyClick(&second, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), &first);
}

void WindowCommonTest::memo_box_click_needs_press_and_release_inside() {
    QWidget window;
    QWidget other(&window);
    other.setFocusPolicy(Qt::StrongFocus);
    MemoBox box(MemoBox::EnterKey::keep, &window);
    box.setReadOnly(true);
    box.setGeometry(10, 10, 100, 60);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, patience_ms));
    // The focus starts elsewhere, so finding it on the box after the first click proves that a
    // click moves it there, even though the box is read-only.
    other.setFocus();
    int clicks = 0;
    QObject::connect(&box, &MemoBox::clicked, [&] { ++clicks; });

    // Mouse events of a scrolling text widget arrive at its viewport, so they are sent there, with
    // positions counted from the viewport's corner.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(clicks, 1);
    QCOMPARE(QApplication::focusWidget(), &box);

    QTest::mouseClick(box.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(clicks, 1);

    QTest::mousePress(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // x = 150 lies beyond the box, which is 100 wide, so the press began inside and the release
    // fell outside. The count stays at the 1 of the first click.
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    QCOMPARE(clicks, 1);
}

// Text and background colour share one palette, so setting the background must change its own
// entry and keep the red text, both on the way to green and on the way back to the window colour.
void WindowCommonTest::memo_box_background_leaves_text_colour() {
    MemoBox box(MemoBox::EnterKey::new_line);
    set_text_colour(&box, form_colour::red);
    box.set_background(form_colour::green);
    QCOMPARE(box.background(), form_colour::green);
    QCOMPARE(box.palette().color(QPalette::Text), form_colour::red);
    box.set_background(window_colour());
    QCOMPARE(box.background(), window_colour());
    QCOMPARE(box.palette().color(QPalette::Text), form_colour::red);
}

void WindowCommonTest::default_button_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << false << true << true;
    // Qt marks keys from the keypad with KeypadModifier, so a test for no modifiers at all would
    // turn this key away. Shift, Ctrl and Alt in the rows below do rule the press out.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true
                                  << true;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << true
                                  << false;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << true
                                 << false;
    QTest::newRow("Alt+Return") << int(Qt::Key_Return) << int(Qt::AltModifier) << false << true
                                << false;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << false << true << false;
    QTest::newRow("hidden button") << int(Qt::Key_Return) << 0 << true << true << false;
    QTest::newRow("disabled button") << int(Qt::Key_Return) << 0 << false << false << false;
}

void WindowCommonTest::default_button() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, hidden);
    QFETCH(bool, enabled);
    QFETCH(bool, pressed);
    // The window is never shown, so isVisible() is false for both buttons. The rows that expect a
    // press therefore hold only if a button is judged by its own hidden state and not by what is
    // on the screen.
    QWidget window;
    BitmapButton shown_elsewhere(BitmapButton::Kind::ok, "first", &window);
    BitmapButton button(BitmapButton::Kind::ok, "second", &window);
    shown_elsewhere.hide();
    button.setHidden(hidden);
    button.setEnabled(enabled);
    int presses = 0;
    // Adds 100 where the other button adds 1, so a press on the wrong button cannot pass for the
    // right one: the sum would be 100 or 101 and never 0 or 1.
    QObject::connect(&shown_elsewhere, &QPushButton::clicked, [&] { presses += 100; });
    QObject::connect(&button, &QPushButton::clicked, [&] { ++presses; });
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // The hidden button comes first in the list, so the search has to pass over it to reach the
    // second.
    press_default_button(event, {&shown_elsewhere, &button});
    QCOMPARE(presses, pressed ? 1 : 0);
}

void WindowCommonTest::hiding_the_focused_control_leaves_focus_on_the_window() {
    QWidget window;
    QPushButton first("first", &window);
    QPushButton second("second", &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, patience_ms));
    first.setFocus();
    // Left to itself, Qt hands the focus of a widget being hidden to the next one in the tab
    // order, which would be the second button here.
    set_control_visible(&first, false);
    QCOMPARE(QApplication::focusWidget(), &window);
    // Hiding a control without the focus leaves the focus where it is.
    second.setFocus();
    // Shown again first, so that the next call really hides something while the focus is on the
    // other button.
    set_control_visible(&first, true);
    set_control_visible(&first, false);
    QCOMPARE(QApplication::focusWidget(), &second);
}

// Supplies main with a QApplication, which has to exist before any widget is created.
QTEST_MAIN(WindowCommonTest)
#include "window_common_test.moc"
