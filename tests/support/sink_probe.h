#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>

#include <gst/gst.h>

namespace brizolet::test {

/// A null audio sink that renders in real time and records, for each buffer, when it was
/// rendered and its loudest 16-bit sample.
class SinkProbe {
public:
    struct Rendered {
        qint64 atMs;
        int peak;
    };

    /// The clock of `now` and of the rendered times starts here.
    SinkProbe() { _clock.start(); }

    /// The sink bin to hand to the player.
    GstElement *make();

    [[nodiscard]] QList<Rendered> rendered() const;
    [[nodiscard]] QList<int> peaks() const;
    [[nodiscard]] qint64 now() const { return _clock.elapsed(); }

private:
    static void onHandoff(GstElement *, GstBuffer *buffer, GstPad *, gpointer data);

    mutable QMutex _mutex;
    QList<Rendered> _rendered;
    QElapsedTimer _clock;
};

} // namespace brizolet::test
