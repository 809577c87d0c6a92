#include "child_process.h"

#include <csignal>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace brizolet::test {

void startChild(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start(program, arguments);
}

QString readLine(QProcess &process)
{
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

} // namespace brizolet::test
