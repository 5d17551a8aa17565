#include "host/window/bank_file_dialog.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QList>
#include <QListView>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>
#include <QUrl>

namespace {

// Qt's file dialog keeps a memory in the user's settings of "QtProject" (~/.config/QtProject.conf
// and the system's copy), shared by every Qt program of that user: the last folder, the history
// of folders, the side bar and the columns. It reads them when it is made and writes them when it
// goes. Another program's memory would fill the dialog with folders of any size, and one whose
// files keep coming and going would hold up the game's timers for as long as it is watched.
// The game keeps no settings: Qt's settings are pointed at a folder among the program's
// resources, where nothing is found and nothing can be written.
void forget_qt_settings() {
    for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral(":/no-settings"));
    }
}

// Qt would give the side bar the width it remembers, or else too little for "Компьютер".
void show_whole_sidebar(QFileDialog& dialog) {
    auto* splitter = dialog.findChild<QSplitter*>();
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (splitter == nullptr || sidebar == nullptr || splitter->count() != 2) return;
    const int width = sidebar->sizeHintForColumn(0) + 2 * sidebar->frameWidth() +
                      sidebar->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    splitter->setSizes({width, splitter->widget(1)->sizeHint().width()});
}

// Icons and type names that come from what an entry is, a folder or a file, and from nothing
// else. Qt's own provider finds a file's type by its content, opening and reading each file of
// the folder on the game's one thread: a folder that somebody filled with a hundred thousand
// files held the game's timers up for many seconds.
class PlainIcons final : public QAbstractFileIconProvider {
  public:
    PlainIcons()
        : folder_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
          file_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)) {}
    QIcon icon(IconType type) const override {
        return type == QAbstractFileIconProvider::File ? file_ : folder_;
    }
    QIcon icon(const QFileInfo& info) const override { return info.isDir() ? folder_ : file_; }
    QString type(const QFileInfo& info) const override {
        return info.isDir() ? QStringLiteral("Папка") : QStringLiteral("Файл");
    }

  private:
    QIcon folder_;
    QIcon file_;
};

// Sorting a folder's entries costs the game's thread a time that grows with their number, and
// anybody can fill the game's folder: only a folder of at most this many entries is sorted.
constexpr int most_sorted = 2000;

}  // namespace

std::optional<QString> choose_bank_file(QWidget* parent, const QString& game_folder,
                                        const QString& last_choice) {
    forget_qt_settings();
    const QString folder =
        last_choice.isEmpty() ? game_folder : QFileInfo(last_choice).absolutePath();
    // Made with its folder, so that it lists no other folder first (such as the current one).
    // No title of its own: Qt's, "Открыть" under Qt's Russian translation.
    PlainIcons icons;
    QFileDialog dialog(parent, QString(), folder);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    // A platform dialog would run outside the event loop that keeps the timers ticking.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A folder's icon of its own costs a look into that folder, slow on a network share.
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    // The game's folder is where the players' files come and go all game long; a dialog that
    // watched it would read the whole folder again at each of them. A folder is listed when the
    // dialog opens it.
    dialog.setIconProvider(&icons);
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        model->setOption(QFileSystemModel::DontWatchForChanges);
        for (auto* view : dialog.findChildren<QTreeView*>()) view->setSortingEnabled(false);
        model->sort(-1);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                         [model](const QString& path) {
                             if (model->rowCount(model->index(path)) <= most_sorted) model->sort(0);
                         });
    }
    dialog.setSidebarUrls({QUrl::fromLocalFile(game_folder), QUrl::fromLocalFile(QDir::homePath()),
                           QUrl(QStringLiteral("file:"))});
    show_whole_sidebar(dialog);
    // The chosen file need not exist; loading it then reports that it was not found.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!last_choice.isEmpty()) dialog.selectFile(last_choice);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.first();
}
