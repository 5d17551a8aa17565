#pragma once

// Qt's own words in Russian: the buttons, labels and titles that Qt itself puts on the file
// dialog, on message boxes and in the text boxes' context menus ("Открыть", "Перейти к:",
// "Отмена", "&Да", "&Нет"), and Russian dates and numbers where Qt shows them. The words come
// from Qt's translation of its base module (qtbase_ru.qm, in Debian's qt6-translations-l10n),
// looked up in Qt's translations folder. Texts that the game gives itself are never translated.

#include <QLocale>
#include <QTranslator>

class QtTranslation {
  public:
    // Makes Russian the default locale, loads the translation and installs it in the running
    // application; without the translation file Qt keeps its English words.
    QtTranslation();
    // Qt's words and the default locale are as they were before.
    ~QtTranslation();
    QtTranslation(const QtTranslation&) = delete;
    QtTranslation& operator=(const QtTranslation&) = delete;

    bool loaded() const { return loaded_; }

  private:
    QLocale previous_locale_;
    QTranslator translator_;
    bool loaded_ = false;
};
