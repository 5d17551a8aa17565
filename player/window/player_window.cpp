#include "player/window/player_window.h"

#include <limits>

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "window/bitmap_button.h"
#include "window/close_confirmation.h"
#include "window/default_button.h"
#include "window/error_box.h"
#include "window/focus_home.h"
#include "window/form_style.h"
#include "window/memo_box.h"
#include "window/program_start.h"
#include "window/question_box.h"
#include "window/screen_text.h"
#include "window/session_end.h"
#include "window/timer_switch.h"

namespace {

void place(QWidget* control, const Bounds& bounds) {
    control->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

// The boxes are read-only: Enter in one of them goes on to the window's default button, so a
// click on an answer never leaves the focus where Enter would do nothing.
MemoBox* make_memo(QWidget* form, const char* name, const QFont& font) {
    auto* memo = new MemoBox(MemoBox::EnterKey::to_window, form);
    memo->setObjectName(name);
    memo->setFont(font);
    memo->setReadOnly(true);
    memo->set_background(window_colour());
    memo->hide();
    return memo;
}

BitmapButton* make_ok_button(QWidget* form, const char* name) {
    auto* button = new BitmapButton(BitmapButton::Kind::ok, "OK", form);
    button->setObjectName(name);
    button->setFont(form_font("Tahoma", 19, false));
    return button;
}

QTimer* make_timer(QObject* owner, const char* name, int interval_ms) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(name);
    timer->setInterval(interval_ms);
    return timer;
}

}  // namespace

PlayerWindow::PlayerWindow(const std::string& executable_path, const QString& settings_file,
                           QWidget* parent)
    : QWidget(parent),
      executable_path_(executable_path),
      settings_(settings_file.isEmpty()
                    ? std::make_unique<QSettings>(application_title(), QStringLiteral("quizplayer"))
                    : std::make_unique<QSettings>(settings_file, QSettings::IniFormat)) {
    setObjectName("Form1");
    setWindowTitle(application_title());
    setFont(form_font("Tahoma", 11, false));
    move(91, 50);
    resize(840, 556);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    frame->addWidget(scroll);
    form_ = new QWidget;
    set_form_background(form_);
    scroll->setWidget(form_);

    create_controls();
    set_tab_order();
    place_controls(player_design_layout());
    // The pupil types the name at once; Enter then registers.
    edit1_->setFocus(Qt::OtherFocusReason);
    ask_at_session_end(this, [this] { return FormCloseQuery(); });
    FormCreate();
}

PlayerWindow::~PlayerWindow() = default;

void PlayerWindow::create_controls() {
    label1_ = new QLabel(application_title(), form_);
    label1_->setObjectName("Label1");
    label1_->setFont(form_font("Arial", 48, true));
    set_text_colour(label1_, form_colour::lime);

    label2_ = new QLabel("Регистрация. Введите свою фамилию и имя.", form_);
    label2_->setObjectName("Label2");
    label2_->setFont(form_font("Tahoma", 19, true));

    label3_ = new QLabel(form_);
    label3_->setObjectName("Label3");
    label3_->setFont(form_font("Tahoma", 15, true));
    set_text_colour(label3_, form_colour::red);
    label3_->hide();

    label4_ = new QLabel(form_);
    label4_->setObjectName("Label4");
    label4_->setFont(form_font("Tahoma", 19, true));
    label4_->hide();

    label5_ = new QLabel(form_);
    label5_->setObjectName("Label5");
    label5_->setFont(form_font("Tahoma", 24, true));
    label5_->hide();

    memo_v_ = make_memo(form_, "MemoV", form_font("Tahoma", 29, true));
    set_text_colour(memo_v_, form_colour::red);

    const char* memo_names[] = {"Memo1", "Memo2", "Memo3", "Memo4"};
    for (int i = 0; i < 4; ++i) {
        memo_[i] = make_memo(form_, memo_names[i], form_font("Tahoma", 24, false));
        memo_[i]->set_hand_cursor(true);
    }
    connect(memo_[0], &MemoBox::clicked, this, &PlayerWindow::Memo1Click);
    connect(memo_[1], &MemoBox::clicked, this, &PlayerWindow::Memo2Click);
    connect(memo_[2], &MemoBox::clicked, this, &PlayerWindow::Memo3Click);
    connect(memo_[3], &MemoBox::clicked, this, &PlayerWindow::Memo4Click);

    bitbtn1_ = make_ok_button(form_, "BitBtn1");
    connect(bitbtn1_, &QPushButton::clicked, this, &PlayerWindow::BitBtn1Click);

    edit1_ = new QLineEdit(form_);
    edit1_->setObjectName("Edit1");
    edit1_->setFont(form_font("Tahoma", 19, false));
    edit1_->setMaxLength(std::numeric_limits<int>::max());

    bitbtn2_ = make_ok_button(form_, "BitBtn2");
    bitbtn2_->hide();
    connect(bitbtn2_, &QPushButton::clicked, this, &PlayerWindow::BitBtn2Click);

    timer1_ = make_timer(this, "Timer1", 500);
    connect(timer1_, &QTimer::timeout, this, &PlayerWindow::Timer1Timer);
    timer2_ = make_timer(this, "Timer2", 1000);
    connect(timer2_, &QTimer::timeout, this, &PlayerWindow::Timer2Timer);
}

void PlayerWindow::set_tab_order() {
    QWidget* order[] = {memo_v_,  memo_[0], memo_[1], memo_[2],
                        memo_[3], bitbtn1_, edit1_,   bitbtn2_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void PlayerWindow::place_controls(const PlayerLayout& layout) {
    place(label1_, layout.label1);
    place(label2_, layout.label2);
    place(memo_v_, layout.memo_v);
    for (int i = 0; i < 4; ++i) place(memo_[i], layout.memo[i]);
    place(bitbtn1_, layout.bitbtn1);
    place(edit1_, layout.edit1);
    place(bitbtn2_, layout.bitbtn2);
    update_scroll_range();
}

// The client area scrolls as far as the shown controls reach, so that the send button, low on
// the form, can be reached on a low screen.
void PlayerWindow::update_scroll_range() {
    int right = 0;
    int bottom = 0;
    for (QWidget* child : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden()) continue;
        right = std::max(right, child->geometry().right() + 1);
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    form_->setMinimumSize(right, bottom);
}

QWidget* PlayerWindow::control(PlayerControl control) const {
    switch (control) {
        case PlayerControl::Edit1:
            return edit1_;
        case PlayerControl::Label2:
            return label2_;
        case PlayerControl::MemoV:
            return memo_v_;
        case PlayerControl::Memo1:
            return memo_[0];
        case PlayerControl::Memo2:
            return memo_[1];
        case PlayerControl::Memo3:
            return memo_[2];
        case PlayerControl::Memo4:
            return memo_[3];
        case PlayerControl::BitBtn1:
            return bitbtn1_;
        case PlayerControl::BitBtn2:
            return bitbtn2_;
    }
    return nullptr;
}

void PlayerWindow::FormCreate() {
    folder_ = std::make_unique<ExchangeFolder>(file_, executable_path_);
    client_ = std::make_unique<PlayerClient>(*this, *folder_);

    // The labels are centred by the width their captions take in the fonts at hand.
    PlayerLayout design = player_design_layout();
    label1_->adjustSize();
    label2_->adjustSize();
    design.label1.width = label1_->width();
    design.label1.height = label1_->height();
    design.label2.width = label2_->width();
    design.label2.height = label2_->height();
    screen_width_ = QGuiApplication::primaryScreen()->geometry().width();
    place_controls(player_layout(design, screen_width_));
}

void PlayerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The question comes once the window stands on the screen, over it.
    QMetaObject::invokeMethod(this, &PlayerWindow::FormShow, Qt::QueuedConnection);
}

void PlayerWindow::FormShow() {
    guarded(this, [this] { client_->offer_rejoin(); });
}

void PlayerWindow::BitBtn1Click() {
    guarded(this, [this] { client_->register_player(); });
}

void PlayerWindow::BitBtn2Click() {
    guarded(this, [this] { client_->send_answer(); });
}

void PlayerWindow::Memo1Click() {
    guarded(this, [this] { client_->choose_answer(1); });
}

void PlayerWindow::Memo2Click() {
    guarded(this, [this] { client_->choose_answer(2); });
}

void PlayerWindow::Memo3Click() {
    guarded(this, [this] { client_->choose_answer(3); });
}

void PlayerWindow::Memo4Click() {
    guarded(this, [this] { client_->choose_answer(4); });
}

void PlayerWindow::Timer1Timer() {
    guarded(this, [this] { client_->question_tick(); });
}

void PlayerWindow::Timer2Timer() {
    guarded(this, [this] { client_->change_tick(); });
}

bool PlayerWindow::FormCloseQuery() {
    return confirm_close(this);
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery()) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Reached by Enter in the name field, which does not use the key, and with the focus on the
// window itself; the buttons and the text boxes use Enter themselves.
void PlayerWindow::keyPressEvent(QKeyEvent* event) {
    if (press_default_button(*event, {bitbtn1_, bitbtn2_})) return;
    if (choose_by_key(*event)) return;
    QWidget::keyPressEvent(event);
}

// Keys 1 to 4, on the main block or on the keypad, choose an answer box as a click does. They
// reach the window from the read-only boxes and the send button, which do not use them; the
// name field, shown only before the boxes are, keeps them as text.
bool PlayerWindow::choose_by_key(const QKeyEvent& key) {
    if (key.key() < Qt::Key_1 || key.key() > Qt::Key_4) return false;
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int n = key.key() - Qt::Key_1 + 1;
    if (memo_.at(n - 1)->isHidden()) return false;
    guarded(this, [this, n] { client_->choose_answer(n); });
    return true;
}

Text PlayerWindow::name_text() {
    return from_screen(edit1_->text());
}

void PlayerWindow::set_caption(const Text& caption) {
    // Qt reads "[*]" in a title as the place of its unsaved-changes mark; doubled, it shows
    // as typed, so a name shows exactly as the player typed it.
    setWindowTitle(to_screen(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void PlayerWindow::set_visible(PlayerControl which, bool visible) {
    set_control_visible(control(which), visible);
    update_scroll_range();
}

void PlayerWindow::set_send_enabled(bool enabled) {
    // Qt would hand the focus of a disabled button to the next control; on the window itself
    // Enter sends again once sending is open.
    if (!enabled && bitbtn2_->hasFocus()) setFocus(Qt::OtherFocusReason);
    bitbtn2_->setEnabled(enabled);
}

Text PlayerWindow::question_text() {
    return question_text_;
}

void PlayerWindow::set_question_text(const Text& text) {
    if (text == question_text_) return;
    question_text_ = text;
    memo_v_->setPlainText(to_screen(text));
}

void PlayerWindow::set_answer_text(int n, const Text& text) {
    MemoBox* memo = memo_.at(n - 1);
    const QString shown = to_screen(text);
    // The raw text, since the plain one gives no-break spaces back as blanks.
    if (memo->document()->toRawText() != shown) memo->setPlainText(shown);
}

void PlayerWindow::set_answer_colour(int n, ChoiceColour colour) {
    QColor shade = window_colour();
    if (colour == ChoiceColour::red) shade = form_colour::red;
    if (colour == ChoiceColour::green) shade = form_colour::green;
    memo_.at(n - 1)->set_background(shade);
}

void PlayerWindow::set_status(const Text& text) {
    // In the gap between the question box (down to 265) and the upper answer boxes (from 304).
    show_centred(label4_, text, 272);
}

void PlayerWindow::set_game_over(const Text& text) {
    // Where the registration prompt stood, under the product name.
    show_centred(label5_, text, 72);
}

// A label centred across the screen as the name field is; hidden when the text is empty.
void PlayerWindow::show_centred(QLabel* label, const Text& text, int top) {
    label->setText(to_screen(text));
    label->adjustSize();
    label->move((screen_width_ - label->width()) / 2, top);
    label->setVisible(!text.empty());
}

void PlayerWindow::start_question_timer() {
    switch_timer(*timer1_, true);
}

void PlayerWindow::start_change_timer() {
    switch_timer(*timer2_, true);
}

void PlayerWindow::set_name_hint(const Text& hint) {
    // Under the register button.
    show_centred(label3_, hint, 208);
}

void PlayerWindow::focus_name_field() {
    edit1_->setFocus(Qt::OtherFocusReason);
}

bool PlayerWindow::ask(const Text& question) {
    return ask_yes_no(this, to_screen(question));
}

std::optional<PlayerSeat> PlayerWindow::remembered_seat() {
    const int number = settings_->value(QStringLiteral("seat/number")).toInt();
    if (number < 1 || number > 255) return std::nullopt;
    PlayerSeat seat;
    seat.folder =
        QFile::encodeName(settings_->value(QStringLiteral("seat/folder")).toString()).toStdString();
    seat.number = static_cast<uint8_t>(number);
    seat.name = settings_->value(QStringLiteral("seat/name")).toByteArray().toStdString();
    return seat;
}

void PlayerWindow::remember_seat(const PlayerSeat& seat) {
    settings_->setValue(QStringLiteral("seat/folder"),
                        QFile::decodeName(QByteArray::fromStdString(seat.folder)));
    settings_->setValue(QStringLiteral("seat/number"), int{seat.number});
    // The name's bytes as they are in the registration file, not as the screen shows them.
    settings_->setValue(QStringLiteral("seat/name"), QByteArray::fromStdString(seat.name));
    settings_->sync();
}
