#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace brizolet::host {

/// One running program per session: the first start holds the desktop identifier as its name on
/// the session bus and offers org.freedesktop.Application there; a later start asks it to
/// activate and ends. Without a session bus every start runs on its own.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    enum class Role {
        first,      ///< holds the name; later starts come to it
        handedOver, ///< another start holds the name and was asked to activate
        alone,      ///< no session bus, or it could not be used
    };

    /// `desktopId` is the reverse-domain name of the desktop entry; the object path follows
    /// from it as the interface's convention asks.
    explicit SingleInstance(QString desktopId);

    /// Claims the name or hands over to its holder. Called once, before any window exists.
    [[nodiscard]] Role claim();

    /// Called when a later start asks to be shown; until it is set such asks do nothing.
    std::function<void()> onActivate;

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(
        const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData);

private:
    void _activate();

    QString _name;
    QString _path;
};

} // namespace brizolet::host
