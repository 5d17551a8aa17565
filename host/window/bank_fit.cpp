/*
 * Lays a text out off screen with a box's own font, width and wrap mode, and counts the lines it
 * takes against the whole lines the box has room for. add_fit_notes does this for the questions
 * and answers of a bank and puts a note in the report where the text needs more.
 */
#include "host/window/bank_fit.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

#include "host/question_bank.h"
#include "window/screen_text.h"

BoxLines box_lines(const QPlainTextEdit& box, const QString& text) {
    const qreal margin = box.document()->documentMargin();
    const QRect inside = box.contentsRect();
    const qreal width = inside.width() - 2 * margin;
    const qreal height = inside.height() - 2 * margin;
    QTextOption option;
    option.setWrapMode(box.wordWrapMode());
    int needed = 0;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, box.font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++needed;
        }
        layout.endLayout();
    }
    // With 100 pixels of height and a line spacing of 30 this gives 3; a box smaller than its
    // margins gives a negative count, returned as 0.
    const int shown =
        static_cast<int>(std::floor(height / QFontMetricsF(box.font()).lineSpacing()));
    return {needed, shown < 0 ? 0 : shown};
}

void add_fit_notes(BankReport& report, const QuestionBank& bank, const QPlainTextEdit& question_box,
                   const QPlainTextEdit& answer_box) {
    for (int p = 1; p <= bank.question_count(); ++p) {
        const vopros& record = bank.at(p);
        // Box 0 is the question; boxes 1 to 4 are answers[0] to answers[3].
        for (int box = 0; box <= 4; ++box) {
            const Text& text = box == 0 ? record.question : record.answers[box - 1];
            const BoxLines lines = box_lines(box == 0 ? question_box : answer_box, to_screen(text));
            if (lines.needed > lines.shown)
                add_note(report, too_long_note(report, p, box, lines.needed, lines.shown));
        }
    }
}
