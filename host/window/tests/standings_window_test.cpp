// The final standings on the projector screens of a classroom, 1024 x 768 and 1920 x 1080 (the
// screen is the test's own, see CMakeLists.txt): letters sized to the screen, every row of a
// class of 20 on it without scrolling, and no name cut short.

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include "exchange/code_page.h"
#include "host/window/standings_window.h"
#include "window/tests/patience.h"

// Qt Test runs the private slots as tests, in the order declared here. A slot whose name ends in
// _data is no test of its own: it fills the table from which the slot of the same name without the
// suffix runs once per row.
class StandingsWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void letters_follow_the_screen_and_the_class_data();
    void letters_follow_the_screen_and_the_class();
    void a_class_reads_its_standings_on_the_screen();
};

void StandingsWindowTest::letters_follow_the_screen_and_the_class_data() {
    // QFETCH finds a column by this string and its type, so both must match the variables fetched
    // in the test.
    QTest::addColumn<int>("screen_height");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("letters");
    QTest::newRow("768, 5 pupils") << 768 << 5 << 32;
    QTest::newRow("768, 20 pupils") << 768 << 20 << 22;
    QTest::newRow("768, 40 pupils: scrolls") << 768 << 40 << 20;
    QTest::newRow("1080, 5 pupils") << 1080 << 5 << 45;
    QTest::newRow("1080, 20 pupils") << 1080 << 20 << 31;
    QTest::newRow("1080, 30 pupils") << 1080 << 30 << 20;
    // An empty class expects the same 32 as five pupils, a 24th of 768, just as 45 is a 24th of
    // 1080: so few rows do not shrink the letters.
    QTest::newRow("no pupil") << 768 << 0 << 32;
}

void StandingsWindowTest::letters_follow_the_screen_and_the_class() {
    QFETCH(int, screen_height);
    QFETCH(int, rows);
    QFETCH(int, letters);
    QCOMPARE(StandingsWindow::letter_height(screen_height, rows), letters);
}

void StandingsWindowTest::a_class_reads_its_standings_on_the_screen() {
    std::vector<StandingsRow> standings;
    for (int n = 1; n <= 20; ++n) {
        StandingsRow row;
        row.number = n;
        // Pupil 7 gets the long name; rows count from 0, so it is read back below from row 6.
        row.name = cp1251_from_utf8(n == 7 ? "Щукина-Разумовская Елизавета" : "Иванов Иван");
        // Totals fall from 290 to 100, so the cast loses nothing and the places 1 to 20 have no
        // ties.
        row.total = static_cast<uint16_t>(300 - 10 * n);
        row.place = n;
        standings.push_back(row);
    }
    StandingsWindow window;
    window.show_standings(standings, true, "/home/учитель/Документы/Кругозорка/итоги.csv");
    QVERIFY(QTest::qWaitForWindowExposed(&window, patience_ms));

    const QSize screen = window.screen()->availableGeometry().size();
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("StandingsTable"));
    const int letters = table->font().pixelSize();
    // pixelSize() is -1 for a font set in points, so this also requires the table's font to be set
    // in pixels.
    QVERIFY2(letters == StandingsWindow::letter_height(screen.height(), 20) && letters >= 20,
             qPrintable(QStringLiteral("letters of %1 pixels on a screen %2 high")
                            .arg(letters)
                            .arg(screen.height())));
    QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
    // In whole pixels: an available width of 1024 asks for at least 921.
    QVERIFY(window.width() >= screen.width() * 9 / 10);

    // Every row fits; the longest name is not cut.
    QTRY_VERIFY_WITH_TIMEOUT(table->verticalScrollBar()->maximum() == 0, patience_ms);
    // The position counts from the top of the viewport, so adding the height of row 19, the
    // twentieth, gives a bottom edge comparable with the viewport's height.
    const int last_row_bottom = table->rowViewportPosition(19) + table->rowHeight(19);
    QVERIFY2(last_row_bottom <= table->viewport()->height(),
             qPrintable(QStringLiteral("row 20 ends at %1 of %2")
                            .arg(last_row_bottom)
                            .arg(table->viewport()->height())));
    const QString longest = table->item(6, 1)->text();
    QVERIFY(QFontMetrics(table->font()).horizontalAdvance(longest) <= table->columnWidth(1));

    auto* heading = window.findChild<QLabel*>(QStringLiteral("StandingsHeading"));
    QVERIFY(heading->text().contains(QStringLiteral("Игра окончена")));
    auto* file = window.findChild<QLabel*>(QStringLiteral("StandingsFile"));
    QVERIFY(file->text().contains(QStringLiteral("итоги.csv")));
}

// The class with Q_OBJECT stands in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(StandingsWindowTest)
#include "standings_window_test.moc"
