/*
 * Turns the arguments into an action, a text and an exit code, without printing or exiting itself.
 * The parser is told of Qt's own options so that it accepts them, and their values are then
 * ignored. When parsing fails, the arguments are searched again to name the culprit as the user
 * typed it.
 */
#include "command_line.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace brizolet::host {

namespace {

const QString programName = u"brizolet"_s;

QString helpText()
{
    return u"Χρήση: brizolet [επιλογές]\n"
           "Μπουλάκι: ελληνικοί ραδιοφωνικοί σταθμοί από το διαδίκτυο.\n"
           "\n"
           "Επιλογές:\n"
           "  -h, --help      Δείχνει αυτή τη βοήθεια και τελειώνει.\n"
           "  -v, --version   Δείχνει την έκδοση του προγράμματος και τελειώνει.\n"
           "\n"
           "Όταν το πρόγραμμα ήδη τρέχει, ένα δεύτερο ξεκίνημα φέρνει μπροστά το ανοιχτό παράθυρο.\n"_s;
}

// "--name=value" → "name".
QString bareName(const QString &argument)
{
    // Cuts at the first equals sign, so a value may hold more of them: "--title=a=b" gives
    // "title".
    QString name = argument.section(u'=', 0, 0);
    while (name.startsWith(u'-'))
        name.remove(0, 1);
    return name;
}

CommandLine failure(const QString &reason)
{
    return { CommandLine::Action::error,
        programName + u": "_s + reason + u"\nΔείτε «brizolet --help» για τις επιλογές.\n"_s, 2 };
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, const QString &version)
{
    QCommandLineParser parser;
    // Qt's own options are written with one dash, like -platform.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // With single dashes read as long options, "-hv" is one unknown option named "hv", not -h and
    // -v together.
    const QCommandLineOption help(QStringList { u"h"_s, u"help"_s });
    const QCommandLineOption showVersion(QStringList { u"v"_s, u"version"_s });
    parser.addOption(help);
    parser.addOption(showVersion);
    // Options every Qt program with windows takes; Qt reads them when the application starts.
    for (const QString &name : { u"platform"_s, u"platformpluginpath"_s, u"platformtheme"_s, u"plugin"_s,
             u"qwindowgeometry"_s, u"geometry"_s, u"qwindowtitle"_s, u"title"_s, u"qwindowicon"_s, u"icon"_s,
             u"display"_s, u"name"_s, u"session"_s }) {
        // The value name makes the option take a value. Without it, the "xcb" in "-platform xcb"
        // would count as a positional argument and be refused below.
        QCommandLineOption option(name, QString(), u"value"_s);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // The options that take no value, used again below to explain a failed parse. The first four
    // are registered already, so mid(4) adds just the rest; a new entry belongs at the end.
    const QStringList flags { u"h"_s, u"help"_s, u"v"_s, u"version"_s, u"reverse"_s, u"nograb"_s, u"dograb"_s,
        u"sync"_s };
    for (const QString &name : flags.mid(4)) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // Unlike process(), parse() reports failure by its result and leaves the message and the exit
    // to the caller.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            // The name as it was written, with its dashes.
            QString written = name;
            // The parser gives unknown names without dashes or value: for "--foo=1" it reports
            // "foo", and this search finds the argument again and yields "--foo". The program's
            // name is skipped.
            for (const QString &argument : arguments.mid(1)) {
                if (argument.startsWith(u'-') && bareName(argument) == name) {
                    written = argument.section(u'=', 0, 0);
                    break;
                }
            }
            return failure(u"άγνωστη επιλογή «%1»"_s.arg(written));
        }
        // Otherwise a value is missing (only the last argument can lack one) or was given to an
        // option that takes none.
        for (const QString &argument : arguments.mid(1)) {
            // "--help=1" ends here: the name is known, so it was not reported as unknown, but it
            // takes no value.
            if (argument.startsWith(u'-') && argument.contains(u'=') && flags.contains(bareName(argument)))
                return failure(u"η επιλογή «%1» δεν παίρνει τιμή"_s.arg(argument.section(u'=', 0, 0)));
        }
        return failure(u"λείπει η τιμή της επιλογής «%1»"_s.arg(arguments.last()));
    }
    // A failed parse has already returned, so "--help --foo" is an error. Help comes before
    // version, and both come before the check for stray arguments, so "--help file" still shows
    // the help.
    if (parser.isSet(help))
        return { CommandLine::Action::help, helpText(), 0 };
    if (parser.isSet(showVersion))
        return { CommandLine::Action::version, programName + u' ' + version + u'\n', 0 };
    if (!parser.positionalArguments().isEmpty())
        return failure(
            u"το πρόγραμμα δεν δέχεται ορίσματα: «%1»"_s.arg(parser.positionalArguments().first()));
    return {};
}

CommandLine readCommandLine(int argc, char *argv[], const QString &version)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return readCommandLine(arguments, version);
}

} // namespace brizolet::host
