// The quiz master's open-file dialog, opened with F3 on the host window (offscreen platform):
// where it opens, that it neither reads nor writes what Qt's file dialogs of other programs
// remember, and that Qt's own words on it are Russian under Qt's translation.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "host/window/host_window.h"
#include "window/qt_translation.h"
#include "window/tests/open_dialog.h"
#include "window/tests/patience.h"

namespace {

QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString folder_path(const QString& path) {
    return QDir(path).absolutePath();
}

// What the dialog showed when it opened.
struct SeenDialog {
    QString folder;
    QStringList selected, history;
    QList<QUrl> sidebar;
    QString title;
    QStringList labels, buttons;
};

// The host window on a game folder of its own, shown and active.
class ShownHost {
  public:
    ShownHost() : game_(QStringLiteral("/tmp/kz-bank-dialog-XXXXXX")) {
        if (!game_.isValid()) return;
        window_ = std::make_unique<HostWindow>(
            QFile::encodeName(game_.filePath(QStringLiteral("quizhost"))).toStdString());
        window_->showMaximized();
        ok_ = QTest::qWaitForWindowActive(window_.get());
    }
    bool ok() const { return ok_; }
    QString game_folder() const { return folder_path(game_.path()); }
    HostWindow& window() { return *window_; }

    // F3; `answer` then has the open dialog.
    // `on_press` runs right before the key is pressed.
    SeenDialog press_f3(const std::function<void(QFileDialog*)>& answer,
                        const std::function<void()>& on_press = nullptr) {
        SeenDialog seen;
        WhenOpen<QFileDialog> look([&](QFileDialog* dialog) {
            seen.folder = folder_path(dialog->directory().path());
            seen.selected = dialog->selectedFiles();
            seen.history = dialog->history();
            seen.sidebar = dialog->sidebarUrls();
            seen.title = dialog->windowTitle();
            for (const char* name : {"lookInLabel", "fileNameLabel"}) {
                auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
                seen.labels.append(label != nullptr ? label->text() : QString());
            }
            if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
                for (QAbstractButton* button : box->buttons()) seen.buttons.append(button->text());
            }
            answer(dialog);
        });
        if (on_press) on_press();
        QTest::keyClick(window_->windowHandle(), Qt::Key_F3);
        if (!look.answered()) seen.folder = QStringLiteral("(no dialog opened)");
        // The offscreen platform, unlike a desktop, activates no window by itself.
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get())) {
            seen.folder = QStringLiteral("(the window did not become active again)");
        }
        return seen;
    }

  private:
    QTemporaryDir game_;
    std::unique_ptr<HostWindow> window_;
    bool ok_ = false;
};

void choose(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

}  // namespace

class BankFileDialogTest : public QObject {
    Q_OBJECT
  public:
    // The folder where Qt looks for this user's settings ($XDG_CONFIG_HOME).
    explicit BankFileDialogTest(QString settings) : settings_(std::move(settings)) {}

  private slots:
    void opens_in_the_game_folder_whatever_other_programs_remember();
    void opens_in_the_folder_of_the_bank_chosen_last();
    void speaks_russian_under_qt_translation();
    void lists_a_crowded_folder_while_the_game_goes_on();

  private:
    QString settings_;
};

void BankFileDialogTest::opens_in_the_game_folder_whatever_other_programs_remember() {
    // Another program's file dialog last showed a folder of two thousand files, and keeps it in
    // its history and on its side bar, in the settings every Qt program of this user shares.
    QTemporaryDir remembered(QStringLiteral("/tmp/kz-remembered-XXXXXX"));
    QVERIFY(remembered.isValid());
    for (int n = 1; n <= 2000; ++n) {
        QVERIFY(write_file(remembered.filePath(QStringLiteral("photo%1.jpg").arg(n)), "x"));
    }
    const QByteArray url = QUrl::fromLocalFile(remembered.path()).toEncoded();
    const QByteArray memory = "[FileDialog]\nhistory=" + url + "\nlastVisited=" + url +
                              "\nqtVersion=6.4.2\nshortcuts=file:, " + url +
                              "\nsidebarWidth=300\nviewMode=Detail\n";
    const QString settings_file = settings_ + QStringLiteral("/QtProject.conf");
    QVERIFY(write_file(settings_file, memory));

    ShownHost host;
    QVERIFY(host.ok());
    const SeenDialog seen = host.press_f3([](QFileDialog* dialog) { dialog->reject(); });
    QCOMPARE(seen.folder, host.game_folder());
    const QString other = folder_path(remembered.path());
    QVERIFY2(!seen.history.contains(other), qPrintable(seen.history.join(", ")));
    QVERIFY2(!seen.sidebar.contains(QUrl::fromLocalFile(other)),
             qPrintable(QUrl::toStringList(seen.sidebar).join(", ")));
    QVERIFY(seen.sidebar.contains(QUrl::fromLocalFile(host.game_folder())) ||
            seen.sidebar.contains(QUrl::fromLocalFile(host.game_folder() + "/")));
    // The dialog wrote nothing of its own there either.
    QCOMPARE(read_file(settings_file), memory);
    QCOMPARE(QDir(settings_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"QtProject.conf"}));
}

void BankFileDialogTest::opens_in_the_folder_of_the_bank_chosen_last() {
    QTemporaryDir banks(QStringLiteral("/tmp/kz-banks-XXXXXX"));
    QVERIFY(banks.isValid());
    const QString bank = banks.filePath(QStringLiteral("bank.txt"));
    QVERIFY(write_file(bank, "Вопрос?\r\nА\r\nБ\r\nВ\r\nГ\r\n1\r\n"));
    ShownHost host;
    QVERIFY(host.ok());
    host.press_f3([&](QFileDialog* dialog) { choose(dialog, bank); });
    QVERIFY2(host.window().findChild<QTimer*>(QStringLiteral("Timer1"))->isActive(),
             "the bank was loaded and registration opened");

    const SeenDialog seen = host.press_f3([](QFileDialog* dialog) { dialog->reject(); });
    QCOMPARE(seen.folder, folder_path(banks.path()));
    QCOMPARE(seen.selected, QStringList({bank}));
}

void BankFileDialogTest::speaks_russian_under_qt_translation() {
    const QtTranslation russian;
    QVERIFY2(russian.loaded(), "qtbase_ru.qm is missing (Debian package qt6-translations-l10n)");
    ShownHost host;
    QVERIFY(host.ok());
    const SeenDialog seen = host.press_f3([](QFileDialog* dialog) { dialog->reject(); });
    QCOMPARE(seen.title, QStringLiteral("Открыть"));
    QCOMPARE(seen.labels, QStringList({"Перейти к:", "&Имя файла:"}));
    QCOMPARE(seen.buttons, QStringList({"&Открыть", "Отмена"}));
}

void BankFileDialogTest::lists_a_crowded_folder_while_the_game_goes_on() {
    // Anybody may fill the game's folder: here a hundred thousand files, some of them text.
    ShownHost host;
    QVERIFY(host.ok());
    constexpr int crowd = 100000;
    const QByteArray folder = QFile::encodeName(host.game_folder()) + '/';
    for (int n = 0; n < crowd; ++n) {
        const QByteArray name =
            folder + (n % 2 ? "note" : "f") + QByteArray::number(n) + (n % 2 ? ".txt" : "");
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0 && ::write(fd, "text\n", 5) == 5 && ::close(fd) == 0);
    }
    // The game's thread goes on turning while the dialog lists them: a timer of its own keeps
    // ticking, and the longest wait between two of its ticks is noted until the list is whole.
    QElapsedTimer clock;
    qint64 last_tick = 0, longest_wait = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest_wait = qMax(longest_wait, clock.elapsed() - last_tick);
        last_tick = clock.elapsed();
    });
    int listed = 0;
    host.press_f3(
        [&](QFileDialog* dialog) {
            auto* model = dialog->findChild<QFileSystemModel*>();
            QVERIFY(model != nullptr);
            const QModelIndex where = model->index(host.game_folder());
            QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(where) >= crowd, patience_ms);
            listed = model->rowCount(where);
            dialog->reject();
        },
        [&] {
            clock.start();
            ticker.start(50);
        });
    ticker.stop();
    qInfo("figure: %d entries listed, the longest wait between two ticks %lld ms", listed,
          longest_wait);
    QVERIFY2(listed >= crowd, qPrintable(QString("%1 entries listed").arg(listed)));
    // Qt's own dialog held the thread for many seconds here, reading every file.
    QVERIFY2(longest_wait < 3000,
             qPrintable(QString("the game waited %1 ms between two ticks").arg(longest_wait)));
}

int main(int argc, char** argv) {
    // This user's Qt settings: a fresh folder, named before Qt first looks for its settings.
    QTemporaryDir settings(QStringLiteral("/tmp/kz-qt-settings-XXXXXX"));
    if (!settings.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication application(argc, argv);
    BankFileDialogTest test(settings.path());
    return QTest::qExec(&test, argc, argv);
}

#include "bank_file_dialog_test.moc"
