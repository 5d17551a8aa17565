#pragma once

// Whether the texts of a bank fit the quiz master's boxes. The boxes wrap at word boundaries
// and have no scroll bars, so the lines beyond the box's height are simply not seen. A pupil's
// boxes on a screen as wide are as large (the answers) or wider (the question), with the same
// fonts; a pupil's narrower screen may cut off more.

#include <QString>

#include "host/bank_report.h"

class QPlainTextEdit;
class QuestionBank;

struct BoxLines {
    int needed;  // the lines the text takes, wrapped to the box's width
    int shown;   // the whole lines the box shows
};

// The text's lines in the box as it stands: its font, its size, its frame and margins.
BoxLines box_lines(const QPlainTextEdit& box, const QString& text);

// A note in the report for every question and every answer of the bank that needs more lines
// than its box shows.
void add_fit_notes(BankReport& report, const QuestionBank& bank, const QPlainTextEdit& question_box,
                   const QPlainTextEdit& answer_box);
