#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "exchange/code_page.h"
#include "exchange/text_line_file.h"
#include "player/window/player_window.h"
#include "player/window/tests/expected_layouts.h"
#include "tests/support/scratch_folder.h"
#include "window/bitmap_button.h"
#include "window/form_style.h"
#include "window/memo_box.h"
#include "window/program_start.h"
#include "window/tests/patience.h"

namespace {

// Long enough for any tick to come round on a loaded machine; a wait only ends this early
// when its condition never comes true.
constexpr int tick_wait_ms = 10000;

QByteArray cp1251(const QString& text) {
    const Text bytes = cp1251_from_utf8(text.toStdString());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString shown(const QRect& r) {
    return QString("(left %1, top %2, width %3, height %4)")
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height());
}

QRect rect_of(const Bounds& b) {
    return QRect(b.left, b.top, b.width, b.height);
}

// What one message box showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;  // left to right
    QString default_button;
    QString focused_button;
};

SeenBox look_at(QMessageBox& box) {
    SeenBox seen{box.windowTitle(), box.text(), box.icon(), {}, {}, {}};
    QList<QAbstractButton*> buttons = box.buttons();
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x();
    });
    for (QAbstractButton* button : buttons) {
        seen.buttons << button->text();
        if (button->hasFocus()) seen.focused_button = button->text();
    }
    if (box.defaultButton() != nullptr) seen.default_button = box.defaultButton()->text();
    return seen;
}

QList<QMessageBox*> open_boxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (box != nullptr && box->isVisible()) boxes << box;
    }
    return boxes;
}

void press_button(QMessageBox& box, const QString& caption) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == caption) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    qWarning() << "no button" << caption << "in the box" << box.text();
}

// Deals with the message boxes the window opens. A modal box runs its own event loop, so the
// test cannot answer it from its own steps; this looks for open boxes from the event loop
// instead, records each box the first time it sees it, and hands the open ones to `act`.
class BoxWatch : public QObject {
  public:
    using Act = std::function<void(const QList<QMessageBox*>& open)>;

    explicit BoxWatch(Act act) : act_(std::move(act)) {
        connect(&poll_, &QTimer::timeout, this, &BoxWatch::look);
        poll_.start(20);
    }

    const QList<SeenBox>& seen() const { return seen_; }
    int most_open_at_once() const { return most_open_; }

  private:
    void look() {
        const QList<QMessageBox*> open = open_boxes();
        if (open.isEmpty()) return;
        most_open_ = std::max(most_open_, static_cast<int>(open.size()));
        for (QMessageBox* box : open) {
            if (box->property("seen_by_test").toBool()) continue;
            // The box on top takes the keyboard focus once it is the active window; looked at
            // before then, on a busy machine, it would show no focused button.
            if (box == QApplication::activeModalWidget() && QApplication::activeWindow() != box)
                return;
            box->setProperty("seen_by_test", true);
            seen_ << look_at(*box);
        }
        act_(open);
    }

    Act act_;
    QTimer poll_;
    QList<SeenBox> seen_;
    int most_open_ = 0;
};

}  // namespace

class PlayerWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void creates_the_controls_data();
    void creates_the_controls();
    void creates_the_window();
    void lays_out_for_the_screen();

    void registers_data();
    void registers();
    void a_blank_name_is_not_registered_data();
    void a_blank_name_is_not_registered();
    void follows_the_question_and_sends();
    void enter_on_the_window_sends();
    void enter_sends_again_after_a_send_with_the_mouse();
    void a_click_is_a_left_press_and_release_inside();
    void keyboard_before_registration();
    void keyboard_after_registration();
    void shows_how_the_question_went();

    void asks_before_closing_data();
    void asks_before_closing();
    void rejoins_after_a_restart_data();
    void rejoins_after_a_restart();
    void offers_no_seat_that_is_not_its_own_data();
    void offers_no_seat_that_is_not_its_own();
    void shows_a_failed_registration();
    void ticks_go_on_under_an_error_box();

  private:
    void open_window(const QString& executable_path);
    void reactivate();
    QString path(const QString& name) const {
        return QString::fromStdString(*folder_ / name.toStdString());
    }
    QByteArray file(const QString& name) const;
    QStringList files() const;
    void write_file(const QString& name, const QByteArray& bytes) const;
    void write_question(const QStringList& lines) const;

    template <typename T = QWidget>
    T* control(const char* name) const;
    MemoBox* memo(int n) const;
    QTimer* timer(const char* name) const;
    QWidget* focus() const { return QApplication::focusWidget(); }
    // What a screen reader is told of a shown control; empty for a hidden one.
    QString accessible_text(const char* name) const;

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    void click_answer(int n);
    void register_as_pupil();
    void wait_for_question(const QString& question);
    void check_colours(int red_box);

    std::unique_ptr<ScratchFolder> folder_;
    // The pupil's own settings on this computer, outside the game folder.
    std::unique_ptr<ScratchFolder> home_;
    std::unique_ptr<PlayerWindow> window_;
};

void PlayerWindowTest::init() {
    folder_ = std::make_unique<ScratchFolder>();
    home_ = std::make_unique<ScratchFolder>();
    open_window(path("quizplayer"));
}

void PlayerWindowTest::cleanup() {
    // An error box still to open after a failed test would block the next test.
    BoxWatch closer([](const QList<QMessageBox*>& open) {
        for (QMessageBox* box : open) box->done(0);
    });
    QCoreApplication::sendPostedEvents();
    // Destroying the window asks nothing; only a close request does.
    window_.reset();
    folder_.reset();
    home_.reset();
}

void PlayerWindowTest::open_window(const QString& executable_path) {
    window_.reset();
    window_ = std::make_unique<PlayerWindow>(executable_path.toStdString(),
                                             QString::fromStdString(*home_ / "quizplayer.conf"));
    window_->showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(window_.get(), patience_ms));
}

// Back from a dialog: the offscreen platform, unlike a desktop, activates no window by itself.
void PlayerWindowTest::reactivate() {
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get(), patience_ms));
}

QByteArray PlayerWindowTest::file(const QString& name) const {
    return QByteArray::fromStdString(folder_->read(name.toStdString()));
}

QStringList PlayerWindowTest::files() const {
    QStringList names;
    for (const std::string& name : folder_->entries()) names << QString::fromStdString(name);
    return names;
}

void PlayerWindowTest::write_file(const QString& name, const QByteArray& bytes) const {
    // Written aside and renamed into place, so the window never reads half a file.
    folder_->write(".staged", bytes.toStdString());
    std::filesystem::rename(*folder_ / ".staged", *folder_ / name.toStdString());
}

void PlayerWindowTest::write_question(const QStringList& lines) const {
    QByteArray bytes;
    for (const QString& line : lines) bytes += cp1251(line) + "\r\n";
    write_file("vopros", bytes);
}

template <typename T>
T* PlayerWindowTest::control(const char* name) const {
    T* found = window_->findChild<T*>(name);
    if (found == nullptr) qWarning() << "the window has no control" << name;
    return found;
}

QString PlayerWindowTest::accessible_text(const char* name) const {
    QWidget* widget = control(name);
    if (widget == nullptr || widget->isHidden()) return QString();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible == nullptr ? QString("(not accessible)")
                                 : accessible->text(QAccessible::Name);
}

MemoBox* PlayerWindowTest::memo(int n) const {
    return control<MemoBox>(qPrintable(QString("Memo%1").arg(n)));
}

QTimer* PlayerWindowTest::timer(const char* name) const {
    return control<QTimer>(name);
}

// Keys go where the keyboard focus is, as the platform would send them.
void PlayerWindowTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = focus() != nullptr ? focus() : window_.get();
    QTest::keyClick(target, key, modifiers);
}

void PlayerWindowTest::type(const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, focus(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void PlayerWindowTest::click_answer(int n) {
    QWidget* box = memo(n)->viewport();
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
}

// A name typed into the name field, which has the focus from the start, and Enter.
void PlayerWindowTest::register_as_pupil() {
    type("Ученик");
    press(Qt::Key_Return);
    QVERIFY2(!control("BitBtn1")->isVisible(), "the register button is still shown");
}

void PlayerWindowTest::wait_for_question(const QString& question) {
    QTRY_COMPARE_WITH_TIMEOUT(control<MemoBox>("MemoV")->toPlainText(), question, tick_wait_ms);
}

// Box `red_box` pure red and the others in the window colour; 0 for none red. The text keeps
// the window-text colour throughout.
void PlayerWindowTest::check_colours(int red_box) {
    for (int n = 1; n <= 4; ++n) {
        const QColor expected = n == red_box ? QColor(255, 0, 0) : window_colour();
        QVERIFY2(memo(n)->background() == expected,
                 qPrintable(QString("Memo%1 has background %2, expected %3")
                                .arg(n)
                                .arg(memo(n)->background().name(), expected.name())));
        QCOMPARE(memo(n)->palette().color(QPalette::Text), window_text_colour());
    }
}

void PlayerWindowTest::creates_the_controls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("shown");

    QTest::newRow("Label1") << "QLabel"
                            << "Arial" << 48 << true << true;
    QTest::newRow("Label2") << "QLabel"
                            << "Tahoma" << 19 << true << true;
    QTest::newRow("MemoV") << "MemoBox"
                           << "Tahoma" << 29 << true << false;
    QTest::newRow("Memo1") << "MemoBox"
                           << "Tahoma" << 24 << false << false;
    QTest::newRow("Memo2") << "MemoBox"
                           << "Tahoma" << 24 << false << false;
    QTest::newRow("Memo3") << "MemoBox"
                           << "Tahoma" << 24 << false << false;
    QTest::newRow("Memo4") << "MemoBox"
                           << "Tahoma" << 24 << false << false;
    QTest::newRow("BitBtn1") << "BitmapButton"
                             << "Tahoma" << 19 << false << true;
    QTest::newRow("Edit1") << "QLineEdit"
                           << "Tahoma" << 19 << false << true;
    QTest::newRow("BitBtn2") << "BitmapButton"
                             << "Tahoma" << 19 << false << false;
}

void PlayerWindowTest::creates_the_controls() {
    QFETCH(QString, kind);
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, shown);

    QWidget* widget = control(QTest::currentDataTag());
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->metaObject()->className(), kind);
    QCOMPARE(widget->font().family(), face);
    QCOMPARE(widget->font().pixelSize(), pixels);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->isVisible(), shown);
    QVERIFY(widget->isEnabled());

    if (auto* box = qobject_cast<MemoBox*>(widget)) {
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->toPlainText(), QString());
        QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(box->background(), window_colour());
        const bool answer_box = box->objectName() != "MemoV";
        QCOMPARE(box->viewport()->cursor().shape() == Qt::PointingHandCursor, answer_box);
        QCOMPARE(box->palette().color(QPalette::Text),
                 answer_box ? window_text_colour() : QColor(255, 0, 0));
    }
    if (auto* button = qobject_cast<BitmapButton*>(widget)) {
        QCOMPARE(button->kind(), BitmapButton::Kind::ok);
        QCOMPARE(button->text(), QString("OK"));
    }
}

void PlayerWindowTest::creates_the_window() {
    QCOMPARE(window_->windowTitle(), QString("Кругозорка"));
    QVERIFY(window_->isMaximized());
    // Restored from maximized, the window takes its design bounds.
    QCOMPARE(window_->normalGeometry(), QRect(91, 50, 840, 556));
    QCOMPARE(window_->font().family(), QString("Tahoma"));
    QCOMPARE(window_->font().pixelSize(), 11);

    auto* scroll = window_->findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    QWidget* form = scroll->widget();
    QVERIFY(form->autoFillBackground());
    QCOMPARE(form->palette().color(QPalette::Window), button_face_colour());

    auto* label1 = control<QLabel>("Label1");
    QCOMPARE(label1->text(), QString("Кругозорка"));
    QCOMPARE(label1->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    QVERIFY(!label1->autoFillBackground());
    QCOMPARE(control<QLabel>("Label2")->text(),
             QString("Регистрация. Введите свою фамилию и имя."));
    QCOMPARE(control<QLabel>("Label2")->palette().color(QPalette::WindowText),
             window_text_colour());

    auto* edit = control<QLineEdit>("Edit1");
    QCOMPARE(edit->text(), QString());
    QVERIFY(edit->maxLength() >= 32767);

    QCOMPARE(timer("Timer1")->interval(), 500);
    QCOMPARE(timer("Timer2")->interval(), 1000);
    QVERIFY(!timer("Timer1")->isActive());
    QVERIFY(!timer("Timer2")->isActive());

    // The pupil types the name at once.
    QCOMPARE(focus(), control("Edit1"));
    QVERIFY(files().isEmpty());
}

// Run once for each screen the tests are registered with.
void PlayerWindowTest::lays_out_for_the_screen() {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    std::optional<PlayerLayout> expected;
    for (const ScreenCase& c : expected_layouts()) {
        if (c.screen_width == screen.width()) expected = c.layout;
    }
    if (!expected) {
        QFAIL(qPrintable(QString("no layout is known for a screen %1 wide").arg(screen.width())));
    }
    const PlayerLayout& layout = *expected;

    auto check = [](QWidget* widget, const QRect& expected_rect) {
        QVERIFY2(widget->geometry() == expected_rect,
                 qPrintable(QString("%1 at %2, expected %3")
                                .arg(widget->objectName(), shown(widget->geometry()),
                                     shown(expected_rect))));
    };
    auto check_all = [&] {
        // The labels are sized to their captions in the fonts at hand, and centred by that.
        for (const char* name : {"Label1", "Label2"}) {
            auto* label = control<QLabel>(name);
            QCOMPARE(label->size(), label->sizeHint());
            const int top = name == QString("Label1") ? layout.label1.top : layout.label2.top;
            check(label, QRect((screen.width() - label->width()) / 2, top, label->width(),
                               label->height()));
        }
        check(control("MemoV"), rect_of(layout.memo_v));
        for (int n = 1; n <= 4; ++n) check(memo(n), rect_of(layout.memo[n - 1]));
        check(control("BitBtn1"), rect_of(layout.bitbtn1));
        check(control("Edit1"), rect_of(layout.edit1));
        check(control("BitBtn2"), rect_of(layout.bitbtn2));
    };
    check_all();

    // The layout is made once: a smaller window moves nothing.
    window_->showNormal();
    window_->resize(500, 400);
    QTRY_COMPARE_WITH_TIMEOUT(window_->size(), QSize(500, 400), patience_ms);
    check_all();
    window_->showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(window_->size() != QSize(500, 400), patience_ms);

    // On a screen too low for the send button, a scroll bar brings it into view.
    register_as_pupil();
    auto* scroll = window_->findChild<QScrollArea*>();
    QWidget* send = control("BitBtn2");
    const bool low_screen = screen.height() <= 600;
    QTRY_COMPARE_WITH_TIMEOUT(scroll->verticalScrollBar()->isVisible(), low_screen, patience_ms);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const auto in_view = [&] {
        return QRect(send->mapTo(scroll->viewport(), QPoint(0, 0)), send->size());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(scroll->viewport()->rect().contains(in_view()),
                              qPrintable("the send button lies at " + shown(in_view()) +
                                         ", beyond the view " + shown(scroll->viewport()->rect())),
                              patience_ms);
}

// How the register button is pressed in a row of `registers`.
enum class Press { enter, keypad_enter, space, click };

void PlayerWindowTest::registers_data() {
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("press");
    QTest::addColumn<QString>("expected_file");
    QTest::addColumn<QByteArray>("expected_bytes");
    QTest::addColumn<QString>("expected_caption");

    QTest::newRow("typed name, Enter in the name field")
        << QStringList() << "Иванов Пётр " << int(Press::enter) << "start1"
        << cp1251("Иванов Пётр ") + "\r\n"
        << "Кругозорка Иванов Пётр ";
    QTest::newRow("keypad Enter, the next free number")
        << QStringList{"start1", "start2"} << "Петров" << int(Press::keypad_enter) << "start3"
        << cp1251("Петров") + "\r\n"
        << "Кругозорка Петров";
    QTest::newRow("Tab to the register button, Space")
        << QStringList() << " Ли" << int(Press::space) << "start1" << cp1251(" Ли") + "\r\n"
        << "Кругозорка  Ли";
    QTest::newRow("a click, a letter Windows-1251 lacks")
        << QStringList() << "Zoë" << int(Press::click) << "start1" << QByteArray("Zo?\r\n")
        << "Кругозорка Zo?";
}

void PlayerWindowTest::registers() {
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(int, press);
    QFETCH(QString, expected_file);
    QFETCH(QByteArray, expected_bytes);
    QFETCH(QString, expected_caption);

    for (const QString& name : existing) write_file(name, "someone\r\n");
    QCOMPARE(focus(), control("Edit1"));
    type(typed);
    QCOMPARE(control<QLineEdit>("Edit1")->text(), typed);
    switch (Press(press)) {
        case Press::enter:
            this->press(Qt::Key_Return);
            break;
        case Press::keypad_enter:
            this->press(Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Press::space:
            this->press(Qt::Key_Tab);
            QCOMPARE(focus(), control("BitBtn1"));
            this->press(Qt::Key_Space);
            break;
        case Press::click:
            QTest::mouseClick(control("BitBtn1"), Qt::LeftButton);
            break;
    }

    QCOMPARE(file(expected_file), expected_bytes);
    QCOMPARE(files().size(), existing.size() + 1);
    QCOMPARE(window_->windowTitle(), expected_caption);
    for (const char* name : {"Edit1", "Label2", "BitBtn1", "Label3"}) {
        QVERIFY2(!control(name)->isVisible(), name);
    }
    for (const char* name : {"MemoV", "Memo1", "Memo2", "Memo3", "Memo4", "BitBtn2"}) {
        QVERIFY2(control(name)->isVisible(), name);
    }
    QVERIFY2(!control("BitBtn2")->isEnabled(), "sending is open before any question is shown");
    QVERIFY(timer("Timer1")->isActive());
    // The control that had the focus is hidden; the focus stays on the window itself.
    QCOMPARE(focus(), window_.get());
}

// An empty row on the host's scoreboard would wait at every question: a name field that is
// empty or holds blanks registers nobody, says why, and keeps the focus for the name.
void PlayerWindowTest::a_blank_name_is_not_registered_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("press");
    QTest::newRow("Enter right after start") << QString() << int(Press::enter);
    QTest::newRow("blanks, keypad Enter") << "   " << int(Press::keypad_enter);
    QTest::newRow("a click on the button") << QString() << int(Press::click);
    QTest::newRow("a blank, Tab, Space") << " " << int(Press::space);
}

void PlayerWindowTest::a_blank_name_is_not_registered() {
    QFETCH(QString, typed);
    QFETCH(int, press);
    type(typed);
    switch (Press(press)) {
        case Press::enter:
            this->press(Qt::Key_Return);
            break;
        case Press::keypad_enter:
            this->press(Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Press::space:
            this->press(Qt::Key_Tab);
            this->press(Qt::Key_Space);
            break;
        case Press::click:
            QTest::mouseClick(control("BitBtn1"), Qt::LeftButton);
            break;
    }
    QVERIFY(files().isEmpty());
    auto* hint = control<QLabel>("Label3");
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), QString("Напишите свою фамилию и имя, потом нажмите OK."));
    QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(focus(), control("Edit1"));
    QVERIFY(control("BitBtn1")->isVisible());
    QVERIFY(!control("MemoV")->isVisible());
    QCOMPARE(window_->windowTitle(), QString("Кругозорка"));

    // The name typed then registers, and the hint goes.
    type("Орлова");
    this->press(Qt::Key_Return);
    QCOMPARE(file("start1"), cp1251(typed + "Орлова") + "\r\n");
    QVERIFY(!hint->isVisible());
}

void PlayerWindowTest::follows_the_question_and_sends() {
    register_as_pupil();
    auto* send = control<BitmapButton>("BitBtn2");

    write_question({"Столица Франции?", "Лондон", "Париж", "Рим", "Берлин"});
    wait_for_question("Столица Франции?");
    const QStringList answers = {"Лондон", "Париж", "Рим", "Берлин"};
    for (int n = 1; n <= 4; ++n) QCOMPARE(memo(n)->toPlainText(), answers[n - 1]);
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), tick_wait_ms);
    check_colours(0);

    click_answer(2);
    check_colours(2);
    QCOMPARE(focus(), memo(2));
    click_answer(4);
    check_colours(4);
    QCOMPARE(focus(), memo(4));

    // Enter in the clicked box sends, as from the window itself; the box's text stays.
    press(Qt::Key_Return);
    QCOMPARE(file("otvet1"), QByteArray("1\r\n4\r\n"));
    QCOMPARE(memo(4)->toPlainText(), QString("Берлин"));
    QVERIFY(!send->isEnabled());
    check_colours(4);
    press(Qt::Key_Return);
    // Sending is closed: Enter sends nothing more.
    QCOMPARE(files(), QStringList({"otvet1", "start1", "vopros"}));

    // After sending a click changes nothing: the box sent stays marked, nothing can be sent.
    click_answer(1);
    check_colours(4);
    QTest::mouseClick(send, Qt::LeftButton);
    QCOMPARE(files(), QStringList({"otvet1", "start1", "vopros"}));

    // Which question is a new one is the client's rule (player/tests:
    // NewQuestionIsKnownByItsTextAlone); here a new question opens sending again.
    write_question({"Столица Италии?", "Милан", "Рим", "Турин", "Неаполь"});
    wait_for_question("Столица Италии?");
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), tick_wait_ms);
    check_colours(0);

    // Tab from the clicked box on to the send button, and Enter on it: nothing was chosen for
    // this question, so nothing goes, and the pupil is told why.
    QCOMPARE(focus(), memo(1));
    for (int step = 0; step < 4; ++step) press(Qt::Key_Tab);
    QCOMPARE(focus(), send);
    press(Qt::Key_Return);
    QCOMPARE(files(), QStringList({"otvet1", "start1", "vopros"}));
    QVERIFY(send->isEnabled());
    QCOMPARE(accessible_text("Label4"),
             QString("Сначала выберите ответ: щёлкните по нему или нажмите 1, 2, 3 или 4."));
    click_answer(1);
    QVERIFY(control("Label4")->isHidden());
    press(Qt::Key_Return);
    QCOMPARE(file("otvet2"), QByteArray("1\r\n1\r\n"));
    QVERIFY(!send->isEnabled());
    QCOMPARE(accessible_text("Label4"), QString("Ответ принят"));
}

void PlayerWindowTest::enter_on_the_window_sends() {
    write_file("otvet1", "7\r\n2\r\n");  // another player's answer, not yet taken
    type("Смирнова");
    press(Qt::Key_Return);
    QCOMPARE(focus(), window_.get());

    write_question({"Сколько ног у паука?", "6", "8", "10", "12"});
    wait_for_question("Сколько ног у паука?");
    QTRY_VERIFY_WITH_TIMEOUT(control("BitBtn2")->isEnabled(), tick_wait_ms);
    QCOMPARE(focus(), window_.get());

    // Key 2 chooses the second box as a click does, and the focus stays on the window.
    press(Qt::Key_2);
    check_colours(2);
    QCOMPARE(focus(), window_.get());
    press(Qt::Key_Return);
    QCOMPARE(file("otvet2"), QByteArray("1\r\n2\r\n"));
    QCOMPARE(file("otvet1"), QByteArray("7\r\n2\r\n"));

    // Sending is closed now: Enter presses nothing.
    press(Qt::Key_Return);
    QCOMPARE(files(), QStringList({"otvet1", "otvet2", "start1", "vopros"}));
}

// The send button pressed with the mouse is disabled with the focus on it: the focus goes to
// the window itself, not into a box, so Enter sends the next answer once sending opens.
void PlayerWindowTest::enter_sends_again_after_a_send_with_the_mouse() {
    register_as_pupil();
    auto* send = control<BitmapButton>("BitBtn2");
    write_question({"Первый?", "а", "б", "в", "г"});
    wait_for_question("Первый?");
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), tick_wait_ms);
    click_answer(1);
    QTest::mouseClick(send, Qt::LeftButton);
    QCOMPARE(file("otvet1"), QByteArray("1\r\n1\r\n"));
    QCOMPARE(focus(), window_.get());

    write_question({"Второй?", "а", "б", "в", "г"});
    wait_for_question("Второй?");
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), tick_wait_ms);
    click_answer(3);
    QTest::mouseClick(send, Qt::LeftButton);
    QCOMPARE(file("otvet2"), QByteArray("1\r\n3\r\n"));

    write_question({"Третий?", "а", "б", "в", "г"});
    wait_for_question("Третий?");
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), tick_wait_ms);
    press(Qt::Key_4, Qt::KeypadModifier);
    press(Qt::Key_Return);
    QCOMPARE(file("otvet3"), QByteArray("1\r\n4\r\n"));
}

void PlayerWindowTest::a_click_is_a_left_press_and_release_inside() {
    register_as_pupil();
    // Before any question the boxes take no choice.
    click_answer(3);
    check_colours(0);
    write_question({"Вопрос", "один", "два", "три", "четыре"});
    wait_for_question("Вопрос");
    QTRY_VERIFY_WITH_TIMEOUT(control("BitBtn2")->isEnabled(), tick_wait_ms);
    QWidget* box = memo(1)->viewport();

    // Pressed inside and released outside: no click.
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(-10, -10));
    check_colours(0);

    // The right button chooses nothing.
    QTest::mouseClick(memo(2)->viewport(), Qt::RightButton, Qt::NoModifier,
                      memo(2)->viewport()->rect().center());
    check_colours(0);

    // A second click on the red box keeps it red.
    click_answer(3);
    check_colours(3);
    QCOMPARE(focus(), memo(3));
    click_answer(3);
    check_colours(3);
}

void PlayerWindowTest::keyboard_before_registration() {
    QCOMPARE(focus(), control("Edit1"));
    press(Qt::Key_Tab);
    QCOMPARE(focus(), control("BitBtn1"));
    press(Qt::Key_Tab);
    QCOMPARE(focus(), control("Edit1"));

    type("Ким");
    // Esc presses nothing; Enter with Shift, Ctrl or Alt presses no default button.
    press(Qt::Key_Escape);
    press(Qt::Key_Return, Qt::ShiftModifier);
    press(Qt::Key_Return, Qt::ControlModifier);
    press(Qt::Key_Return, Qt::AltModifier);
    QCOMPARE(focus(), control("Edit1"));
    press(Qt::Key_Tab);
    press(Qt::Key_Escape);
    QVERIFY(open_boxes().isEmpty());
    QVERIFY(files().isEmpty());
    QVERIFY(control("BitBtn1")->isVisible());
    QCOMPARE(control<QLineEdit>("Edit1")->text(), QString("Ким"));

    // Enter on the focused button presses it, with the name typed before.
    QCOMPARE(focus(), control("BitBtn1"));
    press(Qt::Key_Return);
    QCOMPARE(file("start1"), cp1251("Ким") + "\r\n");
}

void PlayerWindowTest::keyboard_after_registration() {
    register_as_pupil();
    write_question({"Вопрос", "один", "два", "три", "четыре"});
    wait_for_question("Вопрос");
    QTRY_VERIFY_WITH_TIMEOUT(control("BitBtn2")->isEnabled(), tick_wait_ms);
    QCOMPARE(focus(), window_.get());

    // From the window itself Tab runs through the shown controls in tab order and round again;
    // the boxes do not keep Tab.
    const QStringList order = {"MemoV", "Memo1", "Memo2", "Memo3", "Memo4", "BitBtn2", "MemoV"};
    for (const QString& name : order) {
        press(Qt::Key_Tab);
        QCOMPARE(focus()->objectName(), name);
    }
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focus()->objectName(), QString("BitBtn2"));
    press(Qt::Key_Tab);

    // In the question box Esc does nothing.
    QCOMPARE(focus()->objectName(), QString("MemoV"));
    press(Qt::Key_Escape);
    QCOMPARE(control<MemoBox>("MemoV")->toPlainText(), QString("Вопрос"));
    QVERIFY(open_boxes().isEmpty());
    QCOMPARE(files(), QStringList({"start1", "vopros"}));

    // Space on the focused send button sends; key 3 there chooses, as everywhere after
    // registration.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focus()->objectName(), QString("BitBtn2"));
    press(Qt::Key_3);
    press(Qt::Key_Space);
    QCOMPARE(file("otvet1"), QByteArray("1\r\n3\r\n"));

    // The disabled send button gives up the focus to the window itself and drops out of the
    // tab order.
    QCOMPARE(focus(), window_.get());
    QStringList reached;
    for (int step = 0; step < 6; ++step) {
        press(Qt::Key_Tab);
        reached << focus()->objectName();
    }
    QCOMPARE(reached, QStringList({"MemoV", "Memo1", "Memo2", "Memo3", "Memo4", "MemoV"}));

    // In the question box, as in the answer boxes, Enter is the window's: nothing while
    // sending is closed, the answer once it opens.
    QCOMPARE(focus()->objectName(), QString("MemoV"));
    press(Qt::Key_Return);
    QCOMPARE(files(), QStringList({"otvet1", "start1", "vopros"}));
    write_question({"Ещё вопрос", "один", "два", "три", "четыре"});
    wait_for_question("Ещё вопрос");
    QTRY_VERIFY_WITH_TIMEOUT(control("BitBtn2")->isEnabled(), tick_wait_ms);
    QCOMPARE(focus()->objectName(), QString("MemoV"));
    press(Qt::Key_1);
    QCOMPARE(focus()->objectName(), QString("MemoV"));
    press(Qt::Key_Return);
    QCOMPARE(file("otvet2"), QByteArray("1\r\n1\r\n"));
    QCOMPARE(control<MemoBox>("MemoV")->toPlainText(), QString("Ещё вопрос"));
}

// The colour the box shows in its upper left corner, where no text is drawn.
QColor drawn_background(MemoBox* box) {
    const QImage picture = box->grab().toImage();
    return picture.pixelColor(4, picture.height() - 5);
}

// The closing as the host publishes it: the pupil (number 1) sent box 4, box 2 was right.
void PlayerWindowTest::shows_how_the_question_went() {
    register_as_pupil();
    write_question({"Столица Франции?", "Лондон", "Париж", "Рим", "Берлин"});
    wait_for_question("Столица Франции?");
    QTRY_VERIFY_WITH_TIMEOUT(control("BitBtn2")->isEnabled(), tick_wait_ms);
    press(Qt::Key_4);
    press(Qt::Key_Return);
    QCOMPARE(accessible_text("Label4"), QString("Ответ принят"));
    QVERIFY(control("Label4")->geometry().top() >= control("MemoV")->geometry().bottom());
    QVERIFY(control("Label4")->geometry().bottom() < memo(1)->geometry().top());

    TextLineFile host_file;
    ExchangeFolder host_folder(host_file, path("quizhost").toStdString());
    QuestionResults results;
    results.position = 9;
    results.question = cp1251_from_utf8("Столица Франции?");
    results.correct = 2;
    results.count = 28;
    for (int i = 0; i < 28; ++i) results.rows[i] = {static_cast<uint8_t>(i + 1), 2, 10, 30, 1};
    results.rows[0] = {1, 4, 0, 25, 5};
    host_folder.write_results(results);

    QTRY_COMPARE_WITH_TIMEOUT(accessible_text("Label4"),
                              QString("Неверно · всего 25 · 5-е место из 28"), tick_wait_ms);
    QCOMPARE(drawn_background(memo(2)), form_colour::green);
    QCOMPARE(drawn_background(memo(4)), form_colour::red);
    QCOMPARE(drawn_background(memo(1)), window_colour());
    QVERIFY(control("Label5")->isHidden());
    QVERIFY(!control("BitBtn2")->isEnabled());
    // Closed: keys choose nothing any more.
    press(Qt::Key_1);
    QCOMPARE(drawn_background(memo(1)), window_colour());

    // The last question, right this time.
    write_question({"Столица Италии?", "Милан", "Рим", "Турин", "Неаполь"});
    wait_for_question("Столица Италии?");
    QTRY_VERIFY_WITH_TIMEOUT(control("BitBtn2")->isEnabled(), tick_wait_ms);
    QVERIFY(control("Label4")->isHidden());
    QCOMPARE(drawn_background(memo(2)), window_colour());
    click_answer(2);
    press(Qt::Key_Return);
    results.position = 10;
    results.question = cp1251_from_utf8("Столица Италии?");
    results.game_over = true;
    results.rows[0] = {1, 2, 10, 35, 1};
    host_folder.write_results(results);
    QTRY_COMPARE_WITH_TIMEOUT(accessible_text("Label5"), QString("Игра окончена · 1-е место из 28"),
                              tick_wait_ms);
    QCOMPARE(accessible_text("Label4"), QString("+10 · всего 35 · 1-е место из 28"));
    QCOMPARE(drawn_background(memo(2)), form_colour::green);
    QVERIFY(control("Label5")->geometry().bottom() < control("MemoV")->geometry().top());
}

// How a row of `asks_before_closing` or `rejoins_after_a_restart` answers the question.
enum class Answer { no, escape, enter, close_the_dialog, yes };

// The answer given to a question box whose buttons are captioned `yes` and `no`.
void give(Answer answer, QMessageBox& box, const QString& yes, const QString& no) {
    switch (answer) {
        case Answer::no:
            press_button(box, no);
            break;
        case Answer::escape:
            QTest::keyClick(&box, Qt::Key_Escape);
            break;
        case Answer::enter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Answer::close_the_dialog:
            box.close();
            break;
        case Answer::yes:
            press_button(box, yes);
            break;
    }
}

void PlayerWindowTest::asks_before_closing_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");

    QTest::newRow("No") << int(Answer::no) << false;
    QTest::newRow("Esc") << int(Answer::escape) << false;
    QTest::newRow("Enter, for No is the default") << int(Answer::enter) << false;
    QTest::newRow("the dialog's own close button") << int(Answer::close_the_dialog) << false;
    QTest::newRow("Yes") << int(Answer::yes) << true;
}

void PlayerWindowTest::asks_before_closing() {
    QFETCH(int, answer);
    QFETCH(bool, closes);

    type("Тест");
    press(Qt::Key_Return);
    write_question({"Вопрос", "один", "два", "три", "четыре"});
    wait_for_question("Вопрос");
    QTRY_VERIFY_WITH_TIMEOUT(control("BitBtn2")->isEnabled(), tick_wait_ms);
    click_answer(2);
    const QStringList files_before = files();

    BoxWatch watch([answer](const QList<QMessageBox*>& open) {
        give(Answer(answer), *open.first(), "&Yes", "&No");
    });
    window_->close();

    QCOMPARE(watch.seen().size(), 1);
    const SeenBox& box = watch.seen().first();
    QCOMPARE(box.title, QString("Confirm"));
    QCOMPARE(box.text, QString("Вы уверны, что хотите покинуть игру?"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QStringList({"&Yes", "&No"}));
    QCOMPARE(box.default_button, QString("&No"));
    QCOMPARE(box.focused_button, QString("&No"));

    QCOMPARE(window_->isVisible(), !closes);
    // Whatever the answer, the player writes, sends and deletes nothing.
    QCOMPARE(files(), files_before);
    if (!closes) {
        QCOMPARE(window_->windowTitle(), QString("Кругозорка Тест"));
        QVERIFY(timer("Timer1")->isActive());
        QVERIFY(timer("Timer2")->isActive());
        check_colours(2);
    }
}

void PlayerWindowTest::rejoins_after_a_restart_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("rejoins");
    QTest::newRow("Да") << int(Answer::yes) << true;
    QTest::newRow("Нет") << int(Answer::no) << false;
    QTest::newRow("Enter, for Нет is the default") << int(Answer::enter) << false;
    QTest::newRow("Esc") << int(Answer::escape) << false;
}

void PlayerWindowTest::rejoins_after_a_restart() {
    QFETCH(int, answer);
    QFETCH(bool, rejoins);
    write_file("start1", cp1251("Другой") + "\r\n");
    type("Иванов ");
    press(Qt::Key_Return);
    QCOMPARE(file("start2"), cp1251("Иванов ") + "\r\n");

    // The program ends without a word, as when it is killed, and is started again.
    BoxWatch watch([answer](const QList<QMessageBox*>& open) {
        give(Answer(answer), *open.first(), "&Да", "&Нет");
    });
    window_.reset();
    window_ = std::make_unique<PlayerWindow>(path("quizplayer").toStdString(),
                                             QString::fromStdString(*home_ / "quizplayer.conf"));
    window_->showMaximized();
    QTRY_COMPARE_WITH_TIMEOUT(watch.seen().size(), 1, tick_wait_ms);
    const SeenBox& box = watch.seen().first();
    QCOMPARE(box.title, QString("Кругозорка"));
    QVERIFY2(box.text.startsWith("Продолжить игру как «Иванов » (номер 2)?"), qPrintable(box.text));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QStringList({"&Да", "&Нет"}));
    QCOMPARE(box.default_button, QString("&Нет"));
    QCOMPARE(box.focused_button, QString("&Нет"));
    QTRY_VERIFY_WITH_TIMEOUT(open_boxes().isEmpty(), tick_wait_ms);
    reactivate();

    // No new claim either way until the pupil registers.
    QCOMPARE(files(), QStringList({"start1", "start2"}));
    QCOMPARE(control("BitBtn1")->isVisible(), !rejoins);
    QCOMPARE(control("BitBtn2")->isVisible(), rejoins);
    if (!rejoins) {
        QCOMPARE(window_->windowTitle(), QString("Кругозорка"));
        QCOMPARE(focus(), control("Edit1"));
        return;
    }
    QCOMPARE(window_->windowTitle(), QString("Кругозорка Иванов "));
    QVERIFY(timer("Timer1")->isActive());
    write_question({"Вопрос", "один", "два", "три", "четыре"});
    wait_for_question("Вопрос");
    QTRY_VERIFY_WITH_TIMEOUT(control("BitBtn2")->isEnabled(), tick_wait_ms);
    click_answer(3);
    press(Qt::Key_Return);
    // Under its own number.
    QCOMPARE(file("otvet1"), QByteArray("2\r\n3\r\n"));
}

// The seat is offered only while the registration file in this very folder still holds the
// name as it was registered. Which seat is the pupil's own is the client's rule
// (player/tests: ARestartedProgramTakesItsSeatBack); the window gives it the folder the
// program was started from, and the seat it remembered in the pupil's settings.
void PlayerWindowTest::offers_no_seat_that_is_not_its_own_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("the host started a new game") << "deleted";
    QTest::newRow("another game folder") << "folder";
}

void PlayerWindowTest::offers_no_seat_that_is_not_its_own() {
    QFETCH(QString, change);
    type("Петрова");
    press(Qt::Key_Return);
    QCOMPARE(file("start1"), cp1251("Петрова") + "\r\n");
    QString executable = path("quizplayer");
    ScratchFolder other;
    if (change == "deleted") QFile::remove(path("start1"));
    if (change == "folder") {
        other.write("start1", folder_->read("start1"));
        executable = QString::fromStdString(other / "quizplayer");
    }

    BoxWatch watch([](const QList<QMessageBox*>& open) { open.first()->done(0); });
    open_window(executable);
    // The offer is made, or not, as soon as the window has been shown.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(watch.seen().size(), 0);
    QVERIFY(control("BitBtn1")->isVisible());
    QCOMPARE(focus(), control("Edit1"));
}

void PlayerWindowTest::shows_a_failed_registration() {
    open_window(path("missing/quizplayer"));
    BoxWatch watch([](const QList<QMessageBox*>& open) { press_button(*open.first(), "OK"); });
    type("Ученик");
    press(Qt::Key_Return);

    QTRY_COMPARE_WITH_TIMEOUT(watch.seen().size(), 1, tick_wait_ms);
    QCOMPARE(watch.seen().first().title, QString("Кругозорка"));
    QCOMPARE(watch.seen().first().text, QString("Invalid filename."));
    QCOMPARE(watch.seen().first().icon, QMessageBox::Critical);
    QCOMPARE(watch.seen().first().buttons, QStringList({"OK"}));

    // Still unregistered, and the register button can be pressed again.
    QCOMPARE(window_->windowTitle(), QString("Кругозорка"));
    QVERIFY(control("Edit1")->isVisible());
    QVERIFY(control("BitBtn1")->isVisible());
    QVERIFY(!control("MemoV")->isVisible());
    QVERIFY(!timer("Timer1")->isActive());
}

// While the question file is being written, reading it fails; the question timer keeps
// ticking under the error box, and each failing tick stacks one more box.
void PlayerWindowTest::ticks_go_on_under_an_error_box() {
    register_as_pupil();
    auto writer = std::make_unique<TextLineFile>();
    writer->create_write(path("vopros").toStdString());
    int ticks = 0;
    QObject::connect(timer("Timer1"), &QTimer::timeout, [&] { ++ticks; });

    // Five more ticks fail under the first box and open no other; then the host finishes
    // writing, and a tick under the same box shows the question.
    int ticks_at_box = -1;
    bool released = false;
    bool answered = false;
    BoxWatch watch([&](const QList<QMessageBox*>& open) {
        if (ticks_at_box < 0) ticks_at_box = ticks;
        if (!released && ticks >= ticks_at_box + 5) {
            writer->write_line(cp1251_from_utf8("Новый вопрос"));
            writer->close();
            released = true;
        }
        if (released && control<MemoBox>("MemoV")->toPlainText() == "Новый вопрос") {
            for (QMessageBox* box : open) press_button(*box, "OK");
            answered = true;
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, tick_wait_ms);
    QTRY_VERIFY_WITH_TIMEOUT(open_boxes().isEmpty(), tick_wait_ms);
    wait_for_question("Новый вопрос");

    QCOMPARE(watch.most_open_at_once(), 1);
    QCOMPARE(watch.seen().size(), 1);
    for (const SeenBox& box : watch.seen()) {
        QCOMPARE(box.title, QString("Кругозорка"));
        QCOMPARE(box.text, QString("I/O error 32."));
        QCOMPARE(box.icon, QMessageBox::Critical);
    }
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(application_title());
    PlayerWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "player_window_test.moc"
