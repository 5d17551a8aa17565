#pragma once

// The question both windows ask before the program ends. The dialog runs a nested event loop,
// so timers go on ticking while it is open.

class QWidget;

// Title "Confirm", question icon, buttons "&Yes" and "&No" left to right; No is the default
// and has the focus, and Esc or the dialog's own close button answer No. True only for Yes.
bool confirm_close(QWidget* parent);
