// What the programs' start-up sets up, on the offscreen platform: Qt's own words in Russian under
// QtTranslation (the confirmation's buttons, while the texts the game gives itself stay as they
// are), and the game's icon built into the programs.

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>

#include "window/close_confirmation.h"
#include "window/qt_translation.h"
#include "window/tests/open_dialog.h"

namespace {

struct SeenConfirmation {
    QString title, text;
    QStringList buttons;  // left to right
    QString default_button, focused_button;
};

// Opens the confirmation, notes how it looks, and answers it with `answer`.
SeenConfirmation look_at_confirmation(const std::function<void(QMessageBox*)>& answer,
                                      bool* closes) {
    QWidget parent;
    parent.show();
    SeenConfirmation seen;
    WhenOpen<QMessageBox> look([&](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        QList<QAbstractButton*> buttons = box->buttons();
        std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        for (QAbstractButton* button : buttons) seen.buttons.append(button->text());
        if (box->defaultButton() != nullptr) seen.default_button = box->defaultButton()->text();
        if (auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
            seen.focused_button = focused->text();
        }
        answer(box);
    });
    *closes = confirm_close(&parent);
    return seen;
}

}  // namespace

class ProgramStartTest : public QObject {
    Q_OBJECT
  private slots:
    void confirmation_buttons_speak_russian_data();
    void confirmation_buttons_speak_russian();
    void without_the_translation_qt_speaks_english();
    void the_game_icon_is_built_in();
};

void ProgramStartTest::confirmation_buttons_speak_russian_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Да clicked") << "yes" << true;
    QTest::newRow("Alt+Д") << "alt" << true;
    QTest::newRow("Нет clicked") << "no" << false;
    QTest::newRow("Enter on the default") << "enter" << false;
}

void ProgramStartTest::confirmation_buttons_speak_russian() {
    QFETCH(QString, how);
    QFETCH(bool, closes);
    const QtTranslation russian;
    QVERIFY2(russian.loaded(),
             qPrintable("no qtbase_ru.qm in " + QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                        " (Debian package qt6-translations-l10n)"));
    bool closed = false;
    const SeenConfirmation seen = look_at_confirmation(
        [how](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons()) {
                if (how == "yes" && button->text() == QStringLiteral("&Да")) button->click();
                if (how == "no" && button->text() == QStringLiteral("&Нет")) button->click();
            }
            // The underlined letter of "&Да" is the Cyrillic Д.
            if (how == "alt") {
                QTest::sendKeyEvent(QTest::Click, box->windowHandle(), Qt::Key(U'Д'),
                                    QStringLiteral("Д"), Qt::AltModifier);
                // A mnemonic presses its button the way a click looks: after a moment.
                QTRY_VERIFY_WITH_TIMEOUT(!box->isVisible(), 10000);
            }
            if (how == "enter") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        },
        &closed);
    QCOMPARE(seen.buttons, QStringList({"&Да", "&Нет"}));
    QCOMPARE(seen.default_button, QStringLiteral("&Нет"));
    QCOMPARE(seen.focused_button, QStringLiteral("&Нет"));
    // The game's own texts are not Qt's to translate.
    QCOMPARE(seen.title, QStringLiteral("Confirm"));
    QCOMPARE(seen.text, QStringLiteral("Вы уверны, что хотите покинуть игру?"));
    QCOMPARE(closed, closes);
}

void ProgramStartTest::without_the_translation_qt_speaks_english() {
    { const QtTranslation russian; }
    bool closed = true;
    const SeenConfirmation seen = look_at_confirmation(
        [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, &closed);
    QCOMPARE(seen.buttons, QStringList({"&Yes", "&No"}));
    QVERIFY(!closed);
}

void ProgramStartTest::the_game_icon_is_built_in() {
    const QIcon icon(QStringLiteral(KZ_ICON));
    const QImage drawn = icon.pixmap(QSize(32, 32)).toImage();
    QVERIFY2(!drawn.isNull(),
             "the icon is missing from the resources, or Qt's SVG plugin (Debian "
             "package libqt6svg6) is not installed");
    // A green globe with a red question mark on it.
    int green = 0, red = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c.alpha() < 200) continue;
            if (c.green() > 100 && c.red() < 80) ++green;
            if (c.red() > 200 && c.green() < 80) ++red;
        }
    }
    QVERIFY2(green > 200 && red > 50,
             qPrintable(QString("%1 green and %2 red pixels").arg(green).arg(red)));
}

QTEST_MAIN(ProgramStartTest)
#include "program_start_test.moc"
