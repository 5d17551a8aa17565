#pragma once

// A question of the game to the person at the window, in Russian: title "Кругозорка",
// question icon, buttons "Да" and "Нет" left to right. "Нет" is the default and has the focus,
// and Esc or the dialog's own close button answer no, so that nothing is done by a stray key.
// The dialog runs a nested event loop: timers go on ticking while it is open.

class QString;
class QWidget;

bool ask_yes_no(QWidget* parent, const QString& question);
