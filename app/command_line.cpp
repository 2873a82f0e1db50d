// The panel's command line, the Qt way (QCommandLineParser).
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "firmware/image_digest.h"

#include <functional>
#include <vector>

#ifndef ZELVAR_VERSION
// Used when the build defines no version. It has to be a string literal, because version_line()
// joins it to the program's name at compile time.
#define ZELVAR_VERSION "0"
#endif

namespace app {

namespace {

const char* const kDescription =
    "Control panel for the zelvar HD master clock and sync generator.\n"
    "\n"
    "The unit reaches the computer as a MIDI device (its USB MIDI port). The panel\n"
    "uses the ALSA sequencer when /dev/snd/seq can be opened, else JACK (a JACK\n"
    "server or PipeWire's JACK). Open the device list at the top left of the window\n"
    "and pick \"zelvar HD\"; the status beside it says \"zelvar HD connected\" once\n"
    "the unit has answered.";

// epilog() looks for the exact text "Environment:\n" in here and inserts the ZELVAR_MIDI lines
// right after it. Were that heading reworded in one place alone, the search would give -1 and the
// lines would land at position 12 (-1 + 13), inside the firmware text.
const char* const kEpilog =
    "\n"
    "Firmware image:\n"
    "  The update writes only an image that a digest vouches for, or asks first. The\n"
    "  digest is the maker's SHA-256 of ZF0301.dat, published with the image: the\n"
    "  build's own (ZELVAR_FIRMWARE_SHA256), else a file beside the image named as\n"
    "  the image and .sha256 (ZF0301.dat.sha256, as sha256sum writes it:\n"
    "  \"<64 hex digits>  ZF0301.dat\"), else --firmware-sha256. An image whose SHA-256\n"
    "  differs is refused.\n"
    "\n"
    "Environment:\n"
    "  JACK_DEFAULT_SERVER=NAME   JACK server to use when --server is not given.\n"
    "\n"
    "See zelvar-panel(1).\n";

// Reads an option's value into the options; returns an error message, empty when
// the value is good.
using Apply = std::function<QString(const QString& value, Options& options)>;

// Sets backend only when the name is found, so an unknown name leaves the earlier choice as it
// was. Both --backend and ZELVAR_MIDI go through here; the caller decides whether a miss is an
// error or a warning.
bool backend_from(const QString& name, const midi::Backend*& backend) {
    const midi::Backend* found = midi::find_backend(name.toStdString());
    if (!found) return false;
    backend = found;
    return true;
}

QString backend_names(const char* separator) { return QString::fromStdString(midi::backend_names(separator)); }

// "MIDI system: alsa (the ALSA sequencer) or jack (a JACK server, also PipeWire's). ..."
QString backend_help() {
    QStringList rows;
    // The rows come from the back ends' table, so a new entry there shows up in the help without a
    // change here.
    for (const midi::Backend& b : midi::backends())
        rows << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(b.name), QString::fromUtf8(b.description));
    return QStringLiteral("MIDI system: %1. Wins over ZELVAR_MIDI; without either, the first of %2 that can "
                          "be used. --server alone means %3.")
        .arg(rows.join(QStringLiteral(" or ")), backend_names(", "), QString::fromUtf8(midi::server_backend().name));
}

// The epilog with the environment's lines, the back ends' names from their table.
QString epilog() {
    QString text = QString::fromUtf8(kEpilog);
    // The padding lines the text up with the JACK_DEFAULT_SERVER line, whose description starts
    // after 29 characters. With alsa|jack the left part has 23 characters, is filled up to 28, and
    // the leading space of the next literal makes 29; the continuation line is indented by the
    // same 29.
    const QString midi_line = QStringLiteral("  ZELVAR_MIDI=%1").arg(backend_names("|")).leftJustified(28) +
                              QStringLiteral(" MIDI system to use when neither --backend\n") +
                              QString(29, QLatin1Char(' ')) + QStringLiteral("nor --server is given.\n");
    const QString environment = QStringLiteral("Environment:\n");
    return text.insert(text.indexOf(environment) + environment.size(), midi_line);
}

QString usage_error(const QString& message, const QString& help) {
    // Both texts go into one arg() call, which fills the places in a single pass. With chained
    // calls, a "%2" typed by the user and quoted in the message would be taken for the place of
    // the help text.
    return QStringLiteral("zelvar-panel: %1\n\n%2").arg(message, help);
}

// The options Qt's window system takes out of the command line (Qt 6: the GUI, the
// widgets, the X11 platform, the QML debugger), with their values. They are known here
// so that the command line is read whole before Qt starts, and left in it for Qt.
const char* const kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowicon", "icon", "qwindowtitle", "title", "session", "style", "stylesheet", "display",
    "name", "visual", "qmljsdebugger",
};
// These take no value, and the split between the two lists matters: were "platform" listed here,
// "-platform offscreen" would leave "offscreen" as a positional argument, and parse_command_line()
// would refuse the start.
const char* const kQtFlags[] = {"reverse", "testability", "widgetcount", "nograb", "dograb"};

void add_qt_options(QCommandLineParser& parser) {
    for (const char* name : kQtOptionsWithValue) {
        // The non-empty value name is what makes the parser expect a value after the option; the
        // text itself is not shown, as the option is hidden from the help.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

}  // namespace

// main() takes the version as what follows the first space, so the program's name in front must
// stay free of spaces.
QString version_line() { return QStringLiteral("zelvar-panel " ZELVAR_VERSION); }

// Neither prints nor exits: the outcome is all in the returned CommandLine. Syntax is checked
// first, then --help and --version are answered, then ZELVAR_MIDI and the options' values are
// read, and last --server is checked against the back end. A refusal gives exit code 2, help and
// version give 0.
CommandLine parse_command_line(const QStringList& arguments, const char* midi_variable) {
    CommandLine result;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    // "-platform" reads as one unknown option, not as -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's version and exits."));
    parser.addOption(help);
    parser.addOption(version);

    // The program's own options, each with what it does to the options.
    const std::vector<std::pair<QCommandLineOption, Apply>> options = {
        {QCommandLineOption(QStringLiteral("backend"),
                            backend_help(), backend_names("|")),
         [](const QString& value, Options& o) {
             // An empty string tells the loop below that the value was accepted; any other text
             // becomes the refusal's message.
             return backend_from(value, o.backend)
                        ? QString()
                        : QStringLiteral("--backend must be %1, not '%2'").arg(backend_names(" or "), value);
         }},
        {QCommandLineOption(QStringLiteral("server"),
                            QStringLiteral("JACK server to use (as jackd -n NAME). Wins over JACK_DEFAULT_SERVER."),
                            QStringLiteral("NAME")),
         [](const QString& value, Options& o) {
             // "--server=" arrives here as an empty value. An empty jack_server means the default
             // server, so letting it through would quietly ignore what was asked.
             if (value.isEmpty()) return QStringLiteral("--server wants a JACK server name");
             o.jack_server = value;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("new-instance"),
                            QStringLiteral("Opens a window of its own even when a panel already runs in this "
                                           "session (a second start otherwise raises that panel's window).")),
         [](const QString&, Options& o) {
             o.new_instance = true;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("device"),
                            QStringLiteral("Connects at start to this unit, and again whenever it is plugged in: "
                                           "its MIDI device's name or port, or # and its serial number (#0712). "
                                           "Without it, the unit last connected to."),
                            QStringLiteral("NAME|#SERIAL")),
         [](const QString& value, Options& o) {
             if (value.trimmed().isEmpty()) return QStringLiteral("--device wants a device name or #SERIAL");
             // A leading # always means a serial number, never a device name. For "#0712" the
             // digits "0712" are read in base 10 as 712, which passes; "#" alone, "#-5" and a
             // number too large for an int are refused.
             if (value.startsWith(QLatin1Char('#'))) {
                 bool ok = false;
                 const int serial = value.mid(1).toInt(&ok, 10);
                 if (!ok || serial < 0 || value.size() < 2)
                     return QStringLiteral("--device #SERIAL wants the unit's serial number in digits, not '%1'")
                         .arg(value);
             }
             // The number was parsed only as a check. What is kept is the text as typed, with its
             // # and leading zeros, and for a name with any spaces around it.
             o.device = value;
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("firmware-image"),
                            QStringLiteral("Firmware image for the update, instead of the installed ZF0301.dat."),
                            QStringLiteral("FILE")),
         [](const QString& value, Options& o) {
             if (value.isEmpty()) return QStringLiteral("--firmware-image wants a file name");
             // Made absolute against the working directory of the start, so a later change of
             // directory does not matter: "../ZF0301.dat" given in /opt/fw becomes
             // /opt/ZF0301.dat. Whether the file exists is not checked here.
             o.firmware_image = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
             return QString();
         }},
        {QCommandLineOption(QStringLiteral("firmware-sha256"),
                            QStringLiteral("The maker's SHA-256 digest of the firmware image (64 hex digits): the "
                                           "update writes the image only when it matches."),
                            QStringLiteral("HEX")),
         [](const QString& value, Options& o) {
             const std::optional<std::string> digest = firmware::parse_sha256_hex(value);
             if (!digest)
                 return QStringLiteral("--firmware-sha256 must be a SHA-256 digest: 64 hex digits, not '%1'")
                     .arg(value);
             o.firmware_sha256 = QString::fromStdString(*digest);
             return QString();
         }},
    };
    // Every option has to be registered before helpText() and parse() below; the order of the
    // table is also the order in the help.
    for (const auto& [option, apply] : options) parser.addOption(option);
    add_qt_options(parser);

    // Qt's first line names whichever program holds the application object (or none).
    const QString help_text = QStringLiteral("Usage: zelvar-panel [options]\n") +
                              parser.helpText().section(QLatin1Char('\n'), 1) + epilog();
    // Replaces whatever err held, so a warning about ZELVAR_MIDI is dropped when an option is
    // refused afterwards. The options may be partly filled by then, but with run false they are
    // not used.
    auto refuse = [&](const QString& message) {
        result.run = false;
        result.exit_code = 2;
        result.err = usage_error(message, help_text);
        return result;
    };

    // parse() only reports an error, where process() would print and exit by itself.
    if (!parser.parse(arguments)) return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    // Comes after the syntax check but before the values are looked at: "--help --bogus" is
    // refused, while "--help --backend bogus" shows the help. With both --help and --version, the
    // help wins.
    if (parser.isSet(help)) {
        result.run = false;
        result.out = help_text;
        return result;
    }
    if (parser.isSet(version)) {
        result.run = false;
        result.out = version_line() + QLatin1Char('\n');
        return result;
    }

    // The variable first, so that the option wins.
    const QString variable = QString::fromLocal8Bit(midi_variable);
    // With --backend or --server given, the variable is not even looked at, so a bad value in it
    // goes unmentioned. Otherwise a bad value is only a warning: backend stays null, run stays
    // true, and main() prints err and goes on. An unset variable reads as an empty string here.
    if (!variable.isEmpty() && !parser.isSet(QStringLiteral("backend")) &&
        !parser.isSet(QStringLiteral("server")) && !backend_from(variable, result.options.backend))
        result.err = QStringLiteral("zelvar-panel: ZELVAR_MIDI must be %1, not '%2': "
                                    "choosing the MIDI system by itself\n")
                         .arg(backend_names(" or "), variable);
    // Runs in the table's order, not the command line's, so of several bad values the first in the
    // table is reported. For an option given more than once, value() returns the last one.
    for (const auto& [option, apply] : options)
        if (parser.isSet(option))
            if (const QString error = apply(parser.value(option), result.options); !error.isEmpty())
                return refuse(error);
    // A server named is a server of the back end that takes one; one that takes none is refused.
    if (parser.isSet(QStringLiteral("server"))) {
        // Without --backend this also settles a choice that would otherwise stay null. In the
        // other branch backend cannot be null, since the loop above has already refused a
        // --backend it could not find.
        if (!parser.isSet(QStringLiteral("backend"))) result.options.backend = &midi::server_backend();
        else if (!result.options.backend->takes_server)
            return refuse(
                QStringLiteral("--backend %1 takes no --server").arg(QString::fromUtf8(result.options.backend->name)));
    }
    return result;
}

}  // namespace app
