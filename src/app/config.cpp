/*
 * Answers each address setting from its environment variable when that holds text, and from the
 * build's constant when it is unset or empty. The environment is read again at every call, so
 * nothing here keeps an old override.
 */
#include "config.h"

#include "build_config.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace brizolet::config {

namespace {
QString setting(const char *variable, const QString &builtIn)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? builtIn : value;
}
} // namespace

QString curatedListUrl()
{
    static const QString builtIn
        = u"https://"_s + QString::fromUtf16(build::curatedHost) + u"/boulaki/v1/stations.json"_s;
    return setting("BRIZOLET_CURATED_URL", builtIn);
}

QString radioBrowserDiscoveryHost()
{
    return setting("BRIZOLET_RB_DISCOVERY_HOST", QString::fromUtf16(build::radioBrowserDiscoveryHost));
}

QStringList radioBrowserFallbackHosts()
{
    // The built-in list may separate its hosts with semicolons, an override only with commas.
    // Empty parts drop out, so "a,,b" gives two hosts.
    const QString builtIn = QString::fromUtf16(build::radioBrowserFallbackHosts).replace(u';', u',');
    return setting("BRIZOLET_RB_FALLBACK_HOSTS", builtIn).split(u',', Qt::SkipEmptyParts);
}

QString radioBrowserScheme()
{
    return setting("BRIZOLET_RB_SCHEME", QString::fromUtf16(build::radioBrowserScheme));
}

QString sponsorUrl()
{
    return setting("BRIZOLET_SPONSOR_URL", QString::fromUtf16(build::sponsorUrl));
}

QString userAgent()
{
    return u"Brizolet/1.0 ("_s + QString::fromUtf16(build::appId) + u')';
}

} // namespace brizolet::config
