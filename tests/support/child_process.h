#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace brizolet::test {

/// Starts a helper process (X server, bus, the program under test) that ends with the test even
/// when the test is killed.
void startChild(QProcess &process, const QString &program, const QStringList &arguments);

/// As startChild, but the process is asked to end (SIGTERM) when the test ends, so that it can
/// end what it started in turn.
void startChildAskedToEnd(QProcess &process, const QString &program, const QStringList &arguments);

/// The next line the process writes, trimmed; empty when none comes within ten seconds.
[[nodiscard]] QString readLine(QProcess &process);

/// Asks the process to end, then kills it when it does not.
void stop(QProcess &process);

/// Starts a private X server (Xvfb) with one screen of `screen` ("WxHxDepth") in `process`; its
/// display name (":N"), or empty when it did not start.
[[nodiscard]] QString startPrivateX(QProcess &process, const QString &screen);

/// The environment the program under test runs in: the X server at `display`, the session bus at
/// `busAddress`, its settings, cache and runtime folders under `home` (created here), the software
/// renderer at a scale of one. Under AddressSanitizer its leaks go unchecked: the program is ended
/// from outside. The web addresses stay the caller's.
[[nodiscard]] QProcessEnvironment programEnvironment(
    const QString &home, const QString &display, const QString &busAddress);

} // namespace brizolet::test
