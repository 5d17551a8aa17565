#pragma once

// Enter as the window's default button. Qt gives default buttons to dialogs only; a window
// calls this from its keyPressEvent, which sees Enter only when the focused control has not
// used the key itself (a grid or the window itself; text boxes keep it).

#include <initializer_list>

class QAbstractButton;
class QKeyEvent;

// Enter or Return with no Shift, Ctrl or Alt clicks the first of `buttons` that is shown and
// enabled. True when the key was Enter of that kind, whether or not a button was pressed.
bool press_default_button(const QKeyEvent& key, std::initializer_list<QAbstractButton*> buttons);
