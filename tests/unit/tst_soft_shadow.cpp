#include "ui/soft_shadow.h"

#include <QTest>

using brizolet::SoftShadow;

class TestSoftShadow : public QObject {
    Q_OBJECT

    static int alphaAt(const QImage &image, int x, int y) { return qAlpha(image.pixel(x, y)); }

private Q_SLOTS:
    void blurredShapeFadesOutwards()
    {
        const qreal deviation = SoftShadow::deviation(10);
        const int pad = SoftShadow::spill(deviation);
        const QImage image = SoftShadow::render(QSize(60, 40), 8, deviation, QColor(0, 0, 0, 128));
        QCOMPARE(image.size(), QSize(60 + 2 * pad, 40 + 2 * pad));

        // Deep inside the shape: the colour's own strength; at the image's edge: nothing left.
        QVERIFY(qAbs(alphaAt(image, pad + 30, pad + 20) - 128) <= 1);
        QCOMPARE(alphaAt(image, 0, pad + 20), 0);
        QCOMPARE(alphaAt(image, pad + 30, 0), 0);
        // About half at the shape's edge, falling steadily beyond it.
        QVERIFY(qAbs(alphaAt(image, pad, pad + 20) - 64) <= 8);
        for (int x = pad; x > 0; --x)
            QVERIFY2(alphaAt(image, x - 1, pad + 20) <= alphaAt(image, x, pad + 20),
                qPrintable(QString::number(x)));
        // The same on both sides.
        QCOMPARE(alphaAt(image, pad - 3, pad + 20), alphaAt(image, pad + 60 + 2, pad + 20));
        // Premultiplied colour.
        const QRgb centre = image.pixel(pad + 30, pad + 20);
        QCOMPARE(qRed(centre), 0);
    }

    void colourAndCorners()
    {
        // No blur: the crisp rounded shape in the given colour, its corners cut.
        const QImage image = SoftShadow::render(QSize(20, 20), 10, 0, QColor(255, 0, 0));
        QCOMPARE(image.size(), QSize(20, 20));
        QCOMPARE(image.pixel(10, 10), qRgba(255, 0, 0, 255));
        QCOMPARE(alphaAt(image, 0, 0), 0);
        QCOMPARE(alphaAt(image, 10, 0) > 128, true);
    }
};

QTEST_GUILESS_MAIN(TestSoftShadow)
#include "tst_soft_shadow.moc"
