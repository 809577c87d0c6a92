/*
 * Starts, reads from and stops the helper processes of a test, and builds the environment for the
 * program under test. Both start functions tie the child to its parent through a Linux
 * parent-death signal and differ just in which signal it gets. startPrivateX builds on startChild
 * and readLine, and the display name it returns is meant for programEnvironment.
 */
#include "child_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace brizolet::test {

void startChild(QProcess &process, const QString &program, const QStringList &arguments)
{
    // Runs in the child before the program is loaded, and the setting survives the exec. Linux
    // sends the signal when the thread that started the child ends, so start children from a
    // thread that lives as long as they are needed.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(program, arguments);
}

void startChildAskedToEnd(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, arguments);
}

QString readLine(QProcess &process)
{
    // The ten seconds begin anew with each piece of output, so a line that arrives in parts may
    // take longer.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000))
            return {};
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
}

QString startPrivateX(QProcess &process, const QString &screen)
{
    // -displayfd names the display once the server accepts clients.
    startChild(process, u"Xvfb"_s,
        { u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, screen, u"-nolisten"_s, u"tcp"_s, u"-br"_s,
            u"-noreset"_s });
    const QString number = readLine(process);
    return number.isEmpty() ? QString() : u":"_s + number;
}

QProcessEnvironment programEnvironment(const QString &home, const QString &display, const QString &busAddress)
{
    for (const QString &folder : { u"config/Brizolet"_s, u"cache"_s, u"runtime"_s })
        QDir().mkpath(home + u'/' + folder);
    // The XDG rules want the runtime folder open to its owner alone (mode 0700).
    QFile::setPermissions(
        home + u"/runtime"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A scale factor or Wayland display inherited from the developer's desktop would change sizes
    // or point past the private X server.
    for (const QString &variable : { u"QT_SCALE_FACTOR"_s, u"QT_SCREEN_SCALE_FACTORS"_s,
             u"QT_ENABLE_HIGHDPI_SCALING"_s, u"WAYLAND_DISPLAY"_s })
        env.remove(variable);
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
    env.insert(u"DISPLAY"_s, display);
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress);
    env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
    env.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
    env.insert(u"XDG_RUNTIME_DIR"_s, home + u"/runtime"_s);
    if (env.contains(u"ASAN_OPTIONS"_s)) {
        QString options = env.value(u"ASAN_OPTIONS"_s);
        // Earlier settings go first, so that one detect_leaks value remains:
        // "strict_string_checks=1:detect_leaks=1:abort_on_error=1" becomes ":abort_on_error=1",
        // then ":abort_on_error=1:detect_leaks=0".
        options.replace(QRegularExpression(u"(^|:)(strict_string_checks|detect_leaks)=[^:]*"_s), QString());
        env.insert(u"ASAN_OPTIONS"_s, options + u":detect_leaks=0"_s);
    }
    return env;
}

} // namespace brizolet::test
