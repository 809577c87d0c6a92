#pragma once

#include <QUrl>

namespace brizolet {

/// Opens an address in an outside application (the system's web browser); screens reach it
/// through this seam so that tests can see what would have been opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// True when the system took the request; callers may ignore the answer.
    virtual bool open(const QUrl &url) = 0;
};

/// The system's opener.
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};

} // namespace brizolet
