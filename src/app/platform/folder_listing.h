#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brizolet {

/// One folder's contents for the app's own file dialog: its sub-folders, then its files whose
/// name ends in `.extension` (all files when the extension is empty), each group sorted by name
/// as the listener reads it. Hidden entries are left out. Each entry is a map with `name`, `path`
/// and `folder`.
class FolderListing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QString extension READ extension WRITE setExtension NOTIFY extensionChanged)
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    /// The folder as shown to the listener: inside the home folder, starting with "~".
    Q_PROPERTY(QString shownFolder READ shownFolder NOTIFY folderChanged)

public:
    explicit FolderListing(QObject *parent = nullptr);

    [[nodiscard]] QString folder() const { return _folder; }
    /// A folder that does not exist or cannot be read leaves the current one.
    void setFolder(const QString &folder);
    [[nodiscard]] QString extension() const { return _extension; }
    void setExtension(const QString &extension);
    [[nodiscard]] QVariantList entries() const { return _entries; }
    [[nodiscard]] bool canGoUp() const;
    [[nodiscard]] QString shownFolder() const;

    Q_INVOKABLE void goUp();
    /// The full path of `name` in the current folder.
    [[nodiscard]] Q_INVOKABLE QString pathOf(const QString &name) const;
    /// Whether the current folder holds anything called `name`, listed or not.
    [[nodiscard]] Q_INVOKABLE bool holds(const QString &name) const;
    /// The folder a dialog starts in: the documents folder, else home.
    [[nodiscard]] Q_INVOKABLE static QString startFolder();

Q_SIGNALS:
    void folderChanged();
    void extensionChanged();
    void entriesChanged();

private:
    void _refresh();

    QString _folder;
    QString _extension;
    QVariantList _entries;
};

} // namespace brizolet
