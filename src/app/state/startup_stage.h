#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class QTimer;

namespace brizolet {

/// Whether the parts of the screens that the window's first frame does not show (the other tab,
/// the full player) wait until that frame is out, and with them whatever else start-up holds back
/// (buildHiddenChanged). The app makes them wait; wherever nobody asks for it (tests, tools)
/// everything is built at once.
class StartupStage : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Startup)
    QML_SINGLETON
    Q_PROPERTY(bool buildHidden READ buildHidden NOTIFY buildHiddenChanged)
    Q_PROPERTY(bool firstFrameWasShown READ firstFrameWasShown NOTIFY firstFrameShown)

public:
    // No default constructor: QML then takes its instance from create().
    explicit StartupStage(QObject *parent)
        : QObject(parent)
    { }

    /// Filled by start-up before the first QML lookup; not owned. Without it QML gets a stage of
    /// its own that builds everything at once.
    static inline StartupStage *instance = nullptr;
    static StartupStage *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] bool buildHidden() const { return _buildHidden; }
    /// Whether firstFrameShown has been emitted.
    [[nodiscard]] bool firstFrameWasShown() const { return _firstFrameShown; }

    /// Holds the hidden parts back until the window has shown its first frame, or for at most
    /// `limitMs` for a window that never draws (kept minimised by the desktop). The limit goes
    /// with the first frame, so nothing wakes the idle app later.
    Q_INVOKABLE void waitForFirstFrame(QQuickWindow *window, int limitMs = 3000);

Q_SIGNALS:
    void buildHiddenChanged();
    /// Once, when the first frame is out (or the limit has passed): the moment for everything
    /// start-up held back besides the hidden parts.
    void firstFrameShown();

private:
    void _release();

    bool _buildHidden = true;
    bool _firstFrameShown = false;
    QTimer *_limit = nullptr;
};

} // namespace brizolet
