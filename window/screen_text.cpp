/*
 * Converts texts between QString and Windows-1251 with UTF-8 as the step between, and paths
 * between QString and the bytes of the file layer.
 */
#include "window/screen_text.h"

#include <QFile>

#include <string_view>

#include "exchange/code_page.h"

QString to_screen(const Text& text) {
    return QString::fromStdString(utf8_from_cp1251(text));
}

Text from_screen(const QString& text) {
    // The view below points into this array, so it has to outlive the conversion.
    const QByteArray utf8 = text.toUtf8();
    return cp1251_from_utf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::string file_path_bytes(const QString& path) {
#ifdef _WIN32
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString file_path_text(const std::string& path) {
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}
