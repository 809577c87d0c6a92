#pragma once

#include <QString>
#include <QStringList>

/// Web addresses of the build, each replaceable through an environment variable so that
/// end-to-end runs can point the app at local servers (see README).
namespace brizolet::config {

/// Full address of the curated list's web copy (BRIZOLET_CURATED_URL).
[[nodiscard]] QString curatedListUrl();
/// Directory discovery host, optionally with a port (BRIZOLET_RB_DISCOVERY_HOST).
[[nodiscard]] QString radioBrowserDiscoveryHost();
/// The three fallback mirrors (BRIZOLET_RB_FALLBACK_HOSTS, comma-separated).
[[nodiscard]] QStringList radioBrowserFallbackHosts();
/// "https" normally; "http" for local test servers (BRIZOLET_RB_SCHEME).
[[nodiscard]] QString radioBrowserScheme();
/// The sponsor's web address, without the referral parameter (BRIZOLET_SPONSOR_URL).
[[nodiscard]] QString sponsorUrl();
/// "Brizolet/1.0 (<reverse-domain id>)".
[[nodiscard]] QString userAgent();

} // namespace brizolet::config
