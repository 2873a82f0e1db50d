/*
 * Turns the argument list into a CommandLine: either options for a command to run, or text to
 * print and an exit code. One table holds what each command accepts and its help, so that parsing
 * and help draw on the same entry. The parser first walks all arguments, checking each option's
 * value on the way, and only then checks the whole against the command's entry, since options may
 * stand before the command. The first fault met ends the parse with a message. The MIDI back end
 * comes from the environment variable, then from --backend or --server, which win over it.
 */
#include "ctl/options.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include "firmware/image_digest.h"

#ifndef ZELVAR_VERSION
// Stands in when the build defines no version. A definition must be a string literal with its
// quotes, because version_line() joins it to the literal before it.
#define ZELVAR_VERSION "0"
#endif

namespace ctl {

namespace {

// The whole help but for the back ends' options: help_text() puts those in place of @BACKENDS@.
// That mark has no line end of its own, so the text put there must end with one. Descriptions
// start after 27 characters, a width that backend_options_help() has to match.
const char* const kHelp =
    "Usage: zelvar-ctl [options] COMMAND [ARGUMENTS]\n"
    "Sees and changes a zelvar HD master clock and sync generator from a shell.\n"
    "\n"
    "Commands:\n"
    "  list [--json]            the MIDI devices (index and name); those that answer\n"
    "                           as a zelvar HD with their serial and firmware\n"
    "  keys [--json]            every setting's key with its values\n"
    "  status [--json] [--state FILE]\n"
    "                           the unit's identity and whole set-up, and its lock as\n"
    "                           a running monitor --state last heard it\n"
    "  set KEY VALUE...         changes settings, then checks them in the unit's status\n"
    "  recall N                 recalls user profile N (1-4)\n"
    "  save [--name NAME]       stores the settings (and a new name) in the current profile\n"
    "  backup FILE|-            writes the unit's set-up to FILE (-: standard output);\n"
    "                           changes nothing\n"
    "  restore FILE|NAME|- [--dry-run [--exit-code]] [--names] [--force]\n"
    "                           puts a set-up file back on the unit (NAME: one saved in\n"
    "                           ~/.local/share/zelvar-panel/setups/): shows what differs,\n"
    "                           writes only that, and reads everything back\n"
    "  locate HH:MM:SS[:FF] [--rate RATE]\n"
    "                           locates the time code generator at its frame rate (or\n"
    "                           RATE: 24 25 29.97df 30 23.98 29.97)\n"
    "  play                     starts the time code generator\n"
    "  stop                     stops it\n"
    "  jam                      locates the generator to the next second of the system\n"
    "                           time and plays it then\n"
    "  monitor [--json] [--no-timecode] [--interval S] [--state FILE] [--exit-on-loss]\n"
    "                           stays connected and prints each event with its time:\n"
    "                           the unit's changes, its lock events and (every S\n"
    "                           seconds, 1) its time code, until Ctrl+C\n"
    "  update-firmware [--image FILE] [--sha256 HEX] [--unverified] [--yes]\n"
    "                           the firmware update of the panel, after a question;\n"
    "                           only an image that a digest vouches for (see below)\n"
    "  help [COMMAND]           this help, or the command's (as COMMAND --help)\n"
    "\n"
    "Options:\n"
    "  --device NAME|INDEX|#SERIAL\n"
    "                           the unit: its name, its index in the list or its serial\n"
    "                           number (#0712); by default the only zelvar HD listed\n"
    "@BACKENDS@"
    "  --timeout SECONDS        how long to wait for each answer of the unit (5)\n"
    "  --json                   list, keys, status: one JSON document; monitor: one\n"
    "                           object a line\n"
    "  --name NAME              save: the profile's new name (12 Latin-1 characters)\n"
    "  --dry-run                restore: shows what differs and stops\n"
    "  --exit-code              restore --dry-run: exit code 1 when something differs\n"
    "  --names                  restore: writes the profile names too (each profile\n"
    "                           whose name differs is recalled and stored)\n"
    "  --force                  restore: a file of another model or major firmware too\n"
    "  --no-timecode            monitor: no time code events\n"
    "  --interval S             monitor: seconds between two time code events (1)\n"
    "  --state FILE             monitor: keeps the last lock state heard in FILE;\n"
    "                           status: reads it (by default\n"
    "                           $XDG_RUNTIME_DIR/zelvar-monitor.json)\n"
    "  --exit-on-loss           monitor: exit code 1 at a lock loss or the unit's loss\n"
    "  --rate RATE              locate: this frame rate, not the generator's\n"
    "  --image FILE             update-firmware: this image, not the installed ZF0301.dat\n"
    "  --sha256 HEX             update-firmware: the maker's SHA-256 digest of the image\n"
    "                           (64 hex digits); the image is written only when it matches\n"
    "  --unverified             update-firmware: writes an image that no digest vouches\n"
    "                           for (after the question, unless --yes)\n"
    "  --yes                    update-firmware: no question first\n"
    "  -q, --quiet              prints only what was asked for (the status, the list,\n"
    "                           the set-up) and the faults\n"
    "  -h, --help               shows this help (after a command: the command's) and exits\n"
    "  -v, --version            shows the program's version and exits\n"
    "\n"
    "Verifying the image:\n"
    "  The maker publishes the SHA-256 digest of ZF0301.dat with the image. The digest\n"
    "  is the build's own, else a file beside the image named as the image and .sha256\n"
    "  (ZF0301.dat.sha256, as sha256sum writes it: \"<64 hex digits>  ZF0301.dat\"),\n"
    "  else --sha256. An image whose SHA-256 differs is refused; one with no digest\n"
    "  is refused (exit code 2) unless --unverified is given.\n"
    "\n"
    "Exit codes:\n"
    "  0 done; 1 the unit did not do what was asked; 2 a wrong command line or a bad\n"
    "  file; 3 no unit found, or no MIDI system; 4 the unit went away during the command;\n"
    "  130 ended by Ctrl+C (SIGINT) or SIGTERM, between two messages to the unit.\n"
    "\n"
    "See zelvar-ctl(1).\n";

// What each command takes: how many words (-1: pairs, at least one; -2: none or one)
// and which of the commands' own options; its usage and what it does, for its help.
struct CommandShape {
    // The -2 passes both branches of the parser's count check unseen; help, its one user, is
    // answered before that check and counts its words itself.
    int words;
    // Only options that belong to particular commands stand here. Common ones such as --device or
    // --timeout are never compared with this list, so every command accepts them.
    QStringList options;
    // Follows "Usage: zelvar-ctl [options] " in command_help(), so it starts with the command's
    // own name.
    const char* usage;
    // Ends with a line end; command_help() adds another, which makes the blank line before its
    // closing words.
    const char* help;
};

// The table is built at the first call and the same one is handed out afterwards. The parser
// relies on that: it compares an iterator from one call with the constEnd() of another. A new
// command needs an entry here, or it is refused as unknown.
const QMap<QString, CommandShape>& commands() {
    static const QMap<QString, CommandShape> map = {
        {QStringLiteral("list"),
         {0, {QStringLiteral("--json")}, "list [--json]",
          "Lists the MIDI devices (index and name); each is asked who it is, and those that\n"
          "answer as a zelvar HD show their serial number and firmware. With --json one JSON\n"
          "array of objects: index, name, and unit (null, or serial and firmware).\n"}},
        {QStringLiteral("keys"),
         {0, {QStringLiteral("--json")}, "keys [--json]",
          "Lists every setting's key with its values. With --json one JSON object: each key\n"
          "with the list of its values.\n"}},
        {QStringLiteral("status"),
         {0, {QStringLiteral("--json"), QStringLiteral("--state")}, "status [--json] [--state FILE]",
          "Shows the unit's identity and whole set-up, and its lock as a running\n"
          "`monitor --state` last heard it (from FILE, by default\n"
          "$XDG_RUNTIME_DIR/zelvar-monitor.json), else \"unknown\". With --json one JSON object\n"
          "with every key always there (null when not known); see zelvar-ctl(1).\n"}},
        {QStringLiteral("set"),
         {-1, {}, "set KEY VALUE...",
          "Changes settings (an audio reference first), then checks them in the unit's\n"
          "status: exit code 1 with a line for each value the unit does not report.\n"}},
        {QStringLiteral("recall"), {1, {}, "recall N", "Recalls user profile N (1-4).\n"}},
        {QStringLiteral("save"),
         {0, {QStringLiteral("--name")}, "save [--name NAME]",
          "Stores the settings in the current profile, under NAME when given (at most 12\n"
          "printable Latin-1 characters).\n"}},
        {QStringLiteral("backup"),
         {1, {}, "backup FILE|-",
          "Writes the unit's set-up to FILE (- : standard output); changes nothing. The\n"
          "setups folder is made when FILE is in it.\n"}},
        {QStringLiteral("restore"),
         {1, {QStringLiteral("--dry-run"), QStringLiteral("--exit-code"), QStringLiteral("--names"),
              QStringLiteral("--force")},
          "restore FILE|NAME|- [--dry-run [--exit-code]] [--names] [--force]",
          "Puts a set-up file back on the unit (NAME: one saved in\n"
          "~/.local/share/zelvar-panel/setups/; - : standard input): shows what differs,\n"
          "writes only that, and reads everything back.\n"
          "  --dry-run     shows what differs and stops\n"
          "  --exit-code   with --dry-run: exit code 1 when something differs, else 0\n"
          "  --names       writes the profile names too\n"
          "  --force       a file of another model or major firmware too\n"}},
        {QStringLiteral("locate"),
         {1, {QStringLiteral("--rate")}, "locate HH:MM:SS[:FF] [--rate RATE]",
          "Locates the time code generator (to frame FF, else 0) and waits for its time code\n"
          "to show the time. The generator keeps its frame rate: the one its running time\n"
          "code shows, else the one of the unit's HD standard; --rate names another (24, 25,\n"
          "29.97df, 30, 23.98, 29.97).\n"}},
        {QStringLiteral("play"), {0, {}, "play", "Starts the time code generator and waits for it to run.\n"}},
        {QStringLiteral("stop"), {0, {}, "stop", "Stops the time code generator and waits for it to stop.\n"}},
        {QStringLiteral("jam"),
         {0, {}, "jam",
          "Locates the generator to the next second of the system time and plays it then.\n"}},
        {QStringLiteral("monitor"),
         {0,
          {QStringLiteral("--json"), QStringLiteral("--no-timecode"), QStringLiteral("--interval"),
           QStringLiteral("--state"), QStringLiteral("--exit-on-loss")},
          "monitor [--json] [--no-timecode] [--interval S] [--state FILE] [--exit-on-loss]",
          "Stays connected and prints each event, a line each with its time (ISO 8601): the\n"
          "unit's changes, its lock events and its time code, until Ctrl+C (exit code 130)\n"
          "or until the unit goes (4).\n"
          "  --json          one JSON object a line, typed by \"event\"\n"
          "  --no-timecode   no time code events\n"
          "  --interval S    seconds between two time code events (1)\n"
          "  --state FILE    keeps the last lock state heard in FILE, for status\n"
          "  --exit-on-loss  exit code 1 at a lock loss or when the unit goes\n"}},
        {QStringLiteral("update-firmware"),
         {0,
          {QStringLiteral("--image"), QStringLiteral("--sha256"), QStringLiteral("--unverified"),
           QStringLiteral("--yes")},
          "update-firmware [--image FILE] [--sha256 HEX] [--unverified] [--yes]",
          "The firmware update to 3.01, after a question; only an image that a digest\n"
          "vouches for (see zelvar-ctl --help).\n"}},
        {QStringLiteral("help"), {-2, {}, "help [COMMAND]", "Shows the help, or a command's.\n"}},
    };
    return map;
}

// Sets the back end only when the name is known. On an unknown name it leaves the old choice in
// place and returns false, so the caller decides whether that is a fault: it is for --backend,
// while the environment variable is then passed over.
bool backend_from(const QString& name, const midi::Backend*& backend) {
    const midi::Backend* found = midi::find_backend(name.toStdString());
    if (!found) return false;
    backend = found;
    return true;
}

// The separator suits the place: "|" in the help's usage line, " or " in the message that refuses
// a wrong --backend.
QString backend_names(const char* separator) { return QString::fromStdString(midi::backend_names(separator)); }

// The help's lines for --backend and --server, from the back ends' table.
QString backend_options_help() {
    // The same 27 characters that stand before the descriptions in kHelp, so the inserted lines
    // keep the column.
    const QString indent(27, QLatin1Char(' '));
    QString text = QStringLiteral("  --backend %1").arg(backend_names("|"));
    // The list of names grows with the table of back ends, so its width is not fixed. "  --backend
    // " takes 12 characters: names of 14 make 26 and are padded by one space, names of 15 make 27
    // and would touch the description, which then starts on a line of its own.
    text = text.size() < 27 ? text.leftJustified(27) : text + QLatin1Char('\n') + indent;
    text += QStringLiteral("the MIDI system; by default ZELVAR_MIDI, else the first of\n");
    for (const midi::Backend& b : midi::backends())
        text += indent + QStringLiteral("  %1: %2\n").arg(QString::fromUtf8(b.name), QString::fromUtf8(b.description));
    text += indent + QStringLiteral("that can be used\n");
    // The name is asked of the table as well, so the help names the same back end that the parser
    // picks when --server comes alone.
    const QString server = QString::fromUtf8(midi::server_backend().name);
    text += QStringLiteral("  --server NAME            the server, for --backend %1 (meant when --backend is\n")
                .arg(server) +
            indent + QStringLiteral("not given)\n");
    return text;
}

}  // namespace

// The back ends' lines are made anew at each call and replace the mark, their last line end
// closing the line on which it stood.
QString help_text() { return QString::fromUtf8(kHelp).replace(QStringLiteral("@BACKENDS@"), backend_options_help()); }

// Gives an empty string for a command that is not in the table; the parser uses that to refuse
// "help" with an unknown name. Both texts go into one arg() call, so a percent mark in the usage
// would not be taken for a place to fill.
QString command_help(const QString& command) {
    const auto shape = commands().constFind(command);
    if (shape == commands().constEnd()) return QString();
    return QStringLiteral("Usage: zelvar-ctl [options] %1\n%2\nThe common options: zelvar-ctl --help. See zelvar-ctl(1).\n")
        .arg(QString::fromUtf8(shape->usage), QString::fromUtf8(shape->help));
}
// Without a line end; the parser adds it for -v and --version.
QString version_line() { return QStringLiteral("zelvar-ctl " ZELVAR_VERSION); }

// Expects the program's name in arguments[0] and skips it. midi_variable may be null, as getenv()
// gives it when the variable is not set; it then counts as empty. Faults in single arguments are
// found during the walk and so come before faults of the command as a whole: "--bogus nosuch" is
// refused for the option, not for the command.
CommandLine parse_command_line(const QStringList& arguments, const char* midi_variable) {
    CommandLine result;
    Options& o = result.options;
    // Returns a copy of the result, marked as not to be run, so that a caller can refuse in one
    // return statement. Options already stored stay in it, which does no harm: main() prints the
    // texts and leaves without using them.
    auto refuse = [&result](const QString& message) {
        result.run = false;
        result.exit_code = Exit::usage;
        result.err = QStringLiteral("zelvar-ctl: %1\nTry 'zelvar-ctl --help'.\n").arg(message);
        return result;
    };
    // For text that was asked for: it goes to out, not err, and exit_code keeps the value
    // CommandLine starts with.
    auto answer = [&result](const QString& text) {
        result.run = false;
        result.out = text;
        return result;
    };
    // Comes before the walk so that a --backend found there replaces it.
    if (const QString variable = QString::fromLocal8Bit(midi_variable); !variable.isEmpty())
        backend_from(variable, o.backend);

    // Both the environment and --backend end up in o.backend, so the pointer alone cannot tell
    // where the choice came from. The check of --server at the end needs to know.
    bool backend_named = false, server_named = false;  // --backend, --server given
    // Collected rather than checked at once, because in "--json status" the option comes before
    // the command that decides whether it is allowed.
    QStringList own_options;  // the commands' own options given
    bool words_only = false;  // after "--"
    // Only noted during the walk, since the command may still follow: "--help status" shows the
    // help of status. A wrong option after it is still refused.
    bool help = false;        // -h or --help: the help of the command given, else the whole
    // take_value() moves i as well, when an option's value is the next argument.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments[i];
        // Whatever does not begin with two dashes is a word, apart from -h, -v and -q below. So
        // "-" reaches backup or restore as their argument, and "-x" standing first is refused
        // later as an unknown command.
        if (words_only || !a.startsWith(QLatin1String("--")) || a == QLatin1String("-")) {
            if (!words_only && a == QLatin1String("-h")) {
                help = true;
                continue;
            }
            // Answers at once; arguments after it are not looked at, while a fault before it has
            // already been refused.
            if (!words_only && a == QLatin1String("-v")) return answer(version_line() + QLatin1Char('\n'));
            if (!words_only && a == QLatin1String("-q")) {
                o.quiet = true;
                continue;
            }
            // The first word names the command, the rest are its arguments: "set KEY VALUE" gives
            // the command set and two words.
            if (o.command.isEmpty())
                o.command = a;
            else
                o.words << a;
            continue;
        }
        // Dropped itself. A second one comes after words_only is set, so the branch above takes it
        // as an ordinary word.
        if (a == QLatin1String("--")) {
            words_only = true;
            continue;
        }
        // --option VALUE, or --option=VALUE.
        QString name = a, value;
        // Remembered apart from the value, because "--state=" is joined with an empty value, which
        // differs from no value given.
        const bool joined = a.contains(QLatin1Char('='));
        if (joined) {
            // Split at the first equals sign only: "--name=a=b" gives the name "--name" and the
            // value "a=b".
            name = a.section(QLatin1Char('='), 0, 0);
            value = a.section(QLatin1Char('='), 1);
        }
        // Takes the next argument whatever it looks like: in "--name --json" the value is "--json"
        // and no JSON is asked for. Moving i keeps the walk from reading the value again as an
        // argument. False means that the line ended before a value came.
        auto take_value = [&]() -> bool {
            if (joined) return true;
            if (i + 1 >= arguments.size()) return false;
            value = arguments[++i];
            return true;
        };
        if (name == QLatin1String("--help")) {
            help = true;
            continue;
        }
        // Not put into own_options, so it goes with every command, as -q does.
        if (name == QLatin1String("--quiet")) {
            if (joined) return refuse(QStringLiteral("%1 takes no value").arg(name));
            o.quiet = true;
            continue;
        }
        if (name == QLatin1String("--version")) return answer(version_line() + QLatin1Char('\n'));
        // The switches that belong to particular commands. Each name here needs its own line below
        // to set its field; giving one twice changes nothing more.
        if (name == QLatin1String("--json") || name == QLatin1String("--dry-run") ||
            name == QLatin1String("--names") || name == QLatin1String("--force") || name == QLatin1String("--yes") ||
            name == QLatin1String("--unverified") || name == QLatin1String("--exit-code") ||
            name == QLatin1String("--no-timecode") || name == QLatin1String("--exit-on-loss")) {
            if (joined) return refuse(QStringLiteral("%1 takes no value").arg(name));
            // Noted for the check against the command's entry after the walk.
            own_options << name;
            if (name == QLatin1String("--json")) o.json = true;
            if (name == QLatin1String("--dry-run")) o.dry_run = true;
            if (name == QLatin1String("--names")) o.names = true;
            if (name == QLatin1String("--force")) o.force = true;
            if (name == QLatin1String("--yes")) o.yes = true;
            if (name == QLatin1String("--unverified")) o.unverified = true;
            // This is the switch of restore; the program's own exit code is result.exit_code.
            if (name == QLatin1String("--exit-code")) o.exit_code = true;
            if (name == QLatin1String("--no-timecode")) o.no_timecode = true;
            if (name == QLatin1String("--exit-on-loss")) o.exit_on_loss = true;
            continue;
        }
        // Every option that takes a value must be listed here and have a branch below. The last
        // branch has no test of its own and stands for --name, so an option listed without a
        // branch would be stored as the profile's name.
        const QStringList valued = {QStringLiteral("--device"), QStringLiteral("--backend"),
                                    QStringLiteral("--server"), QStringLiteral("--timeout"),
                                    QStringLiteral("--name"), QStringLiteral("--image"),
                                    QStringLiteral("--sha256"), QStringLiteral("--interval"),
                                    QStringLiteral("--state"), QStringLiteral("--rate")};
        // Comes before the value is taken, so that a mistyped option at the end of the line is
        // called unknown rather than short of a value.
        if (!valued.contains(name)) return refuse(QStringLiteral("unknown option '%1'").arg(name));
        if (!take_value()) return refuse(QStringLiteral("%1 wants a value").arg(name));
        if (name == QLatin1String("--device")) {
            if (value.isEmpty()) return refuse(QStringLiteral("--device wants a name, an index or #SERIAL"));
            // Only the form with # is checked here; other text is kept as it is, be it a name or
            // an index.
            if (value.startsWith(QLatin1Char('#'))) {
                bool ok = false;
                const int serial = value.mid(1).toInt(&ok);
                // toInt() would also take a sign, so "#+12" is refused by its first character. A
                // lone "#" already fails the conversion, and front() is not reached with nothing
                // to read.
                if (!ok || serial < 0 || value.size() < 2 || !value.mid(1).front().isDigit())
                    return refuse(QStringLiteral("--device #SERIAL wants a serial number, not '%1'").arg(value));
            }
            // Keeps the text with its #, not the number: "#0712" stays "#0712".
            o.device = value;
        } else if (name == QLatin1String("--backend")) {
            // An unknown name is a fault here, unlike in the environment variable, and the message
            // lists the names that would do.
            if (!backend_from(value, o.backend))
                return refuse(QStringLiteral("--backend must be %1, not '%2'").arg(backend_names(" or "), value));
            backend_named = true;
        } else if (name == QLatin1String("--server")) {
            o.server = value;
            // An empty name counts as no server, so "--server=" neither picks a back end nor
            // clashes with one.
            server_named = !value.isEmpty();
        } else if (name == QLatin1String("--timeout")) {
            bool ok = false;
            o.timeout_seconds = value.toDouble(&ok);
            // 0.5 and 3600 pass; 0 and 3601 are refused. The field is written before the check,
            // which is harmless as a refused line is never run.
            if (!ok || o.timeout_seconds <= 0 || o.timeout_seconds > 3600)
                return refuse(QStringLiteral("--timeout wants seconds (more than 0, at most 3600), not '%1'").arg(value));
        } else if (name == QLatin1String("--interval")) {
            own_options << name;
            bool ok = false;
            o.interval_seconds = value.toDouble(&ok);
            // The monitor turns this into whole milliseconds for its timer: 0.1 becomes 100, and
            // the upper end of 3600 becomes 3600000, which still fits an int.
            if (!ok || o.interval_seconds < 0.1 || o.interval_seconds > 3600)
                return refuse(QStringLiteral("--interval wants seconds (0.1 to 3600), not '%1'").arg(value));
        } else if (name == QLatin1String("--rate")) {
            own_options << name;
            // The position in this list is what o.rate carries, so the order is part of the
            // meaning: a rate put in the middle would shift those after it for whoever reads the
            // field.
            static const QStringList kRates = {QStringLiteral("24"),    QStringLiteral("25"),
                                               QStringLiteral("29.97df"), QStringLiteral("30"),
                                               QStringLiteral("23.98"), QStringLiteral("29.97")};
            // Case does not matter: "29.97DF" is found at 2, while "29.97" is a rate of its own at
            // 5. Nothing is rounded or guessed, so "24.0" is refused.
            const qsizetype at = kRates.indexOf(value.toLower());
            if (at < 0) return refuse(QStringLiteral("--rate must be one of %1, not '%2'").arg(kRates.join(' '), value));
            o.rate = int(at);
        } else if (name == QLatin1String("--state")) {
            own_options << name;
            if (value.isEmpty()) return refuse(QStringLiteral("--state wants a file name"));
            o.state = value;
        } else if (name == QLatin1String("--sha256")) {
            own_options << name;
            const std::optional<std::string> digest = firmware::parse_sha256_hex(value);
            if (!digest)
                return refuse(QStringLiteral("--sha256 must be a SHA-256 digest: 64 hex digits, not '%1'").arg(value));
            // Keeps the digest as the parser returned it, not the text as typed.
            o.sha256 = QString::fromStdString(*digest);
        } else if (name == QLatin1String("--image")) {
            own_options << name;
            if (value.isEmpty()) return refuse(QStringLiteral("--image wants a file name"));
            // Made absolute against the folder the program was started in: from /tmp/a,
            // "../ZF0301.dat" becomes /tmp/ZF0301.dat. The path is tidied as text only; links are
            // not followed and the file need not exist yet.
            o.image = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
        } else {
            // What is left is --name. The text is kept as typed; its length and characters are not
            // looked at here.
            own_options << name;
            o.name = value;
        }
    }

    // Must come before the check for a missing command, as "--help" alone names none. "help
    // --help" gives the whole help too.
    if (help && (o.command.isEmpty() || o.command == QLatin1String("help"))) return answer(help_text());
    if (o.command.isEmpty()) return refuse(QStringLiteral("a command is needed"));
    const auto shape = commands().constFind(o.command);
    if (shape == commands().constEnd()) return refuse(QStringLiteral("unknown command '%1'").arg(o.command));
    // Comes before options and words are checked, so "set --help" works although set wants at
    // least one pair.
    if (help) return answer(command_help(o.command));
    // Handled entirely here, as help has only text to give and never reaches run_command().
    if (o.command == QLatin1String("help")) {
        if (o.words.isEmpty()) return answer(help_text());
        if (o.words.size() > 1) return refuse(QStringLiteral("help wants one command at most"));
        const QString text = command_help(o.words[0]);
        if (text.isEmpty()) return refuse(QStringLiteral("unknown command '%1'").arg(o.words[0]));
        return answer(text);
    }
    // Names the first option that does not belong, in the order given: "list --rate 25" is refused
    // because of --rate.
    for (const QString& option : own_options)
        if (!shape->options.contains(option))
            return refuse(QStringLiteral("%1 is not an option of %2").arg(option, o.command));
    // The test for no words is needed beside the remainder, since 0 is even: 0 and 3 words are
    // refused, 4 make two pairs.
    if (shape->words == -1) {
        if (o.words.isEmpty() || o.words.size() % 2 != 0)
            return refuse(QStringLiteral("%1 wants KEY VALUE pairs").arg(o.command));
    } else if (shape->words >= 0 && o.words.size() != shape->words) {
        // The wording knows only counts of none and one, which are all the table uses; a command
        // with two fixed arguments would need its own message.
        return refuse(shape->words == 0 ? QStringLiteral("%1 takes no argument").arg(o.command)
                                        : QStringLiteral("%1 wants one argument").arg(o.command));
    }
    // The check above has already limited --exit-code to restore; here it must also come with
    // --dry-run. The order of the two on the line does not matter.
    if (o.exit_code && !o.dry_run) return refuse(QStringLiteral("--exit-code goes with --dry-run"));
    // A server named is a server of the back end that takes one, over ZELVAR_MIDI too.
    if (server_named) {
        // With no --backend the server decides, even over a choice from the environment. With one,
        // the two must agree: a named back end is never swapped silently, but refused when it
        // takes no server.
        if (!backend_named) o.backend = &midi::server_backend();
        else if (!o.backend->takes_server)
            return refuse(QStringLiteral("--backend %1 takes no --server").arg(QString::fromUtf8(o.backend->name)));
    }
    // The one way out on which neither refuse() nor answer() has cleared run, so main() goes on to
    // carry out the command.
    return result;
}

}  // namespace ctl
