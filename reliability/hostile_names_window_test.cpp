// Names from registration files on the quiz master's screen: whatever a pupil types, markup
// included, the scoreboard shows it as plain text, whole.

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFontMetrics>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "exchange/code_page.h"
#include "host/window/host_window.h"
#include "player/window/player_window.h"
#include "window/screen_text.h"
#include "window/tests/patience.h"

class HostileNamesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void names_are_shown_as_plain_text_data();
    void names_are_shown_as_plain_text();
    void pupils_caption_shows_the_name_as_typed_data();
    void pupils_caption_shows_the_name_as_typed();
};

void HostileNamesWindowTest::names_are_shown_as_plain_text_data() {
    QTest::addColumn<QByteArray>("name");  // Windows-1251, as the registration file holds it
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("as_markup");  // what it would show if read as markup
    auto row = [](const char* tag, const std::string& utf8, const char* as_markup) {
        QTest::newRow(tag) << QByteArray::fromStdString(cp1251_from_utf8(utf8))
                           << QString::fromStdString(utf8) << QString::fromUtf8(as_markup);
    };
    row("bold", "<b>Жирный</b> <i>курсив</i>", "Жирный курсив");
    row("image", "<img src=\"file:///etc/passwd\" width=900>", "");
    row("link", "<a href=\"http://example.invalid/\">Ссылка</a>", "Ссылка");
    row("entities", "&lt;&amp;&#65;&nbsp;", "<&A ");
    row("table", "<table><tr><td>1</td></tr></table>", "1");
    std::string letters;
    for (int i = 0; i < 10'000; ++i) letters += i % 2 ? "я" : "<";
    row("ten thousand", letters, "");
    QTest::newRow("zero and 0x98")
        << QByteArray("\xC8\0\x98", 3) << QString::fromUtf8("И\0\xEF\xBF\xBD", 6) << QString();
}

void HostileNamesWindowTest::names_are_shown_as_plain_text() {
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    QFETCH(QString, as_markup);
    QTemporaryDir game(QStringLiteral("/tmp/kz-names-XXXXXX"));
    QVERIFY(game.isValid());
    HostWindow window(game.filePath(QStringLiteral("quizhost")).toStdString());
    window.show();

    window.set_cell(0, 1, name.toStdString());
    auto* grid = window.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    QVERIFY(grid != nullptr);
    QTableWidgetItem* item = grid->item(0, 0);
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), shown);
    // Laid out as plain text, the name needs room for its tags as well: half as much again as
    // the text its markup would show, here set into the next row for comparison, at least.
    if (!as_markup.isEmpty()) {
        window.set_cell(0, 2, from_screen(as_markup));
        auto width = [&](int row) {
            QStyleOptionViewItem option;
            option.initFrom(grid);
            const QModelIndex index = grid->model()->index(row, 0);
            return grid->itemDelegateForIndex(index)->sizeHint(option, index).width();
        };
        QVERIFY2(width(0) * 2 >= width(1) * 3,
                 qPrintable(QStringLiteral("%1 pixels for the name, %2 for what its markup shows")
                                .arg(width(0))
                                .arg(width(1))));
    }
    // The scoreboard paints it without a fault.
    QVERIFY(!grid->grab().isNull());
}

void HostileNamesWindowTest::pupils_caption_shows_the_name_as_typed_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("markup") << QStringLiteral("<b>Иван</b> &amp;");
    QTest::newRow("ampersand") << QStringLiteral("&Иван && Пётр");
    // Qt takes "[*]" in a window title for the mark of unsaved changes.
    QTest::newRow("modified mark") << QStringLiteral("Иван [*] Петров");
}

void HostileNamesWindowTest::pupils_caption_shows_the_name_as_typed() {
    QFETCH(QString, name);
    QTemporaryDir game(QStringLiteral("/tmp/kz-names-XXXXXX"));
    QVERIFY(game.isValid());
    PlayerWindow window(game.filePath(QStringLiteral("quizplayer")).toStdString(),
                        game.filePath(QStringLiteral("settings.ini")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, patience_ms));
    window.set_caption(cp1251_from_utf8("Кругозорка ") + from_screen(name));
    // The title the window system is given, as the taskbar shows it.
    QCOMPARE(window.windowHandle()->title(), QStringLiteral("Кругозорка ") + name);
}

QTEST_MAIN(HostileNamesWindowTest)
#include "hostile_names_window_test.moc"
