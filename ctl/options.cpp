#include "ctl/options.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include "firmware/image_digest.h"

#ifndef ZELVAR_VERSION
#define ZELVAR_VERSION "0"
#endif

namespace ctl {

namespace {

const char* const kHelp =
    "Usage: zelvar-ctl [options] COMMAND [ARGUMENTS]\n"
    "Sees and changes a zelvar HD master clock and sync generator from a shell.\n"
    "\n"
    "Commands:\n"
    "  list                     the MIDI devices (index and name); those that answer\n"
    "                           as a zelvar HD with their serial and firmware\n"
    "  keys                     every setting's key with its values\n"
    "  status [--json]          the unit's identity and whole set-up\n"
    "  set KEY VALUE...         changes settings, then checks them in the unit's status\n"
    "  recall N                 recalls user profile N (1-4)\n"
    "  save [--name NAME]       stores the settings (and a new name) in the current profile\n"
    "  backup FILE              writes the unit's set-up to FILE; changes nothing\n"
    "  restore FILE|NAME [--dry-run] [--names] [--force]\n"
    "                           puts a set-up file back on the unit (NAME: one saved in\n"
    "                           ~/.local/share/zelvar-panel/setups/): shows what differs,\n"
    "                           writes only that, and reads everything back\n"
    "  locate HH:MM:SS          locates the time code generator\n"
    "  play                     starts the time code generator\n"
    "  stop                     stops it\n"
    "  jam                      locates the generator to the next second of the system\n"
    "                           time and plays it then\n"
    "  monitor [--json]         stays connected and prints each change the unit\n"
    "                           reports, and once a second its time code, until Ctrl+C\n"
    "  update-firmware [--image FILE] [--sha256 HEX] [--unverified] [--yes]\n"
    "                           the firmware update of the panel, after a question;\n"
    "                           only an image that a digest vouches for (see below)\n"
    "\n"
    "Options:\n"
    "  --device NAME|INDEX      the unit: its name or its index in the list; by default\n"
    "                           the only zelvar HD listed\n"
    "  --backend alsa|jack      the MIDI system; by default ZELVAR_MIDI, else the ALSA\n"
    "                           sequencer where it can be opened, else JACK\n"
    "  --server NAME            the JACK server\n"
    "  --timeout SECONDS        how long to wait for each answer of the unit (5)\n"
    "  --json                   status: one JSON object; monitor: one a line\n"
    "  --name NAME              save: the profile's new name (12 Latin-1 characters)\n"
    "  --dry-run                restore: shows what differs and stops\n"
    "  --names                  restore: writes the profile names too (each profile\n"
    "                           whose name differs is recalled and stored)\n"
    "  --force                  restore: a file of another model or major firmware too\n"
    "  --image FILE             update-firmware: this image, not the installed ZF0301.dat\n"
    "  --sha256 HEX             update-firmware: the maker's SHA-256 digest of the image\n"
    "                           (64 hex digits); the image is written only when it matches\n"
    "  --unverified             update-firmware: writes an image that no digest vouches\n"
    "                           for (after the question, unless --yes)\n"
    "  --yes                    update-firmware: no question first\n"
    "  -h, --help               shows this help and exits\n"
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

// What each command takes: how many words (-1: pairs, at least one) and which of the
// commands' own options.
struct CommandShape {
    int words;
    QStringList options;
};

const QMap<QString, CommandShape>& commands() {
    static const QMap<QString, CommandShape> map = {
        {QStringLiteral("list"), {0, {}}},
        {QStringLiteral("keys"), {0, {}}},
        {QStringLiteral("status"), {0, {QStringLiteral("--json")}}},
        {QStringLiteral("set"), {-1, {}}},
        {QStringLiteral("recall"), {1, {}}},
        {QStringLiteral("save"), {0, {QStringLiteral("--name")}}},
        {QStringLiteral("backup"), {1, {}}},
        {QStringLiteral("restore"),
         {1, {QStringLiteral("--dry-run"), QStringLiteral("--names"), QStringLiteral("--force")}}},
        {QStringLiteral("locate"), {1, {}}},
        {QStringLiteral("play"), {0, {}}},
        {QStringLiteral("stop"), {0, {}}},
        {QStringLiteral("jam"), {0, {}}},
        {QStringLiteral("monitor"), {0, {QStringLiteral("--json")}}},
        {QStringLiteral("update-firmware"),
         {0, {QStringLiteral("--image"), QStringLiteral("--sha256"), QStringLiteral("--unverified"),
              QStringLiteral("--yes")}}},
    };
    return map;
}

bool backend_from(const QString& name, Backend& backend) {
    if (name == QLatin1String("alsa")) backend = Backend::alsa;
    else if (name == QLatin1String("jack")) backend = Backend::jack;
    else return false;
    return true;
}

}  // namespace

QString help_text() { return QString::fromUtf8(kHelp); }
QString version_line() { return QStringLiteral("zelvar-ctl " ZELVAR_VERSION); }

CommandLine parse_command_line(const QStringList& arguments, const char* midi_variable) {
    CommandLine result;
    Options& o = result.options;
    auto refuse = [&result](const QString& message) {
        result.run = false;
        result.exit_code = Exit::usage;
        result.err = QStringLiteral("zelvar-ctl: %1\nTry 'zelvar-ctl --help'.\n").arg(message);
        return result;
    };
    auto answer = [&result](const QString& text) {
        result.run = false;
        result.out = text;
        return result;
    };
    if (const QString variable = QString::fromLocal8Bit(midi_variable); !variable.isEmpty())
        backend_from(variable, o.backend);

    QStringList own_options;  // the commands' own options given
    bool words_only = false;  // after "--"
    for (int i = 1; i < arguments.size(); ++i) {
        const QString a = arguments[i];
        if (words_only || !a.startsWith(QLatin1String("--")) || a == QLatin1String("-")) {
            if (!words_only && (a == QLatin1String("-h") || a == QLatin1String("-v"))) {
                return a == QLatin1String("-h") ? answer(help_text()) : answer(version_line() + QLatin1Char('\n'));
            }
            if (o.command.isEmpty())
                o.command = a;
            else
                o.words << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            words_only = true;
            continue;
        }
        // --option VALUE, or --option=VALUE.
        QString name = a, value;
        const bool joined = a.contains(QLatin1Char('='));
        if (joined) {
            name = a.section(QLatin1Char('='), 0, 0);
            value = a.section(QLatin1Char('='), 1);
        }
        auto take_value = [&]() -> bool {
            if (joined) return true;
            if (i + 1 >= arguments.size()) return false;
            value = arguments[++i];
            return true;
        };
        if (name == QLatin1String("--help")) return answer(help_text());
        if (name == QLatin1String("--version")) return answer(version_line() + QLatin1Char('\n'));
        if (name == QLatin1String("--json") || name == QLatin1String("--dry-run") ||
            name == QLatin1String("--names") || name == QLatin1String("--force") || name == QLatin1String("--yes") ||
            name == QLatin1String("--unverified")) {
            if (joined) return refuse(QStringLiteral("%1 takes no value").arg(name));
            own_options << name;
            if (name == QLatin1String("--json")) o.json = true;
            if (name == QLatin1String("--dry-run")) o.dry_run = true;
            if (name == QLatin1String("--names")) o.names = true;
            if (name == QLatin1String("--force")) o.force = true;
            if (name == QLatin1String("--yes")) o.yes = true;
            if (name == QLatin1String("--unverified")) o.unverified = true;
            continue;
        }
        const QStringList valued = {QStringLiteral("--device"), QStringLiteral("--backend"),
                                    QStringLiteral("--server"), QStringLiteral("--timeout"),
                                    QStringLiteral("--name"), QStringLiteral("--image"),
                                    QStringLiteral("--sha256")};
        if (!valued.contains(name)) return refuse(QStringLiteral("unknown option '%1'").arg(name));
        if (!take_value()) return refuse(QStringLiteral("%1 wants a value").arg(name));
        if (name == QLatin1String("--device")) {
            if (value.isEmpty()) return refuse(QStringLiteral("--device wants a name or an index"));
            o.device = value;
        } else if (name == QLatin1String("--backend")) {
            if (!backend_from(value, o.backend))
                return refuse(QStringLiteral("--backend must be alsa or jack, not '%1'").arg(value));
        } else if (name == QLatin1String("--server")) {
            o.server = value;
        } else if (name == QLatin1String("--timeout")) {
            bool ok = false;
            o.timeout_seconds = value.toDouble(&ok);
            if (!ok || o.timeout_seconds <= 0 || o.timeout_seconds > 3600)
                return refuse(QStringLiteral("--timeout wants seconds (more than 0, at most 3600), not '%1'").arg(value));
        } else if (name == QLatin1String("--sha256")) {
            own_options << name;
            const std::optional<std::string> digest = firmware::parse_sha256_hex(value);
            if (!digest)
                return refuse(QStringLiteral("--sha256 must be a SHA-256 digest: 64 hex digits, not '%1'").arg(value));
            o.sha256 = QString::fromStdString(*digest);
        } else if (name == QLatin1String("--image")) {
            own_options << name;
            if (value.isEmpty()) return refuse(QStringLiteral("--image wants a file name"));
            o.image = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
        } else {
            own_options << name;
            o.name = value;
        }
    }

    if (o.command.isEmpty()) return refuse(QStringLiteral("a command is needed"));
    const auto shape = commands().constFind(o.command);
    if (shape == commands().constEnd()) return refuse(QStringLiteral("unknown command '%1'").arg(o.command));
    for (const QString& option : own_options)
        if (!shape->options.contains(option))
            return refuse(QStringLiteral("%1 is not an option of %2").arg(option, o.command));
    if (shape->words < 0) {
        if (o.words.isEmpty() || o.words.size() % 2 != 0)
            return refuse(QStringLiteral("%1 wants KEY VALUE pairs").arg(o.command));
    } else if (o.words.size() != shape->words) {
        return refuse(shape->words == 0 ? QStringLiteral("%1 takes no argument").arg(o.command)
                                        : QStringLiteral("%1 wants one argument").arg(o.command));
    }
    return result;
}

}  // namespace ctl
