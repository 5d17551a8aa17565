#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <QString>
#include <QWidget>

#include "exchange/exchange_folder.h"
#include "exchange/text_line_file.h"
#include "player/player_client.h"
#include "player/player_view.h"
#include "player/window/player_layout.h"

class BitmapButton;
class MemoBox;
class QLabel;
class QLineEdit;
class QSettings;
class QTimer;

// The one window of quizplayer. It keeps no game state: its handlers hand every event to
// PlayerClient, which changes the screen and starts the timers only through PlayerView.
class PlayerWindow : public QWidget, public PlayerView {
    Q_OBJECT

  public:
    // The exchange folder is the folder of `executable_path`, which the program takes from the
    // running executable. The seat of the last registration is kept in `settings_file`, or,
    // when it is empty, in the pupil's own settings of the program on this computer.
    explicit PlayerWindow(const std::string& executable_path,
                          const QString& settings_file = QString(), QWidget* parent = nullptr);
    ~PlayerWindow() override;

    Text name_text() override;
    void set_caption(const Text& caption) override;
    void set_visible(PlayerControl control, bool visible) override;
    void set_send_enabled(bool enabled) override;
    Text question_text() override;
    void set_question_text(const Text& text) override;
    void set_answer_text(int n, const Text& text) override;
    void set_answer_colour(int n, ChoiceColour colour) override;
    void set_status(const Text& text) override;
    void set_game_over(const Text& text) override;
    void start_question_timer() override;
    void start_change_timer() override;
    void set_name_hint(const Text& hint) override;
    void focus_name_field() override;
    bool ask(const Text& question) override;
    std::optional<PlayerSeat> remembered_seat() override;
    void remember_seat(const PlayerSeat& seat) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void create_controls();
    void set_tab_order();
    void place_controls(const PlayerLayout& layout);
    void update_scroll_range();
    QWidget* control(PlayerControl control) const;
    void show_centred(QLabel* label, const Text& text, int top);
    bool choose_by_key(const QKeyEvent& key);

    void FormCreate();
    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void Memo1Click();
    void Memo2Click();
    void Memo3Click();
    void Memo4Click();
    void Timer1Timer();
    void Timer2Timer();
    bool FormCloseQuery();

    std::string executable_path_;
    std::unique_ptr<QSettings> settings_;
    int screen_width_ = 0;
    bool shown_ = false;

    QWidget* form_ = nullptr;  // the client area, which scrolls
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;  // the hint under the name field
    QLabel* label4_ = nullptr;  // what became of the answer, between the question and the answers
    QLabel* label5_ = nullptr;  // the end of the game, where the prompt stood
    MemoBox* memo_v_ = nullptr;
    std::array<MemoBox*, 4> memo_{};  // memo_[0] is Memo1
    BitmapButton* bitbtn1_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    BitmapButton* bitbtn2_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;

    // The question box is read-only, so its text is exactly the one last set; it is kept as
    // the bytes that were set, since the box's own Unicode text would not give every byte back.
    Text question_text_;

    TextLineFile file_;
    std::unique_ptr<ExchangeFolder> folder_;
    std::unique_ptr<PlayerClient> client_;
};
