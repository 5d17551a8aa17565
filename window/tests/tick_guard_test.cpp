/*
 * Runs guarded_tick with handlers that throw: the box has to open after the handler has ended, and
 * a failure that repeats has to pile up boxes while earlier ones still stand. Polling timers play
 * the user: they fire from the event loop, read the visible boxes and click their buttons.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "io_error.h"
#include "program_start.h"
#include "tick_guard.h"

namespace {

QList<QMessageBox*> open_boxes() {
    QList<QMessageBox*> boxes;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(top);
        if (box != nullptr && box->isVisible()) boxes << box;
    }
    return boxes;
}

}  // namespace

class TickGuardTest : public QObject {
    Q_OBJECT

  private slots:
    void the_box_opens_after_the_tick();
    void a_lasting_failure_stacks_a_box_at_every_tick();
};

void TickGuardTest::the_box_opens_after_the_tick() {
    QWidget parent;
    parent.show();
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool in_tick = false;
    bool opened_in_tick = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        for (QMessageBox* box : open_boxes()) {
            // The poll can fire during the tick only if guarded_tick spins an event loop itself,
            // so in_tick being true here means that the box held the tick up.
            opened_in_tick = opened_in_tick || in_tick;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->buttons().front()->click();
        }
    });
    poll.start(10);

    bool rest_ran = false;
    in_tick = true;
    guarded_tick(&parent, [&] {
        throw IoError(io_code::file_not_found);
        rest_ran = true;
    });
    in_tick = false;
    QVERIFY(!rest_ran);
    QVERIFY2(!opened_in_tick, "the box opened inside the tick");

    QTRY_COMPARE_WITH_TIMEOUT(text, QStringLiteral("File not found."), 10000);
    QCOMPARE(title, QStringLiteral("Кругозорка"));
    QCOMPARE(icon, QMessageBox::Critical);
}

void TickGuardTest::a_lasting_failure_stacks_a_box_at_every_tick() {
    QWidget parent;
    parent.show();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        guarded_tick(&parent, [] { throw IoError(io_code::sharing_violation); });
    });
    ticker.start(20);

    int most_open = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        const QList<QMessageBox*> open = open_boxes();
        most_open = std::max(most_open, static_cast<int>(open.size()));
        // most_open never falls, so once three boxes have stood together each later pass clicks
        // away whatever is open, including boxes that were already queued when the ticker stopped.
        if (most_open < 3) return;
        ticker.stop();
        for (QMessageBox* box : open) box->buttons().front()->click();
    });
    poll.start(10);
    // No box is open at the very start either, so the empty list counts only together with the
    // three.
    QTRY_VERIFY_WITH_TIMEOUT(most_open >= 3 && open_boxes().isEmpty(), 10000);
    QVERIFY2(ticks >= 3, qPrintable(QString("%1 ticks").arg(ticks)));
}

// Written out instead of QTEST_MAIN so that the application name is set before the first test.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(application_title());
    TickGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tick_guard_test.moc"
