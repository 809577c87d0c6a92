/*
 * Pins the arithmetic behind the equalizer bars: bar widths and gaps for a given total width, the
 * level of a bar at a moment of the loop, and the rectangles the bars fill. The expected values
 * repeat the formulas here instead of asking the class for them, so a change of shape or motion
 * has to be made in both places. The functions under test are called without an object.
 */
#include "ui/equalizer_bars.h"

#include <QTest>

#include <cmath>
#include <numbers>

using brizolet::EqualizerBars;

class TestEqualizer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void geometry_data()
    {
        QTest::addColumn<int>("bars");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("barWidth");
        QTest::addColumn<qreal>("gap");
        QTest::addColumn<qreal>("radius");
        // Three bars: a fixed fraction of the width; gaps share the rest.
        QTest::newRow("3 bars in 18") << 3 << 18.0 << 4.0 << 3.0 << 2.0;
        // 14 / 4.5 is 3.11, so the two gaps share 14 − 9.33 = 4.67, or 2.33 each. The radius is
        // half the bar width, here 14 / 9, but stops at 2, as the row of twenty bars shows.
        QTest::newRow("3 bars in 14") << 3 << 14.0 << 14 / 4.5 << (14 - 3 * 14 / 4.5) / 2 << 14 / 9.0;
        // Twenty bars: w = W / (1.6 n − 0.6), so gaps are 0.6 w.
        QTest::newRow("20 bars in 213") << 20 << 213.0 << 213 / 31.4 << 0.6 * 213 / 31.4 << 2.0;
        // A single bar has no gap to divide by: the gap is 0 and the bar keeps its 18 / 4.5
        // instead of stretching to the right edge.
        QTest::newRow("one bar") << 1 << 18.0 << 4.0 << 0.0 << 2.0;
    }

    void geometry()
    {
        QFETCH(int, bars);
        QFETCH(qreal, width);
        QFETCH(qreal, barWidth);
        QFETCH(qreal, gap);
        QFETCH(qreal, radius);
        const auto g = EqualizerBars::geometry(bars, width);
        QCOMPARE(g.barWidth, barWidth);
        // An absolute difference, because the gap of one bar is 0, where a relative comparison is
        // of no use.
        QVERIFY(std::abs(g.gap - gap) < 1e-9);
        QCOMPARE(g.radius, radius);
        // The last bar ends exactly at the right edge.
        const auto rects = EqualizerBars::barRects(bars, width, 10, 0.25);
        QVERIFY(std::abs(rects.last().right() - (bars < 2 ? g.barWidth : width)) < 1e-9);
    }

    void levels_data()
    {
        QTest::addColumn<int>("bars");
        QTest::addColumn<int>("index");
        QTest::addColumn<qreal>("t");
        QTest::addColumn<qreal>("level");
        constexpr qreal tau = 2 * std::numbers::pi;
        // The middle of the swing: 0.3 + 0.7 · 0.5 = 0.65.
        QTest::newRow("3 bars, first, t 0") << 3 << 0 << 0.0 << 0.65;
        QTest::newRow("3 bars, first, t .25 (top)") << 3 << 0 << 0.25 << 1.0;
        QTest::newRow("3 bars, first, t .75 (floor)") << 3 << 0 << 0.75 << 0.3;
        QTest::newRow("3 bars, third, t .1")
            << 3 << 2 << 0.1 << 0.3 + 0.7 * (0.5 + 0.5 * std::sin(tau * (0.1 + 0.6)));
        // Two sines move each bar, at 1 to 3 and 2 to 4 whole cycles per loop; whole cycles bring
        // t = 1 back to t = 0. The cosine lowers the outer bars: e is about 0.585 for bar 0 and
        // 0.999 for bar 10. The weights 0.6 and 0.4 add up to 1, which keeps the level between
        // 0.12 and 1.
        const auto twenty = [tau](int i, qreal t) {
            const qreal e = 0.55 + 0.45 * std::cos(((i + 0.5) / 20 * 2 - 1) * std::numbers::pi / 2);
            const qreal s1 = std::sin(tau * ((i % 3 + 1) * t + 0.37 * i));
            const qreal s2 = std::sin(tau * (((5 * i) % 3 + 2) * t + 0.61 * i));
            return 0.12 + 0.88 * e * (0.6 * (0.5 + 0.5 * s1) + 0.4 * (0.5 + 0.5 * s2));
        };
        QTest::newRow("20 bars, first, t 0") << 20 << 0 << 0.0 << twenty(0, 0);
        QTest::newRow("20 bars, middle, t .3") << 20 << 10 << 0.3 << twenty(10, 0.3);
        QTest::newRow("20 bars, last, t .8") << 20 << 19 << 0.8 << twenty(19, 0.8);
        // Worked by hand: i = 1 at t = 0: e = .55 + .45 cos(−.85 · π/2), s1 = sin(τ .37), s2 = sin(τ .61).
        const qreal e1 = 0.55 + 0.45 * std::cos(-0.85 * std::numbers::pi / 2);
        QTest::newRow("20 bars, second, t 0") << 20 << 1 << 0.0
                                              << 0.12
                + 0.88 * e1
                    * (0.6 * (0.5 + 0.5 * std::sin(tau * 0.37)) + 0.4 * (0.5 + 0.5 * std::sin(tau * 0.61)));
    }

    void levels()
    {
        QFETCH(int, bars);
        QFETCH(int, index);
        QFETCH(qreal, t);
        QFETCH(qreal, level);
        QVERIFY(std::abs(EqualizerBars::level(index, bars, t) - level) < 1e-9);
    }

    void loopHasNoSeam()
    {
        for (int bars : { 3, 20 }) {
            for (int i = 0; i < bars; ++i)
                QVERIFY(std::abs(EqualizerBars::level(i, bars, 0) - EqualizerBars::level(i, bars, 1)) < 1e-9);
        }
    }

    void barsStandOnTheBottom()
    {
        for (const QRectF &bar : EqualizerBars::barRects(20, 213, 36, 0.42)) {
            QCOMPARE(bar.bottom(), 36.0);
            // The lowest level, 0.12, leaves 4.32 of the 36, so a bar does not vanish.
            QVERIFY(bar.height() >= 0.12 * 36 - 1e-9 && bar.height() <= 36 + 1e-9);
        }
    }
};

QTEST_GUILESS_MAIN(TestEqualizer)
#include "tst_equalizer.moc"
