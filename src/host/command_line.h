#pragma once

#include <QString>
#include <QStringList>

namespace brizolet::host {

/// What the command line asks for. The program reads only --help and --version; Qt's own options
/// for graphical programs (-platform, -display, -reverse, …) are left to Qt.
struct CommandLine {
    enum class Action { run, help, version, error };

    Action action = Action::run;
    /// For help and version: the text for standard output. For error: the message for standard
    /// error, in Greek, ending with a line break.
    QString text;
    /// The exit code when the program does not run: 0 for help and version, 2 for an error.
    int exitCode = 0;
};

/// Reads the arguments, the program's name first, before any application object exists: --help
/// and --version need no window system.
[[nodiscard]] CommandLine readCommandLine(const QStringList &arguments, const QString &version);

/// readCommandLine() over main()'s arguments.
[[nodiscard]] CommandLine readCommandLine(int argc, char *argv[], const QString &version);

} // namespace brizolet::host
