#include "platform/portal_appearance_linux.h"

#include "platform/portal_names_linux.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QVariantMap>

#include <cmath>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

const auto kInterface = u"org.freedesktop.portal.Settings"_s;
const auto kNamespace = u"org.freedesktop.appearance"_s;
const auto kColorScheme = u"color-scheme"_s;
const auto kAccentColor = u"accent-color"_s;

// A portal that is installed but slow to start must not hold the first reading for long; later
// changes still arrive through the signal.
constexpr int kReadTimeoutMs = 5000;

// Some portals wrap a value in one more variant than others; unwrapping every level accepts all.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

std::optional<uint> colorSchemeFrom(const QVariant &value)
{
    const int type = value.metaType().id();
    if (type != QMetaType::UInt && type != QMetaType::Int)
        return std::nullopt;
    return value.toUInt();
}

/// The (ddd) accent colour as ARGB; absent when malformed or outside 0…1.
std::optional<color::Argb> accentFrom(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const auto argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != u"(ddd)"_s)
        return std::nullopt;
    double channels[3] = { 0.0, 0.0, 0.0 };
    argument.beginStructure();
    argument >> channels[0] >> channels[1] >> channels[2];
    argument.endStructure();
    int rgb[3] = { 0, 0, 0 };
    for (int i = 0; i < 3; ++i) {
        if (!(channels[i] >= 0.0 && channels[i] <= 1.0))
            return std::nullopt;
        rgb[i] = int(std::lround(channels[i] * 255.0));
    }
    return color::argbFromRgb(rgb[0], rgb[1], rgb[2]);
}

} // namespace

PortalAppearance::PortalAppearance(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , _bus(bus)
{
    // Without a session bus there is no portal, and no reply would ever come.
    if (!_bus.isConnected()) {
        _settled = true;
        return;
    }
    // The slot's parameter types are looked up by name, which QDBusVariant has only once it is
    // registered; until then the connection fails silently.
    qRegisterMetaType<QDBusVariant>();
    _bus.connect(portal::service, portal::objectPath, kInterface, u"SettingChanged"_s, this,
        SLOT(_onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call
        = QDBusMessage::createMethodCall(portal::service, portal::objectPath, kInterface, u"ReadAll"_s);
    call << QStringList { kNamespace };
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalAppearance::_onReadAll);
}

void PortalAppearance::_onReadAll(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    // a{sa{sv}}: namespace → key → value. A missing portal or namespace leaves the values absent.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"a{sa{sv}}"_s) {
        const auto all = reply.arguments().constFirst().value<QDBusArgument>();
        all.beginMap();
        while (!all.atEnd()) {
            QString settingsNamespace;
            QVariantMap values;
            all.beginMapEntry();
            all >> settingsNamespace >> values;
            all.endMapEntry();
            if (settingsNamespace != kNamespace)
                continue;
            for (const QString &key : { kColorScheme, kAccentColor }) {
                if (!_changedWhileReading.contains(key))
                    _apply(key, values.value(key));
            }
        }
        all.endMap();
    }
    _settled = true;
    Q_EMIT changed();
}

void PortalAppearance::_onSettingChanged(
    const QString &settingsNamespace, const QString &key, const QDBusVariant &value)
{
    if (settingsNamespace != kNamespace)
        return;
    if (!_settled)
        _changedWhileReading.insert(key);
    if (_apply(key, value.variant()))
        Q_EMIT changed();
}

bool PortalAppearance::_apply(const QString &key, const QVariant &value)
{
    if (key == kColorScheme) {
        const std::optional<uint> scheme = colorSchemeFrom(unwrapped(value));
        if (scheme == _colorScheme)
            return false;
        _colorScheme = scheme;
        return true;
    }
    if (key == kAccentColor) {
        const std::optional<color::Argb> accent = accentFrom(unwrapped(value));
        if (accent == _accentColor)
            return false;
        _accentColor = accent;
        return true;
    }
    return false;
}

} // namespace brizolet
