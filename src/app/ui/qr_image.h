#pragma once

#include "color/color_scheme.h"
#include "data/favorites_transfer.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

namespace brizolet {

/// The favorites' QR code: the symbol of `payload` with a four-module quiet zone on white, in a
/// module colour from `scheme` that is always dark enough to scan, clipped to rounded corners.
/// Its implicit size follows the drawing size rule; the logo plate is laid over it in QML.
class QrImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString payload READ payload WRITE setPayload NOTIFY symbolChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY symbolChanged)
    /// 4 × version + 17; 0 without a symbol.
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY symbolChanged)
    Q_PROPERTY(brizolet::ColorScheme scheme READ scheme WRITE setScheme NOTIFY schemeChanged)
    Q_PROPERTY(QColor ink READ ink NOTIFY schemeChanged)
    /// The width the parent offers and the window's height; together they bound the size.
    Q_PROPERTY(qreal availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY boundsChanged)
    Q_PROPERTY(qreal windowHeight READ windowHeight WRITE setWindowHeight NOTIFY boundsChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius CONSTANT)

public:
    static constexpr qreal pixelsPerModule = 5;
    static constexpr qreal heightShare = 0.6;
    static constexpr double darkEnough = 0.12;

    explicit QrImage(QQuickItem *parent = nullptr);

    [[nodiscard]] const QString &payload() const { return _payload; }
    void setPayload(const QString &payload);
    [[nodiscard]] bool valid() const { return _symbol.has_value(); }
    [[nodiscard]] int moduleCount() const { return _symbol ? _symbol->size() : 0; }
    [[nodiscard]] const ColorScheme &scheme() const { return _scheme; }
    void setScheme(const ColorScheme &scheme);
    [[nodiscard]] QColor ink() const { return inkOf(_scheme); }
    [[nodiscard]] qreal availableWidth() const { return _availableWidth; }
    void setAvailableWidth(qreal width);
    [[nodiscard]] qreal windowHeight() const { return _windowHeight; }
    void setWindowHeight(qreal height);
    [[nodiscard]] static qreal cornerRadius() { return 16; }

    /// Side of the drawing for a symbol of `moduleCount` modules: five pixels per module of the
    /// symbol with its quiet zone, but no wider than offered and no taller than 0.6 of the window.
    [[nodiscard]] static qreal side(int moduleCount, qreal availableWidth, qreal windowHeight);
    /// The module colour: the primary container of a dark scheme or the primary of a light one,
    /// moved 20 % towards black until its relative luminance is at most 0.12.
    [[nodiscard]] static QColor inkOf(const ColorScheme &scheme);
    /// `color` moved 20 % of the way towards opaque black until its luminance is at most 0.12.
    [[nodiscard]] static QColor darkened(QColor color);
    /// WCAG 2.0 relative luminance.
    [[nodiscard]] static double luminance(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void symbolChanged();
    void schemeChanged();
    void boundsChanged();

private:
    void _resize();

    QString _payload;
    std::optional<QrSymbol> _symbol;
    ColorScheme _scheme;
    qreal _availableWidth = 0;
    qreal _windowHeight = 0;
};

} // namespace brizolet
