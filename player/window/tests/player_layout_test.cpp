#include <QTest>

#include "player_layout.h"

Q_DECLARE_METATYPE(PlayerLayout)

namespace {

QString shown(const Bounds& b) {
    return QString("(left %1, top %2, width %3, height %4)")
        .arg(b.left)
        .arg(b.top)
        .arg(b.width)
        .arg(b.height);
}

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

    // The labels keep their design sizes here: Label1 301 wide, Label2 444 wide.
    PlayerLayout wide;
    wide.label1 = {361, 8, 301, 56};
    wide.label2 = {290, 70, 444, 23};
    wide.memo_v = {8, 128, 994, 137};
    wide.memo = {
        {{8, 304, 492, 120}, {512, 304, 492, 120}, {8, 434, 492, 120}, {512, 434, 492, 120}}};
    wide.bitbtn1 = {375, 166, 274, 35};
    wide.edit1 = {314, 112, 396, 31};
    wide.bitbtn2 = {375, 564, 274, 35};
    QTest::newRow("1024") << 1024 << wide;

    PlayerLayout medium;
    medium.label1 = {249, 8, 301, 56};
    medium.label2 = {178, 70, 444, 23};
    medium.memo_v = {8, 128, 770, 137};
    medium.memo = {
        {{8, 304, 380, 120}, {400, 304, 380, 120}, {8, 434, 380, 120}, {400, 434, 380, 120}}};
    medium.bitbtn1 = {263, 166, 274, 35};
    medium.edit1 = {202, 112, 396, 31};
    medium.bitbtn2 = {263, 564, 274, 35};
    QTest::newRow("800") << 800 << medium;

    // Narrower than the prompt and the name field: their lefts turn negative, and halving an odd
    // excess truncates toward zero (-53 / 2 = -26, -5 / 2 = -2).
    PlayerLayout narrow;
    narrow.label1 = {45, 8, 301, 56};
    narrow.label2 = {-26, 70, 444, 23};
    narrow.memo_v = {8, 128, 361, 137};
    narrow.memo = {
        {{8, 304, 175, 120}, {195, 304, 175, 120}, {8, 434, 175, 120}, {195, 434, 175, 120}}};
    narrow.bitbtn1 = {58, 166, 274, 35};
    narrow.edit1 = {-2, 112, 396, 31};
    narrow.bitbtn2 = {58, 564, 274, 35};
    QTest::newRow("391") << 391 << narrow;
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

    compare_bounds("Label1", actual.label1, {372, 8, 280, 60});
    compare_bounds("Label2", actual.label2, {311, 70, 401, 23});
}

QTEST_APPLESS_MAIN(PlayerLayoutTest)
#include "player_layout_test.moc"
