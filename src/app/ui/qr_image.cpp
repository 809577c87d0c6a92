/*
 * Turns a payload into a QR symbol and paints it in a colour derived from the scheme. A new
 * payload rebuilds the symbol, the implicit size and the picture; a new width or window height
 * only recomputes the size, and a new scheme only repaints. Without a symbol the implicit size is
 * 0 and nothing is drawn.
 */
#include "ui/qr_image.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace brizolet {

QrImage::QrImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void QrImage::setPayload(const QString &payload)
{
    // An unchanged payload that has no symbol goes through again, so setting the same text retries
    // the encoding.
    if (_payload == payload && (valid() || payload.isEmpty()))
        return;
    _payload = payload;
    _symbol = payload.isEmpty() ? std::nullopt : FavoritesTransfer::qrCode(payload);
    // The size is updated before the signal, so handlers of symbolChanged already see the matching
    // implicit size.
    _resize();
    update();
    Q_EMIT symbolChanged();
}

void QrImage::setScheme(const ColorScheme &scheme)
{
    if (_scheme == scheme)
        return;
    _scheme = scheme;
    update();
    Q_EMIT schemeChanged();
}

void QrImage::setAvailableWidth(qreal width)
{
    if (qFuzzyCompare(_availableWidth, width))
        return;
    _availableWidth = width;
    _resize();
    Q_EMIT boundsChanged();
}

void QrImage::setWindowHeight(qreal height)
{
    if (qFuzzyCompare(_windowHeight, height))
        return;
    _windowHeight = height;
    _resize();
    Q_EMIT boundsChanged();
}

qreal QrImage::side(int moduleCount, qreal availableWidth, qreal windowHeight)
{
    const int total = moduleCount + 2 * QrSymbol::quietZone;
    // With a quiet zone of 4, 25 modules make 33 and ask for 165 pixels; a window 200 high cuts
    // that to 120. The outer maximum turns a negative bound into 0.
    return std::max<qreal>(
        0, std::min({ pixelsPerModule * total, availableWidth, heightShare * windowHeight }));
}

double QrImage::luminance(const QColor &color)
{
    const auto linear
        = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor QrImage::inkOf(const ColorScheme &scheme)
{
    return darkened(scheme.dark() ? scheme.primaryContainer() : scheme.primary());
}

QColor QrImage::darkened(QColor ink)
{
    // Each step keeps 80 % of every channel, so the loop ends: black has luminance 0.
    while (luminance(ink) > darkEnough) {
        // Alpha closes a fifth of its distance to 1 in each step, so 0.5 becomes 0.6. The
        // luminance ignores alpha, so it does not affect when the loop ends.
        ink = QColor::fromRgbF(float(ink.redF() * 0.8), float(ink.greenF() * 0.8), float(ink.blueF() * 0.8),
            float(ink.alphaF() + (1 - ink.alphaF()) * 0.2));
    }
    return ink;
}

void QrImage::_resize()
{
    const qreal s = _symbol ? side(_symbol->size(), _availableWidth, _windowHeight) : 0;
    setImplicitSize(s, s);
}

void QrImage::paint(QPainter *painter)
{
    if (!_symbol)
        return;
    const QRectF box = boundingRect();
    QPainterPath corners;
    corners.addRoundedRect(box, cornerRadius(), cornerRadius());
    painter->setRenderHint(QPainter::Antialiasing);
    // Set before the symbol is painted, as the clip only affects later drawing.
    painter->setClipPath(corners);
    _symbol->paint(*painter, box, ink());
}

} // namespace brizolet
