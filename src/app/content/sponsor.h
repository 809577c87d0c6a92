#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "platform/url_opener.h"

#include <memory>

namespace brizolet {

/// One row of the sponsor page. `icon` is a glyph of the bundled "Material Icons" font.
struct SponsorFeature {
    QString icon;
    QString title;
    QString text;
};

/// The app's one sponsor: its address carrying our referral, its texts, colour and logo files.
/// Everything is fixed by the build; screens read it as the QML singleton `Sponsor`.
class Sponsor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl url READ url CONSTANT)
    Q_PROPERTY(QString domain READ domain CONSTANT)
    Q_PROPERTY(QString brand READ brand CONSTANT)
    Q_PROPERTY(QString tagline READ tagline CONSTANT)
    Q_PROPERTY(QVariantList features READ featureRows CONSTANT)
    Q_PROPERTY(QColor accentColor READ accentColor CONSTANT)
    Q_PROPERTY(QUrl logo READ logo CONSTANT)
    Q_PROPERTY(QUrl logoWhite READ logoWhite CONSTANT)

public:
    explicit Sponsor(QObject *parent = nullptr);
    /// With another opener, for tests.
    Sponsor(std::shared_ptr<UrlOpener> opener, QObject *parent = nullptr);

    /// Opens the sponsor's address in the system's browser; a failure is not shown.
    Q_INVOKABLE void visit() const;

    /// The sponsor's address (the build setting) with our referral as its only query parameter.
    [[nodiscard]] QUrl url() const { return _url; }
    /// The sponsor's domain as the visit button shows it.
    [[nodiscard]] QString domain() const { return _domain; }
    /// The brand word, also the logo's accessibility label.
    [[nodiscard]] static QString brand();
    [[nodiscard]] static QString tagline();
    [[nodiscard]] static QList<SponsorFeature> features();
    /// Used only for the feature-row icons.
    [[nodiscard]] static QColor accentColor();
    /// Logo for light colour schemes.
    [[nodiscard]] static QUrl logo();
    /// Logo for dark colour schemes.
    [[nodiscard]] static QUrl logoWhite();

    /// `address` with an empty path made "/" and its query replaced by the referral.
    [[nodiscard]] static QUrl withReferral(const QString &address);
    /// The host of `address` without a leading "www.".
    [[nodiscard]] static QString domainOf(const QString &address);

private:
    [[nodiscard]] static QVariantList featureRows();

    std::shared_ptr<UrlOpener> _opener;
    QUrl _url;
    QString _domain;
};

} // namespace brizolet
