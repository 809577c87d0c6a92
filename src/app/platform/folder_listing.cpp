/*
 * Lists one folder for a file dialog, taking a snapshot of its contents each time the folder or
 * the extension filter really changes. Both setters store the new value, emit its signal and only
 * then rebuild the entries, so a directly connected handler of that signal still sees the old
 * list. Going up passes through the same setter and its checks.
 */
#include "platform/folder_listing.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace brizolet {

FolderListing::FolderListing(QObject *parent)
    : QObject(parent)
{ }

void FolderListing::setFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        return;
    // Cleaned to an absolute path, so that "/a/b/../c" and "/a/c" compare equal and cause no
    // second refresh.
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    if (clean == _folder)
        return;
    _folder = clean;
    Q_EMIT folderChanged();
    _refresh();
}

void FolderListing::setExtension(const QString &extension)
{
    if (extension == _extension)
        return;
    _extension = extension;
    Q_EMIT extensionChanged();
    _refresh();
}

bool FolderListing::canGoUp() const
{
    // The empty check comes first because a QDir built from an empty path means the working
    // directory.
    return !_folder.isEmpty() && !QDir(_folder).isRoot();
}

QString FolderListing::shownFolder() const
{
    const QString home = QDir::homePath();
    if (_folder == home)
        return u"~"_s;
    // The slash keeps "/home/anna" from matching home "/home/ann"; "/home/ann/Music" becomes
    // "~/Music".
    if (_folder.startsWith(home + u'/'))
        return u"~"_s + _folder.mid(home.size());
    return _folder;
}

void FolderListing::goUp()
{
    if (!canGoUp())
        return;
    QDir dir(_folder);
    if (dir.cdUp())
        setFolder(dir.absolutePath());
}

QString FolderListing::pathOf(const QString &name) const
{
    return QDir(_folder).filePath(name);
}

bool FolderListing::holds(const QString &name) const
{
    return !_folder.isEmpty() && !name.isEmpty() && QFileInfo::exists(pathOf(name));
}

QString FolderListing::startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void FolderListing::_refresh()
{
    QVariantList entries;
    if (!_folder.isEmpty()) {
        QDir dir(_folder);
        QCollator collator;
        // Numeric mode compares digit runs as numbers: "list2" sorts before "list10".
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto byName = [&collator](const QFileInfo &a, const QFileInfo &b) {
            return collator.compare(a.fileName(), b.fileName()) < 0;
        };
        QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable);
        QFileInfoList files = dir.entryInfoList(QDir::Files);
        if (!_extension.isEmpty()) {
            // With the dot included, "json" accepts "A.JSON" but not "myjson".
            const QString suffix = u"."_s + _extension;
            files.removeIf([&suffix](const QFileInfo &file) {
                return !file.fileName().endsWith(suffix, Qt::CaseInsensitive);
            });
        }
        std::sort(folders.begin(), folders.end(), byName);
        std::sort(files.begin(), files.end(), byName);
        // Folders go first; the group's address also tells which kind each entry is.
        for (const QFileInfoList *group : { &folders, &files }) {
            for (const QFileInfo &entry : *group) {
                entries.append(QVariantMap { { u"name"_s, entry.fileName() },
                    { u"path"_s, entry.absoluteFilePath() }, { u"folder"_s, group == &folders } });
            }
        }
    }
    _entries = std::move(entries);
    Q_EMIT entriesChanged();
}

} // namespace brizolet
