/*
 * Draws the blurred shadow of a rounded rectangle as one image node in the scene graph. render()
 * makes the image on the CPU: it rasterises the shape as a mask, blurs it and tints it. Changes of
 * colour, radius, blur or size go through _changed(), which marks the image as outdated, and the
 * next updatePaintNode() renders it again. Offsets only request an update, which moves the node
 * and keeps its texture.
 */
#include "ui/soft_shadow.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace brizolet {

namespace {

// Three box blurs in a row come within a few percent of a Gaussian; these are their widths
// (odd, so that each box is centred) for a given deviation.
std::array<int, 3> boxWidths(qreal deviation)
{
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * deviation * deviation / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    lower = std::max(lower, 1);
    const int upper = lower + 2;
    // A box of width w has the variance (w * w - 1) / 12, and the variances of successive blurs
    // add up. Solving for the number of narrower boxes that comes nearest to the wanted variance
    // gives, for a deviation of 4, an ideal width of 8.06, widths 7 and 9 and a count of 1.5,
    // rounded to 2: the boxes are 7, 7 and 9.
    const qreal wanted
        = (12 * deviation * deviation - passes * lower * lower - 4 * passes * lower - 3 * passes)
        / (-4.0 * lower - 4);
    const int lowerCount = int(std::lround(wanted));
    std::array<int, 3> widths {};
    for (int i = 0; i < passes; ++i)
        widths[size_t(i)] = i < lowerCount ? lower : upper;
    return widths;
}

// One box blur of `half` pixels each side along lines of `length` values, `stride` apart within a
// line and `lineStride` between lines; values beyond the ends count as 0.
void boxBlur(std::vector<float> &values, std::vector<float> &scratch, int lines, int length, int stride,
    int lineStride, int half)
{
    // The divisor stays the full box width near the ends too, which is what makes the values
    // beyond them count as 0.
    const float scale = 1.0F / float(2 * half + 1);
    for (int line = 0; line < lines; ++line) {
        float *row = values.data() + qsizetype(line) * lineStride;
        float sum = 0;
        for (int i = 0; i <= std::min(half, length - 1); ++i)
            sum += row[qsizetype(i) * stride];
        // The sum slides along, gaining one value and losing one, so the cost does not grow with
        // the box. With half = 1, the values 0, 3, 6, 0 become 1, 3, 3, 2. Results go to scratch
        // first because the values leaving the box must still be the unblurred ones.
        for (int i = 0; i < length; ++i) {
            scratch[size_t(i)] = sum * scale;
            const int entering = i + half + 1;
            const int leaving = i - half;
            if (entering < length)
                sum += row[qsizetype(entering) * stride];
            if (leaving >= 0)
                sum -= row[qsizetype(leaving) * stride];
        }
        for (int i = 0; i < length; ++i)
            row[qsizetype(i) * stride] = scratch[size_t(i)];
    }
}

} // namespace

SoftShadow::SoftShadow(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick does not call updatePaintNode().
    setFlag(ItemHasContents);
}

void SoftShadow::_changed()
{
    _dirty = true;
    update();
}

void SoftShadow::setColor(const QColor &color)
{
    if (_color == color)
        return;
    _color = color;
    _changed();
    Q_EMIT colorChanged();
}

void SoftShadow::setRadius(qreal radius)
{
    if (qFuzzyCompare(_radius, radius))
        return;
    _radius = radius;
    _changed();
    Q_EMIT radiusChanged();
}

void SoftShadow::setBlur(qreal blur)
{
    if (qFuzzyCompare(_blur, blur))
        return;
    _blur = blur;
    _changed();
    Q_EMIT blurChanged();
}

void SoftShadow::setOffsetX(qreal offset)
{
    if (qFuzzyCompare(_offsetX, offset))
        return;
    _offsetX = offset;
    update();
    Q_EMIT offsetChanged();
}

void SoftShadow::setOffsetY(qreal offset)
{
    if (qFuzzyCompare(_offsetY, offset))
        return;
    _offsetY = offset;
    update();
    Q_EMIT offsetChanged();
}

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the image, which depends on the item's size but not its position.
    if (newGeometry.size() != oldGeometry.size())
        _changed();
}

// The image is larger than `size` by the spill on every side, so whoever places it has to shift it
// back by the same amount.
QImage SoftShadow::render(QSize size, qreal radius, qreal deviation, const QColor &color)
{
    const int pad = spill(deviation);
    const int width = size.width() + 2 * pad;
    const int height = size.height() + 2 * pad;
    QImage mask(width, height, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner block ends the painter before the mask's pixels are read.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(pad, pad, size.width(), size.height()), radius, radius);
    }

    std::vector<float> values(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // Rows are fetched one by one because QImage pads each to a multiple of 4 bytes, so the
        // mask is not always contiguous.
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x)
            values[size_t(y) * size_t(width) + size_t(x)] = float(line[x]);
    }
    if (deviation > 0) {
        std::vector<float> scratch(size_t(std::max(width, height)));
        for (const int box : boxWidths(deviation)) {
            const int half = (box - 1) / 2;
            // The first call blurs along rows, with neighbours 1 apart and lines `width` apart;
            // the second swaps these roles and blurs along columns. scratch fits the longer side,
            // so it serves both.
            boxBlur(values, scratch, height, width, 1, width, half);
            boxBlur(values, scratch, width, height, width, 1, half);
        }
    }

    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    // Includes the step from mask values of 0 to 255 to a fraction, so a full mask value under a
    // colour of alpha 0.5 gives a = 0.5.
    const float alpha = float(color.alphaF()) / 255.0F;
    const float red = float(color.redF());
    const float green = float(color.greenF());
    const float blue = float(color.blueF());
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = std::clamp(values[size_t(y) * size_t(width) + size_t(x)] * alpha, 0.0F, 1.0F);
            // The premultiplied format needs each channel already multiplied by the alpha: full
            // red at a = 0.5 is stored as 128, not 255.
            line[x] = qRgba(int(std::lround(red * a * 255)), int(std::lround(green * a * 255)),
                int(std::lround(blue * a * 255)), int(std::lround(a * 255)));
        }
    }
    return shadow;
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    // With nothing to show, the item has to delete its node itself before returning null. The next
    // visible update finds no node and renders a new image, whatever _dirty says.
    if (width() <= 0 || height() <= 0 || _color.alpha() == 0 || !window()) {
        delete node;
        return nullptr;
    }
    const qreal dpr = window()->effectiveDevicePixelRatio();
    // The image is made in device pixels to stay sharp: at a ratio of 2, an item of 100 × 50 is
    // rendered as a shape of 200 × 100 with twice the deviation.
    const qreal deviationPx = deviation(_blur) * dpr;
    const int pad = spill(deviationPx);
    const QSize shapePx(
        std::max(1, int(std::lround(width() * dpr))), std::max(1, int(std::lround(height() * dpr))));
    if (_dirty || !node) {
        // A new node for a new image: the old one takes its texture with it.
        delete node;
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        node->setTexture(
            window()->createTextureFromImage(render(shapePx, _radius * dpr, deviationPx, _color)));
        _dirty = false;
    }
    // The node's rectangle is in logical units, so the padding is scaled back: 24 pixels at a
    // ratio of 2 become 12, and with a vertical offset of 4 the top edge lies at -8. The padding
    // comes from the same deviation that render() received, which keeps the shape aligned with the
    // item.
    const qreal padLogical = pad / dpr;
    node->setRect(QRectF(
        _offsetX - padLogical, _offsetY - padLogical, width() + 2 * padLogical, height() + 2 * padLogical));
    return node;
}

} // namespace brizolet
