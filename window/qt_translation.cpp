#include "window/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtTranslation::QtTranslation() : previous_locale_(QLocale()) {
    // Russian whatever the desktop's language: the whole game speaks Russian, also in the dates
    // and sizes of the file dialog.
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    loaded_ = translator_.load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The Windows game folder carries Qt's texts beside the programs, in "translations": it
    // can hold no qt.conf to say so, since the Linux programs in the same folder would read it
    // as well.
    if (!loaded_)
        loaded_ = translator_.load(
            russian, QStringLiteral("qtbase"), QStringLiteral("_"),
            QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
    if (loaded_) QCoreApplication::installTranslator(&translator_);
}

QtTranslation::~QtTranslation() {
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
    QLocale::setDefault(previous_locale_);
}
