#include "platform/system_theme_linux.h"

#include "platform/system_theme.h"
#include "platform/system_theme_reader.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace brizolet {

namespace {

const auto kService = u"org.freedesktop.portal.Desktop"_s;
const auto kPath = u"/org/freedesktop/portal/desktop"_s;
const auto kInterface = u"org.freedesktop.portal.Settings"_s;
const auto kNamespace = u"org.freedesktop.appearance"_s;
const auto kColorScheme = u"color-scheme"_s;
const auto kAccentColor = u"accent-color"_s;

// A portal that is installed but slow to start must not hold the first reading for long; later
// changes still arrive through the signal.
constexpr int kReadTimeoutMs = 5000;

constexpr unsigned kPreferDark = 1;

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

PortalThemeReader::PortalThemeReader(SystemTheme *theme, const QDBusConnection &bus)
    : QObject(theme)
    , _theme(theme)
    , _bus(bus)
{
    // Matching the signal by its slot's signature fails silently until the type is known by name.
    qRegisterMetaType<QDBusVariant>();
    _bus.connect(kService, kPath, kInterface, u"SettingChanged"_s, this,
        SLOT(_onSettingChanged(QString, QString, QDBusVariant)));

    // Without a session bus there is no portal, and no reply would ever come.
    if (!_bus.isConnected()) {
        _theme->setReady();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"ReadAll"_s);
    call << QStringList { kNamespace };
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &PortalThemeReader::_onReadAll);
}

void PortalThemeReader::_onReadAll(QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    // a{sa{sv}}: namespace → key → value. A missing portal or namespace leaves the defaults.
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
            _apply(kColorScheme, values.value(kColorScheme));
            _apply(kAccentColor, values.value(kAccentColor));
        }
        all.endMap();
    }
    _theme->setReady();
}

void PortalThemeReader::_onSettingChanged(
    const QString &settingsNamespace, const QString &key, const QDBusVariant &value)
{
    if (settingsNamespace == kNamespace)
        _apply(key, value.variant());
}

void PortalThemeReader::_apply(const QString &key, const QVariant &value)
{
    if (key == kColorScheme) {
        bool ok = false;
        const unsigned preference = value.toUInt(&ok);
        _theme->setDark(ok && preference == kPreferDark);
    } else if (key == kAccentColor) {
        _theme->setAccentColor(accentFrom(value));
    }
}

void followSystemTheme(SystemTheme *theme)
{
    new PortalThemeReader(theme, QDBusConnection::sessionBus());
}

} // namespace brizolet
