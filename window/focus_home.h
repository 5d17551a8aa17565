#pragma once

// Hiding a control that holds the keyboard focus leaves the focus on the window itself, not on
// the next control as Qt would move it; Enter then reaches the window's default button.

class QWidget;

void set_control_visible(QWidget* control, bool visible);
