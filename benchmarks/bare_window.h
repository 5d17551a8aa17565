#pragma once

// The yardstick window of the programs' figures: a Qt window that does nothing but show one
// label. The label matters: the first text a Qt program draws sets up its fonts, which every
// window with text pays for; a window with no text at all never does.

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

inline std::unique_ptr<QWidget> make_bare_window(bool with_label) {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Кругозорка"));
    if (with_label) {
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(new QLabel(QStringLiteral("Кругозорка"), window.get()));
    }
    return window;
}
