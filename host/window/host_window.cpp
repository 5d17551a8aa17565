/*
 * Builds the quiz master's main window and joins it to the game. The constructor makes the
 * controls and the menu first, then FormCreate makes the exchange folder and the HostGame, which
 * is handed this window as its view. Clicks, keys and the two timers become calls to game_, mostly
 * through guarded, and the view methods at the end convert texts for the screen and put them into
 * the controls. Closing runs through closeEvent, which asks, and FormClose, which stops the timers
 * and leaves the folder; closed_, asking_ and closing_confirmed_ keep these steps from running
 * twice or into each other.
 */
#include "host/window/host_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include "exchange/code_page.h"
#include "host/window/bank_file_dialog.h"
#include "host/window/bank_fit.h"
#include "host/window/host_layout.h"
#include "host/window/standings_window.h"
#include "host/window/time_limit_dialog.h"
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
#include "window/timer_switch.h"

namespace {

constexpr int timer_interval_ms = 500;

// The scoreboard: a row of 24 pixels and a grid line of 1 under every cell.
constexpr int grid_line = 1;
constexpr int row_height = 24 + grid_line;
// The columns come to 130 + 47 + 65 = 242 pixels of the grid's 249, and the header with nine rows
// to 250 of its 265.
constexpr int column_widths[3] = {129 + grid_line, 46 + grid_line, 64 + grid_line};
constexpr int rows_at_start = 9;  // players 1 to 9, under the header row

// The counter and the countdown: in the strip between the start button and the question box.
constexpr int counter_top = 106;

// The quiz master's own settings: the time limit per question.
QSettings host_settings() {
    // A QSettings cannot be copied: the object is built directly in the caller's expression, and a
    // fresh one is made at each call.
    return QSettings(application_title(), QStringLiteral("quizhost"));
}
const QString time_limit_key = QStringLiteral("time_limit_seconds");

// Where each game's results are kept: a folder of the product's name in the quiz master's
// documents, never the shared folder.
std::string results_folder() {
    // When the system names no documents folder the result is empty, and FormCreate hands that to
    // keep_results as it is.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) return std::string();
    return file_path_bytes(documents + QStringLiteral("/Кругозорка/"));
}

// The object name does real work here: answer_box looks the answer boxes up by it, so Memo1 to
// Memo4 must keep their names.
MemoBox* make_memo(QWidget* form, const char* name, const QFont& font, const QColor& text) {
    auto* memo = new MemoBox(MemoBox::EnterKey::new_line, form);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setFont(font);
    set_text_colour(memo, text);
    memo->set_background(window_colour());
    return memo;
}

}  // namespace

HostWindow::HostWindow(const std::string& executable_path, QWidget* parent)
    : QMainWindow(parent), executable_path_(executable_path) {
    setObjectName(QStringLiteral("Form1"));
    create_controls();
    create_menu();
    connect(qApp, &QGuiApplication::commitDataRequest, this, &HostWindow::commit_data);
    // Started before FormCreate makes the game, because milliseconds() reads this clock and the
    // game has the window as its view from then on.
    clock_.start();
    FormCreate();
    // The offer to go on with an interrupted game comes once the window is on the screen.
    QTimer::singleShot(0, this, &HostWindow::FormShow);
}

// Members go before the base class, so game_ and folder_ are gone by the time QMainWindow deletes
// the child controls and timers.
HostWindow::~HostWindow() = default;

// Makes the controls at their design positions. Those that depend on the screen's width are moved
// or resized later by lay_out; heights and tops set here for Label1, BitBtn1 and MemoV stay.
void HostWindow::create_controls() {
    setWindowTitle(application_title());
    // The bounds the window takes when restored from maximized.
    move(91, 50);
    resize(840, 556);
    setFont(form_font(QStringLiteral("Tahoma"), 11, false));

    // Controls that lie beyond the window's client area are reached by scrolling.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The form follows the size of the viewport but does not shrink below the minimum size that
    // lay_out sets; from there on scroll bars appear.
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    form_ = new QWidget;
    set_form_background(form_);
    set_form_background(scroll_->viewport());
    scroll_->setWidget(form_);
    setCentralWidget(scroll_);

    Label1 = new QLabel(application_title(), form_);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(form_font(QStringLiteral("Arial"), 48, true));
    set_text_colour(Label1, form_colour::lime);
    Label1->move(400, 8);
    // lay_out centres the label by its width, so it must have the size of its caption before then.
    Label1->adjustSize();

    StringGrid1 = new QTableWidget(rows_at_start, 3, form_);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 0, 249, 265);
    StringGrid1->setFont(form_font(QStringLiteral("Tahoma"), 13, true));
    set_text_colour(StringGrid1, form_colour::red);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setMinimumSectionSize(row_height);
    // Rows that set_cell adds later take this height too, so a grown list keeps rows of 25 pixels.
    StringGrid1->verticalHeader()->setDefaultSectionSize(row_height);
    QHeaderView* header = StringGrid1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setFixedHeight(row_height);
    // The header row is drawn in the grid's own font, as every other row.
    header->setFont(StringGrid1->font());
    for (int column = 0; column < 3; ++column) {
        StringGrid1->setColumnWidth(column, column_widths[column]);
        // set_cell writes to the header items without a null check, so they must exist before the
        // first caption is set.
        StringGrid1->setHorizontalHeaderItem(column, new QTableWidgetItem);
    }
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the scoreboard for the next control instead of walking through its cells.
    StringGrid1->setTabKeyNavigation(false);
    StringGrid1->setWordWrap(false);
    StringGrid1->setTextElideMode(Qt::ElideNone);
    // The columns always fit; only a long list of players needs scrolling.
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->setCurrentCell(0, 0);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            &HostWindow::StringGrid1ContextPopup);
    // The filter sees a key press before the table does, which lets eventFilter take the Delete
    // key.
    StringGrid1->installEventFilter(this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N5 = PopupMenu1->addAction(QStringLiteral("Убрать из игры…"));
    N5->setObjectName(QStringLiteral("N5"));
    // Shows the key beside the menu entry; the press on the scoreboard is handled by eventFilter
    // and goes by the current row, not by a clicked one.
    N5->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(N5, &QAction::triggered, this, &HostWindow::N5Click);

    MemoV = make_memo(form_, "MemoV", question_font(), form_colour::red);
    MemoV->setGeometry(264, 128, 185, HostLayout::question_height);
    Memo1 = make_memo(form_, "Memo1", answer_font(), window_text_colour());
    Memo1->setGeometry(8, 304, 185, 120);
    Memo2 = make_memo(form_, "Memo2", answer_font(), window_text_colour());
    Memo2->setGeometry(216, 304, 185, 120);
    Memo3 = make_memo(form_, "Memo3", answer_font(), window_text_colour());
    Memo3->setGeometry(407, 304, 185, 120);
    Memo4 = make_memo(form_, "Memo4", answer_font(), window_text_colour());
    Memo4->setGeometry(608, 304, 185, 120);

    BitBtn1 = new BitmapButton(BitmapButton::Kind::ok, QStringLiteral("Начать"), form_);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFont(form_font(QStringLiteral("Tahoma"), 19, false));
    BitBtn1->setGeometry(407, 70, HostLayout::start_button_width, 35);
    // Hidden until the game calls set_start_visible; BitBtn2 below waits for set_finish_visible in
    // the same way.
    BitBtn1->hide();
    connect(BitBtn1, &QPushButton::clicked, this, &HostWindow::BitBtn1Click);

    const QFont counter_font = form_font(QStringLiteral("Tahoma"), 16, true);
    Label3 = new QLabel(form_);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(counter_font);
    Label3->move(264, counter_top);
    Label4 = new QLabel(form_);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(counter_font);
    set_text_colour(Label4, form_colour::red);
    Label4->move(264, counter_top);

    BitBtn2 = new BitmapButton(BitmapButton::Kind::ignore, QStringLiteral("Завершить регистрацию"),
                               form_);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(8, 273, 225, 25);
    BitBtn2->hide();
    connect(BitBtn2, &QPushButton::clicked, this, &HostWindow::BitBtn2Click);

    // Each call places its second control right after its first, so the calls form one chain and
    // must stay in this order.
    QWidget::setTabOrder(StringGrid1, MemoV);
    QWidget::setTabOrder(MemoV, Memo1);
    QWidget::setTabOrder(Memo1, Memo2);
    QWidget::setTabOrder(Memo2, Memo3);
    QWidget::setTabOrder(Memo3, Memo4);
    QWidget::setTabOrder(Memo4, BitBtn1);
    QWidget::setTabOrder(BitBtn1, BitBtn2);

    // Both timers are made stopped. The game switches them through set_registration_timer and
    // set_answer_timer: Timer1 drives registration_tick, Timer2 drives answer_tick, with an
    // interval of half a second.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(timer_interval_ms);
    connect(Timer1, &QTimer::timeout, this, &HostWindow::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(timer_interval_ms);
    connect(Timer2, &QTimer::timeout, this, &HostWindow::Timer2Timer);

    // The bank's summary stays in the status bar for the whole game.
    QStatusBar* StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    Label2 = new QLabel(StatusBar1);
    Label2->setObjectName(QStringLiteral("Label2"));
    StatusBar1->addWidget(Label2, 1);
    Button1 = new QPushButton(StatusBar1);
    Button1->setObjectName(QStringLiteral("Button1"));
    // A click on the warnings button leaves the keyboard focus where it was.
    Button1->setFocusPolicy(Qt::NoFocus);
    Button1->hide();
    StatusBar1->addPermanentWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &HostWindow::Button1Click);

    StringGrid1->setFocus(Qt::OtherFocusReason);
}

void HostWindow::create_menu() {
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Menus keep the desktop's menu font rather than the window's small design font.
    MainMenu1->setFont(QApplication::font(MainMenu1));
    QMenu* N1 = MainMenu1->addMenu(QStringLiteral("Игра"));
    N1->setObjectName(QStringLiteral("N1"));
    N1->setFont(QApplication::font(N1));

    N2 = N1->addAction(QStringLiteral("Начать"));
    N2->setObjectName(QStringLiteral("N2"));
    N2->setShortcut(QKeySequence(Qt::Key_F3));
    connect(N2, &QAction::triggered, this, &HostWindow::N2Click);

    N3 = N1->addAction(QStringLiteral("Закрыть вопрос"));
    N3->setObjectName(QStringLiteral("N3"));
    N3->setShortcut(QKeySequence(Qt::Key_F4));
    // No question is open at the start; the game enables the entry through
    // set_close_question_enabled.
    N3->setEnabled(false);
    connect(N3, &QAction::triggered, this, &HostWindow::N3Click);

    N1->addSeparator();
    N4 = N1->addAction(QStringLiteral("Новая игра…"));
    N4->setObjectName(QStringLiteral("N4"));
    connect(N4, &QAction::triggered, this, &HostWindow::N4Click);

    N6 = N1->addAction(QStringLiteral("Итоги игры"));
    N6->setObjectName(QStringLiteral("N6"));
    N6->setShortcut(QKeySequence(Qt::Key_F5));
    connect(N6, &QAction::triggered, this, &HostWindow::N6Click);

    N7 = N1->addAction(QStringLiteral("Сохранить результаты как…"));
    N7->setObjectName(QStringLiteral("N7"));
    N7->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(N7, &QAction::triggered, this, &HostWindow::N7Click);

    N8 = N1->addAction(QStringLiteral("Время на вопрос…"));
    N8->setObjectName(QStringLiteral("N8"));
    connect(N8, &QAction::triggered, this, &HostWindow::N8Click);

    // The keys work wherever the focus is in the window, with the menu closed.
    addAction(N2);
    addAction(N3);
    addAction(N6);
    addAction(N7);
}

// Places the controls for the full width of the screen, whatever size the window has at the
// moment. It needs Label1 already sized and the four answer boxes already made.
void HostWindow::lay_out(int screen_width) {
    const HostLayout layout = host_layout(screen_width, Label1->width());
    Label1->move(layout.label_left, Label1->y());
    BitBtn1->move(layout.start_button_left, BitBtn1->y());
    MemoV->resize(layout.question_width, MemoV->height());
    for (int n = 1; n <= 4; ++n) answer_box(n)->setGeometry(layout.answers[n - 1]);

    // The scrolling range: everything right of and below the form's origin.
    QRect extent;
    // Direct children alone are counted, since the geometry of deeper widgets is relative to their
    // own parents. Hidden buttons count as well, so showing one later needs no new range.
    for (QWidget* control : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        extent |= control->geometry();
    }
    // QRect::right() and bottom() name the last pixel inside, hence the 1. At a screen width of
    // 1024 the question box covers 264 to 1008 and the lower answers end at 553, so the minimum is
    // 1009 by 554 if the name label ends sooner.
    form_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
}

// Gives null for a number outside 1 to 4; set_answer_text and set_answer_colour then do nothing.
MemoBox* HostWindow::answer_box(int n) const {
    return form_->findChild<MemoBox*>(QStringLiteral("Memo%1").arg(n), Qt::FindDirectChildrenOnly);
}

// ---- handlers

void HostWindow::FormCreate() {
    // The order matters: the game takes the folder by reference, so the folder is made first, and
    // the boxes are laid out before initialise can call back into the view. The results folder and
    // the time limit, 0 when none is stored, are passed on last.
    guarded(this, [&] {
        folder_ = std::make_unique<ExchangeFolder>(file_, executable_path_);
        game_ = std::make_unique<HostGame>(*this, *folder_, file_);
        set_cell(0, 0, cp1251_from_utf8("Участник"));
        set_cell(1, 0, cp1251_from_utf8("Балл"));
        set_cell(2, 0, cp1251_from_utf8("Всего"));
        lay_out(QGuiApplication::primaryScreen()->geometry().width());
        game_->initialise();
        game_->keep_results(results_folder());
        game_->set_time_limit(host_settings().value(time_limit_key, 0).toInt());
    });
}

void HostWindow::FormShow() {
    // The call is queued in the constructor and may arrive after the window was closed; the game
    // has left its folder by then and must not resume.
    if (closed_) return;
    guarded(this, [&] { game_->resume_interrupted_game(); });
}

void HostWindow::N6Click() {
    guarded(this, [&] { game_->show_standings(); });
}

void HostWindow::N7Click() {
    // The dialog starts at the game's own results file when there is one, else in the documents
    // folder; an empty choice means it was cancelled.
    const QString suggested =
        game_->results_path().empty()
            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            : file_path_text(game_->results_path());
    const QString chosen =
        QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить результаты как"), suggested,
                                     QStringLiteral("Таблица CSV (*.csv)"));
    if (chosen.isEmpty()) return;
    guarded(this, [&] { game_->save_results_as(file_path_bytes(chosen)); });
}

void HostWindow::N8Click() {
    // No value means the dialog was cancelled, and the limit stays as it was.
    const std::optional<int> seconds = ask_time_limit(this, game_->time_limit());
    if (!seconds) return;
    game_->set_time_limit(*seconds);
    host_settings().setValue(time_limit_key, game_->time_limit());
}

void HostWindow::N2Click() {
    guarded(this, [&] { game_->choose_bank(); });
}

void HostWindow::N3Click() {
    guarded(this, [&] { game_->close_question(); });
}

void HostWindow::N4Click() {
    guarded(this, [&] { game_->new_game(); });
}

void HostWindow::StringGrid1ContextPopup(const QPoint& position) {
    // The position is relative to the viewport, so the header is not counted, and rowAt gives -1
    // below the last row. Table rows count from 0 and players from 1: a click on the third line
    // gives row 2 and player 3.
    const int row = StringGrid1->rowAt(position.y());
    if (row < 0) return;
    popup_row_ = row + 1;
    N5->setEnabled(game_->is_player(popup_row_));
    // popup() returns at once, so the chosen player waits in popup_row_ until N5Click reads it.
    PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(position));
}

// Serves both the menu entry and the Delete key, which set popup_row_ beforehand. The key's path
// makes no is_player test, so the number passed on may belong to an empty row.
void HostWindow::N5Click() {
    guarded(this, [&] { game_->remove_player(popup_row_); });
}

void HostWindow::StringGrid1KeyDown(QKeyEvent* event) {
    // currentRow() is -1 when no cell is current, which becomes 0 here and ends the call.
    popup_row_ = StringGrid1->currentRow() + 1;
    if (popup_row_ < 1) return;
    event->accept();
    N5Click();
}

bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Delete with Shift, Ctrl or another modifier goes on to the table. Returning true below
        // keeps the plain key from being handled a second time.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            StringGrid1KeyDown(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void HostWindow::BitBtn1Click() {
    guarded(this, [&] { game_->ask_next_question(); });
}

void HostWindow::BitBtn2Click() {
    guarded(this, [&] { game_->finish_registration(); });
}

void HostWindow::Timer1Timer() {
    guarded(this, [&] { game_->registration_tick(); });
}

void HostWindow::Timer2Timer() {
    guarded(this, [&] { game_->answer_tick(); });
}

// asking_ is set for as long as the question is shown: in that time closeEvent ignores further
// attempts to close, and commit_data returns without a second question.
void HostWindow::FormCloseQuery(bool& can_close) {
    asking_ = true;
    can_close = confirm_close(this);
    asking_ = false;
}

void HostWindow::FormClose() {
    // Set before anything else, so that a repeated close event is accepted without leaving the
    // folder again and a late FormShow does nothing.
    closed_ = true;
    // The window goes with its timers: no tick runs between the close and the program's end.
    Timer1->stop();
    Timer2->stop();
    guarded(this, [&] { game_->leave_folder(); });
}

// The message takes its warnings with a limit of 15, while the details are given the full number
// of notes as theirs.
void HostWindow::Button1Click() {
    QMessageBox box(QMessageBox::Warning, application_title(),
                    to_screen(bank_warnings(bank_report_, 15)), QMessageBox::Ok, this);
    box.setDetailedText(to_screen(bank_warnings(bank_report_, bank_report_.notes.size())));
    box.exec();
}

void HostWindow::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    // A close that comes while the question is still open is refused; the answer to the open
    // question decides.
    bool can_close = !asking_;
    // closing_confirmed_ means that commit_data has already asked, so the quiz master is not asked
    // twice.
    if (can_close && !closing_confirmed_) FormCloseQuery(can_close);
    if (!can_close) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void HostWindow::commit_data(QSessionManager& manager) {
    // The desktop is logging off or shutting down and asks whether the program may end.
    if (closed_ || asking_ || !manager.allowsInteraction()) return;
    // allowsInteraction() has to grant the right to show a dialog first. release() hands that
    // right back once the answer is known, and cancel() stops the logging off when the answer is
    // no.
    bool can_close = true;
    FormCloseQuery(can_close);
    manager.release();
    if (!can_close) {
        manager.cancel();
        return;
    }
    // close() leads to closeEvent, which finds the flag set, skips the question and goes straight
    // to FormClose.
    closing_confirmed_ = true;
    close();
}

void HostWindow::keyPressEvent(QKeyEvent* event) {
    // Only keys that the focused control left alone arrive here: the scoreboard's, and the
    // window's own when no control has the focus.
    if (press_default_button(*event, {BitBtn1})) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- HostView

void HostWindow::set_cell(int column, int row, const Text& text) {
    // Cells outside the three columns are ignored. Row 0 is the header and row N is table row N -
    // 1, so writing row 12 into a table of 9 rows grows it to 12, with rows 10 and 11 blank until
    // they are written.
    if (column < 0 || column > 2 || row < 0) return;
    const QString shown = to_screen(text);
    if (row == 0) {
        StringGrid1->horizontalHeaderItem(column)->setText(shown);
        return;
    }
    // Row N belongs to player N: the scoreboard grows to show every player.
    if (row > StringGrid1->rowCount()) StringGrid1->setRowCount(row);
    QTableWidgetItem* item = StringGrid1->item(row - 1, column);
    // A table cell has no item until one is set; it is made at the first write with flags that
    // leave out editing, and later writes just change its text.
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        StringGrid1->setItem(row - 1, column, item);
    }
    item->setText(shown);
}

void HostWindow::set_question_text(const Text& text) {
    MemoV->setPlainText(to_screen(text));
}

void HostWindow::set_answer_text(int n, const Text& text) {
    if (MemoBox* box = answer_box(n)) box->setPlainText(to_screen(text));
}

void HostWindow::set_answer_colour(int n, AnswerColour colour) {
    if (MemoBox* box = answer_box(n)) {
        // A colour other than green gives the plain window background, which is how a mark is
        // taken off.
        box->set_background(colour == AnswerColour::green ? form_colour::green : window_colour());
    }
}

void HostWindow::set_start_visible(bool visible) {
    set_control_visible(BitBtn1, visible);
}

void HostWindow::set_start_caption(const Text& caption) {
    BitBtn1->setText(to_screen(caption));
}

void HostWindow::set_start_enabled(bool enabled) {
    // Qt would hand the focus of a disabled button to the next control.
    if (!enabled && BitBtn1->hasFocus()) setFocus(Qt::OtherFocusReason);
    // Comes after the focus has moved to the window itself, from where key presses still reach
    // keyPressEvent.
    BitBtn1->setEnabled(enabled);
}

void HostWindow::set_finish_visible(bool visible) {
    set_control_visible(BitBtn2, visible);
}

void HostWindow::set_close_question_enabled(bool enabled) {
    N3->setEnabled(enabled);
}

void HostWindow::set_registration_timer(bool on) {
    switch_timer(*Timer1, on);
}

void HostWindow::set_answer_timer(bool on) {
    switch_timer(*Timer2, on);
}

std::optional<std::string> HostWindow::ask_bank_file() {
    const QString game_folder = file_path_text(folder_->folder());
    const std::optional<QString> chosen = choose_bank_file(this, game_folder, last_bank_path_);
    if (!chosen) return std::nullopt;
    // Kept only when a file was confirmed, so after a cancelled dialog the next one still opens at
    // the earlier choice.
    last_bank_path_ = *chosen;
    return file_path_bytes(last_bank_path_);
}

void HostWindow::show_bank_report(const QuestionBank& bank) {
    // The window keeps its own copy of the report, so the notes on fit are added to that and not
    // to the bank. They are measured with the boxes as they stand, so lay_out must have run
    // before.
    bank_report_ = bank.report();
    // Every answer box has the size of Memo1.
    add_fit_notes(bank_report_, bank, *MemoV, *Memo1);
    Label2->setText(to_screen(cp1251_from_utf8("Банк вопросов: ") + bank_summary(bank_report_)));
    const size_t notes = bank_report_.notes.size();
    Button1->setText(QStringLiteral("Предупреждения: %1…").arg(notes));
    Button1->setVisible(notes > 0);
}

bool HostWindow::ask(const Text& question) {
    return ask_yes_no(this, to_screen(question));
}

void HostWindow::set_question_counter(const Text& text) {
    Label3->setText(to_screen(text));
    // The label must take its new size before Label4 is placed by it: a counter 100 pixels wide at
    // 264 puts the countdown at 264 + 100 + 24 = 388.
    Label3->adjustSize();
    Label4->move(Label3->x() + Label3->width() + 24, counter_top);
}

void HostWindow::set_countdown(const Text& text) {
    Label4->setText(to_screen(text));
    Label4->adjustSize();
}

void HostWindow::show_standings(const std::vector<StandingsRow>& standings, bool game_over,
                                const std::string& results_path) {
    // Made at the first request and used again afterwards; as a child of this window it is deleted
    // with it.
    if (standings_ == nullptr) standings_ = new StandingsWindow(this);
    standings_->show_standings(standings, game_over, results_path);
}

std::string HostWindow::local_moment() {
    // Local time to the minute, with a hyphen instead of a colon: 14:07 ends the text as "14-07".
    // Two calls within one minute give the same text.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm")).toStdString();
}

int64_t HostWindow::milliseconds() {
    // Counts from the start of clock_ in the constructor, so the values are good for measuring
    // spans and say nothing of the time of day.
    return clock_.elapsed();
}
