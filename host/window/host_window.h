#pragma once

// The quiz master's window. It keeps no game state: every event goes to HostGame, and HostGame
// changes the screen only through the HostView operations below. Every handler runs its work
// through `guarded`, so an I/O error ends the handler in the error box and the window goes on.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "exchange/exchange_folder.h"
#include "exchange/text_line_file.h"
#include "host/host_game.h"
#include "host/host_view.h"

class BitmapButton;
class MemoBox;
class QAction;
class QLabel;
class QMenu;
class QPoint;
class QPushButton;
class QScrollArea;
class QSessionManager;
class QTableWidget;
class QTimer;
class StandingsWindow;

class HostWindow : public QMainWindow, public HostView {
    Q_OBJECT
  public:
    // The exchange folder is the folder of `executable_path`.
    explicit HostWindow(const std::string& executable_path, QWidget* parent = nullptr);
    ~HostWindow() override;

    // HostView
    void set_cell(int column, int row, const Text& text) override;
    void set_question_text(const Text& text) override;
    void set_answer_text(int n, const Text& text) override;
    void set_answer_colour(int n, AnswerColour colour) override;
    void set_start_visible(bool visible) override;
    void set_start_caption(const Text& caption) override;
    void set_start_enabled(bool enabled) override;
    void set_finish_visible(bool visible) override;
    void set_close_question_enabled(bool enabled) override;
    void set_registration_timer(bool on) override;
    void set_answer_timer(bool on) override;
    std::optional<std::string> ask_bank_file() override;
    bool ask(const Text& question) override;
    void set_question_counter(const Text& text) override;
    void set_countdown(const Text& text) override;
    void show_standings(const std::vector<StandingsRow>& standings, bool game_over,
                        const std::string& results_path) override;
    std::string local_moment() override;
    int64_t milliseconds() override;
    void show_bank_report(const QuestionBank& bank) override;

    const HostGame& game() const { return *game_; }

  public slots:
    void FormCreate();
    void N2Click();  // "Игра" / "Начать", F3
    void N3Click();  // "Игра" / "Закрыть вопрос", F4
    void N4Click();  // "Игра" / "Новая игра…"
    void N6Click();  // "Игра" / "Итоги игры", F5
    void N7Click();  // "Игра" / "Сохранить результаты как…", Ctrl+S
    void N8Click();  // "Игра" / "Время на вопрос…"
    // Once the window is shown: the offer to go on with a game that was interrupted here.
    void FormShow();
    // The scoreboard's context menu on a row, and its Delete key: the pupil out of the game.
    void StringGrid1ContextPopup(const QPoint& position);
    void N5Click();  // the context menu's "Убрать из игры…"
    void StringGrid1KeyDown(QKeyEvent* event);
    void BitBtn1Click();
    void BitBtn2Click();
    void Timer1Timer();
    void Timer2Timer();
    void FormCloseQuery(bool& can_close);
    void FormClose();
    void Button1Click();  // the status bar's warnings of the bank

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void create_controls();
    void create_menu();
    void lay_out(int screen_width);
    MemoBox* answer_box(int n) const;
    void commit_data(QSessionManager& manager);

    std::string executable_path_;
    TextLineFile file_;
    std::unique_ptr<ExchangeFolder> folder_;
    std::unique_ptr<HostGame> game_;

    QScrollArea* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    QLabel* Label1 = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    MemoBox* MemoV = nullptr;
    MemoBox* Memo1 = nullptr;
    MemoBox* Memo2 = nullptr;
    MemoBox* Memo3 = nullptr;
    MemoBox* Memo4 = nullptr;
    BitmapButton* BitBtn1 = nullptr;
    BitmapButton* BitBtn2 = nullptr;
    QAction* N2 = nullptr;
    QAction* N3 = nullptr;
    QAction* N4 = nullptr;
    QAction* N6 = nullptr;
    QAction* N7 = nullptr;
    QAction* N8 = nullptr;
    QLabel* Label3 = nullptr;  // "Вопрос 3 из 35"
    QLabel* Label4 = nullptr;  // the time left for the open question
    StandingsWindow* standings_ = nullptr;
    QElapsedTimer clock_;
    QMenu* PopupMenu1 = nullptr;
    QAction* N5 = nullptr;
    int popup_row_ = 0;  // the player number of the row the context menu was opened on
    // The status bar: the bank's summary, and the button that lists its warnings.
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
    BankReport bank_report_;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QString last_bank_path_;

    // The close question is asked once per request, also when a second request comes in while
    // the first is being answered; after a Yes at log-off the window closes without asking again.
    bool asking_ = false;
    bool closing_confirmed_ = false;
    bool closed_ = false;
};
