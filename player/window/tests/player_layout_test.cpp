/*
 * Checks the bounds that player_layout computes from the design layout and a screen width, without
 * opening a window. One test runs once for each row of expected_layouts; the other changes the
 * label sizes first. Both go through compare_bounds, which names the control and prints both
 * rectangles on a mismatch.
 */
#include <QTest>

#include "player/window/player_layout.h"
#include "player/window/tests/expected_layouts.h"

// Lets a whole PlayerLayout be stored in a test data column and fetched back.
Q_DECLARE_METATYPE(PlayerLayout)

namespace {

QString shown(const Bounds& b) {
    return QString("(left %1, top %2, width %3, height %4)")
        .arg(b.left)
        .arg(b.top)
        .arg(b.width)
        .arg(b.height);
}

// QFAIL returns from this helper only, so the calling test goes on and one run can report several
// misplaced controls.
void compare_bounds(const char* name, const Bounds& actual, const Bounds& expected) {
    if (actual == expected) return;
    QFAIL(qPrintable(QString("%1 at %2, expected %3").arg(name, shown(actual), shown(expected))));
}

}  // namespace

class PlayerLayoutTest : public QObject {
    Q_OBJECT

  private slots:
    void lays_out_for_the_screen_width_data();
    void lays_out_for_the_screen_width();
    void takes_the_labels_as_sized();
};

void PlayerLayoutTest::lays_out_for_the_screen_width_data() {
    QTest::addColumn<int>("screen_width");
    QTest::addColumn<PlayerLayout>("expected");
    for (const ScreenCase& screen : expected_layouts()) {
        QTest::newRow(screen.name) << screen.screen_width << screen.layout;
    }
}

void PlayerLayoutTest::lays_out_for_the_screen_width() {
    QFETCH(int, screen_width);
    QFETCH(PlayerLayout, expected);

    const PlayerLayout actual = player_layout(player_design_layout(), screen_width);

    compare_bounds("Label1", actual.label1, expected.label1);
    compare_bounds("Label2", actual.label2, expected.label2);
    compare_bounds("MemoV", actual.memo_v, expected.memo_v);
    compare_bounds("Memo1", actual.memo[0], expected.memo[0]);
    compare_bounds("Memo2", actual.memo[1], expected.memo[1]);
    compare_bounds("Memo3", actual.memo[2], expected.memo[2]);
    compare_bounds("Memo4", actual.memo[3], expected.memo[3]);
    compare_bounds("BitBtn1", actual.bitbtn1, expected.bitbtn1);
    compare_bounds("Edit1", actual.edit1, expected.edit1);
    compare_bounds("BitBtn2", actual.bitbtn2, expected.bitbtn2);
}

// The labels are centred by the width their captions take in the fonts at hand, which need not
// be the design's.
void PlayerLayoutTest::takes_the_labels_as_sized() {
    PlayerLayout design = player_design_layout();
    design.label1.width = 280;
    design.label1.height = 60;
    design.label2.width = 401;

    const PlayerLayout actual = player_layout(design, 1024);

    // Each left is half the width left over: (1024 - 280) / 2 = 372, and (1024 - 401) / 2 = 311
    // with the half dropped. Tops stay at the design's 8 and 70.
    compare_bounds("Label1", actual.label1, {372, 8, 280, 60});
    compare_bounds("Label2", actual.label2, {311, 70, 401, 23});
}

// No application object is created, as the tests only compute and compare values.
QTEST_APPLESS_MAIN(PlayerLayoutTest)
#include "player_layout_test.moc"
