#pragma once

// Tests answer the windows' modal dialogs from inside the dialogs' own event loops, as a user
// would, while the window that opened them waits.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>

// The visible top-level dialog of that kind, if one is open.
template <typename Dialog>
Dialog* open_dialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<Dialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Answers the next dialog of its kind that opens and becomes active, while it is in scope. A
// dialog that `answer` leaves open (a failed check returns early) is closed, so that the test
// goes on.
template <typename Dialog>
class WhenOpen {
  public:
    explicit WhenOpen(std::function<void(Dialog*)> answer) : answer_(std::move(answer)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { look(); });
        poll_.start(10);
    }
    bool answered() const { return answered_; }

  private:
    void look() {
        Dialog* dialog = open_dialog<Dialog>();
        if (dialog == nullptr || QApplication::activeWindow() != dialog) return;
        poll_.stop();
        answered_ = true;
        answer_(dialog);
        if (dialog->isVisible()) static_cast<QDialog*>(dialog)->done(-1);
    }

    std::function<void(Dialog*)> answer_;
    QTimer poll_;
    bool answered_ = false;
};
