#pragma once

// The question both windows ask before the program ends. The dialog runs a nested event loop,
// so timers go on ticking while it is open.

class QWidget;

// Title "Confirm", question icon, the message "Вы уверны, что хотите покинуть игру?", and Qt's
// own Yes and No buttons left to right: "&Yes" and "&No", or "&Да" and "&Нет" under Qt's Russian
// translation (qt_translation.h). No is the default and has the focus, and Esc or the dialog's
// own close button answer No. True only for Yes.
bool confirm_close(QWidget* parent);
