#pragma once

// OpenDialog1, the quiz master's open-file dialog for a question bank: Qt's own dialog, made
// afresh for each choice, that opens in the game's folder (where the banks lie beside the
// programs) or in the folder of the bank chosen last, and knows nothing of what other programs
// did with their file dialogs. Its event loop goes on delivering the game's timer ticks while it
// is shown.

#include <QString>
#include <optional>

class QWidget;

// Shows the dialog modally, with `last_choice` chosen in its folder when there is one, else in
// `game_folder`. Gives the full path of the file the quiz master confirms, which need not exist,
// or nothing when the quiz master cancels or closes the dialog.
std::optional<QString> choose_bank_file(QWidget* parent, const QString& game_folder,
                                        const QString& last_choice);
