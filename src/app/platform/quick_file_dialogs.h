#pragma once

#include "platform/file_dialogs.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace brizolet {

/// One open or save dialog asked of the app's own file chooser. The screen that shows it
/// (FileChooserSheet) reads the properties and ends it with `choose` or `dismiss`; a request
/// that nobody shows is never answered, and its screen going away ends it as a dismissal.
class FileChooserRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app's file dialogs")
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(bool saving MEMBER saving CONSTANT)
    /// When opening, the files listed are those whose name ends in "." and this.
    Q_PROPERTY(QString extension MEMBER extension CONSTANT)
    Q_PROPERTY(QString suggestedName MEMBER suggestedName CONSTANT)

public:
    using QObject::QObject;

    QString title;
    bool saving = false;
    QString extension;
    QString suggestedName;

    /// The chosen file's full path; empty when the dialog could not be shown.
    Q_INVOKABLE void choose(const QString &path);
    Q_INVOKABLE void dismiss();

    /// Set once the request has ended: the path, or absent for a dismissal.
    [[nodiscard]] bool ended() const { return _ended; }
    [[nodiscard]] const std::optional<QString> &path() const { return _path; }

Q_SIGNALS:
    void finished();

private:
    void _end(std::optional<QString> path);

    bool _ended = false;
    std::optional<QString> _path;
};

/// The app's own open and save dialog, drawn like the rest of its screens. Serves where the
/// desktop's file chooser cannot be reached. It asks for the dialog with `requested`, naming the
/// screen it belongs to; QML knows it as the singleton `AppFileDialogs`.
class QuickFileDialogs : public QObject, public FileDialogs {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppFileDialogs)
    QML_SINGLETON

public:
    // No default constructor: QML then takes its instance from create().
    explicit QuickFileDialogs(QObject *parent);

    /// The app's instance, filled before the first QML lookup; not owned. Without it QML gets
    /// one of its own that nobody asks anything of.
    static inline QuickFileDialogs *instance = nullptr;
    static QuickFileDialogs *create(QQmlEngine *, QJSEngine *);

    QCoro::Task<FileChoice> openFile(QObject *context, QString title, QString extension) override;
    QCoro::Task<FileChoice> saveFile(
        QObject *context, QString title, QString suggestedName, QByteArray bytes) override;

Q_SIGNALS:
    /// The screen `context` shows `request` in its file chooser.
    void requested(QObject *context, brizolet::FileChooserRequest *request);

private:
    QCoro::Task<std::optional<QString>> _ask(QObject *context, FileChooserRequest *request);
};

} // namespace brizolet
