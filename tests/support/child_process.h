#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace brizolet::test {

/// Starts a helper process (X server, bus, the program under test) that ends with the test even
/// when the test is killed.
void startChild(QProcess &process, const QString &program, const QStringList &arguments);

/// The next line the process writes, trimmed; empty when none comes within ten seconds.
[[nodiscard]] QString readLine(QProcess &process);

/// Asks the process to end, then kills it when it does not.
void stop(QProcess &process);

/// Starts a private X server (Xvfb) with one screen of `screen` ("WxHxDepth") in `process`; its
/// display name (":N"), or empty when it did not start.
[[nodiscard]] QString startPrivateX(QProcess &process, const QString &screen);

} // namespace brizolet::test
