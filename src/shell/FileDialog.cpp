#include "shell/FileDialog.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

namespace FileDialog {

namespace {

// The file list's size, type and date columns in the program's locale. The
// file system model writes sizes and dates in the system locale, English
// when the environment names none, and Qt's Japanese texts lack "Folder".
class JapaneseColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        const QLocale locale;
        switch (index.column()) {
        case 1:
            return folder ? QString() : locale.formattedDataSize(files->size(source));
        case 2:
            if (folder)
                return QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory")).comment();
            break;
        case 3:
            return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// A file's icon and type told by its name alone. The desktop's provider
// reads a file whose name says nothing to guess its type: a listing of
// /proc then waits for good on /proc/kmsg, and one on a slow share on
// every file.
class IconsByName : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QMimeType mime = byName(info);
        return QIcon::fromTheme(mime.iconName(),
                                QIcon::fromTheme(mime.genericIconName(), QFileIconProvider::icon(File)));
    }
    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QMimeType byName(const QFileInfo &info)
    {
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

const QSize kSize(760, 460);
const int kPlacesWidth = 130;   // the list of places left of the files

}

QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        // Qt reads the patterns from the last parentheses; the dialog shows
        // what stands before them.
        out.append(parts.at(i) + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return out;
}

void prepare(QFileDialog &dialog, const QString &filter)
{
#ifndef Q_OS_WIN
    // The desktop's own dialog would follow the environment's locale.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(nameFilters(filter));
    dialog.setProxyModel(new JapaneseColumns(&dialog));
    static IconsByName icons;
    dialog.setIconProvider(&icons);

    QSize size = kSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    dialog.resize(size);
    if (auto *split = dialog.findChild<QSplitter *>(QStringLiteral("splitter"))) {
        const QList<int> sizes = split->sizes();
        if (sizes.size() == 2 && sizes.first() < kPlacesWidth)
            split->setSizes({kPlacesWidth, sizes.first() + sizes.last() - kPlacesWidth});
    }
    if (auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

int selectedFilter(const QFileDialog &dialog)
{
    const QString selected = dialog.selectedNameFilter();
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i) {
        const QString &f = filters.at(i);
        if (f == selected || f.left(f.lastIndexOf(u'(')).simplified() == selected)
            return int(i);
    }
    return -1;
}

}
