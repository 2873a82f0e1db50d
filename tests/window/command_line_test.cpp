// The panel's command line: help, version, the MIDI system chosen by option and by
// ZELVAR_MIDI, and what is refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "app/command_line.h"

using app::parse_command_line;

namespace {

QStringList args(std::initializer_list<const char*> list) {
    QStringList out{QStringLiteral("zelvar-panel")};
    for (const char* a : list) out << QString::fromUtf8(a);
    return out;
}

}  // namespace

TEST(CommandLine, HelpAndVersionAnswerAndExitZero) {
    for (const char* h : {"--help", "-h"}) {
        const auto line = parse_command_line(args({h}), "jack");
        EXPECT_FALSE(line.run);
        EXPECT_EQ(line.exit_code, 0);
        EXPECT_TRUE(line.out.startsWith("Usage: zelvar-panel [options]\n")) << line.out.toStdString();
        for (const char* word : {"--backend <alsa|jack>", "--server <NAME>", "--firmware-image <FILE>",
                                 "--new-instance", "ZELVAR_MIDI", "JACK_DEFAULT_SERVER", "/dev/snd/seq",
                                 "\"zelvar HD\""})
            EXPECT_TRUE(line.out.contains(word)) << word;
        EXPECT_EQ(line.err, "");
    }
    for (const char* v : {"--version", "-v"}) {
        const auto line = parse_command_line(args({v}), nullptr);
        EXPECT_FALSE(line.run);
        EXPECT_EQ(line.exit_code, 0);
        EXPECT_TRUE(QRegularExpression("^zelvar-panel \\d+\\.\\d+(\\.\\d+)?\n$").match(line.out).hasMatch())
            << line.out.toStdString();
    }
}

TEST(CommandLine, BackendComesFromTheOptionElseTheVariable) {
    struct Case {
        std::initializer_list<const char*> argv;
        const char* variable;
        const char* backend;  // null: chosen by itself
        bool warned;
    };
    const Case cases[] = {
        {{}, nullptr, nullptr, false},
        {{}, "", nullptr, false},
        {{}, "jack", "jack", false},
        {{}, "alsa", "alsa", false},
        {{"--backend", "alsa"}, "jack", "alsa", false},
        {{"--backend=jack"}, "alsa", "jack", false},
        {{}, "pipewire", nullptr, true},
        {{"--backend", "jack"}, "pipewire", "jack", false},
        // A server named means the back end that takes one, also over the variable.
        {{"--server", "studio"}, nullptr, "jack", false},
        {{"--server=studio"}, "alsa", "jack", false},
        {{"--server", "studio", "--backend", "jack"}, "alsa", "jack", false},
    };
    for (const Case& c : cases) {
        const auto line = parse_command_line(args(c.argv), c.variable);
        const std::string what = args(c.argv).join(' ').toStdString() + " ZELVAR_MIDI=" + (c.variable ? c.variable : "-");
        EXPECT_TRUE(line.run) << what;
        EXPECT_STREQ(line.options.backend ? line.options.backend->name : nullptr, c.backend) << what;
        EXPECT_EQ(line.err.contains("ZELVAR_MIDI must be alsa or jack, not 'pipewire'"), c.warned) << what;
        EXPECT_EQ(line.out, "") << what;
    }
}

TEST(CommandLine, TheFirmwareImageIsNamedByItsWholePath) {
    EXPECT_EQ(parse_command_line(args({}), nullptr).options.firmware_image, "");
    const auto line = parse_command_line(args({"--firmware-image", "images/test.dat"}), nullptr);
    EXPECT_TRUE(line.run);
    EXPECT_EQ(line.options.firmware_image, QDir::currentPath() + "/images/test.dat");
    // The maker's digest of it, in either case, kept in lower case.
    const auto digest = parse_command_line(
        args({"--firmware-sha256", "86C2D1D5822183300D5F48DA23D13A117DF423CA6D26FFBB42BC795E22B70563"}), nullptr);
    EXPECT_TRUE(digest.run) << digest.err.toStdString();
    EXPECT_EQ(digest.options.firmware_sha256, "86c2d1d5822183300d5f48da23d13a117df423ca6d26ffbb42bc795e22b70563");
}

// The JACK server for the service, a new instance, and the window system's own options,
// which are left to Qt.
TEST(CommandLine, TakesTheServerTheNewInstanceAndQtsOwnOptions) {
    const auto plain = parse_command_line(args({}), nullptr);
    EXPECT_EQ(plain.options.jack_server, "");
    EXPECT_FALSE(plain.options.new_instance);
    const struct {
        std::initializer_list<const char*> argv;
        const char* jack_server;
        bool new_instance;
    } cases[] = {
        {{"--server", "studio"}, "studio", false},
        {{"--server=studio", "--backend", "jack"}, "studio", false},
        {{"--new-instance"}, "", true},
        {{"-platform", "offscreen", "-style", "fusion", "-reverse", "--qwindowtitle", "x", "-display", ":1",
          "--server", "b"},
         "b", false},
        {{"-style=fusion", "-qmljsdebugger=port:1234", "--new-instance"}, "", true},
    };
    EXPECT_EQ(plain.options.device, "");
    for (const char* device : {"zelvar HD", "#0712", "zelvar HD:zelvar HD MIDI 1"})
        EXPECT_EQ(parse_command_line(args({"--device", device}), nullptr).options.device, device);
    for (const auto& c : cases) {
        const auto line = parse_command_line(args(c.argv), nullptr);
        const std::string what = args(c.argv).join(' ').toStdString();
        EXPECT_TRUE(line.run) << what << ": " << line.err.toStdString();
        EXPECT_EQ(line.options.jack_server, c.jack_server) << what;
        EXPECT_EQ(line.options.new_instance, c.new_instance) << what;
    }
}

TEST(CommandLine, RefusesWhatItDoesNotKnowWithTheUsageAndExitTwo) {
    const struct {
        std::initializer_list<const char*> argv;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "Unknown option 'bogus'"},
        {{"-platform"}, "Missing value after '-platform'"},
        {{"--server"}, "Missing value after '--server'"},
        {{"--server="}, "--server wants a JACK server name"},
        {{"--new-instance=yes"}, "Unexpected value after '--new-instance'"},
        {{"--backend", "coremidi"}, "--backend must be alsa or jack, not 'coremidi'"},
        {{"--backend"}, "Missing value after '--backend'"},
        {{"--backend", "alsa", "--server", "studio"}, "--backend alsa takes no --server"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--firmware-image"}, "Missing value after '--firmware-image'"},
        {{"--firmware-image="}, "--firmware-image wants a file name"},
        {{"--firmware-sha256", "abc"}, "--firmware-sha256 must be a SHA-256 digest: 64 hex digits, not 'abc'"},
        {{"--device="}, "--device wants a device name or #SERIAL"},
        {{"--device", "#"}, "--device #SERIAL wants the unit's serial number in digits, not '#'"},
        {{"--device", "#7a"}, "--device #SERIAL wants the unit's serial number in digits, not '#7a'"},
    };
    for (const auto& c : cases) {
        const auto line = parse_command_line(args(c.argv), nullptr);
        EXPECT_FALSE(line.run) << c.message;
        EXPECT_EQ(line.exit_code, 2) << c.message;
        EXPECT_TRUE(line.err.startsWith("zelvar-panel: ")) << line.err.toStdString();
        EXPECT_TRUE(line.err.contains(c.message)) << line.err.toStdString();
        EXPECT_TRUE(line.err.contains("\nUsage: zelvar-panel [options]\n")) << c.message;
        EXPECT_EQ(line.out, "");
    }
}

// The program itself: what it prints and its exit code, with and without a display. A bad
// option is refused before the window system is reached, also where the display named
// cannot be reached.
TEST(CommandLine, TheProgramAnswersOnItsStreamsWithItsExitCode) {
    const struct {
        QStringList arguments;
        const char* display;  // "NAME=value" in the environment, or nullptr: none
        int exit_code;
        const char* out_starts, *err_contains;
    } cases[] = {
        {{"--version"}, nullptr, 0, "zelvar-panel ", ""},
        {{"--help"}, nullptr, 0, "Usage: zelvar-panel", ""},
        {{"--bogus"}, nullptr, 2, "", "Unknown option 'bogus'"},
        {{"--bogus"}, "QT_QPA_PLATFORM=offscreen", 2, "", "Unknown option 'bogus'"},
        {{"--bogus"}, "DISPLAY=:99", 2, "", "Unknown option 'bogus'"},
        {{"--server"}, "DISPLAY=:99", 2, "", "Missing value after '--server'"},
        {{"-platform", "offscreen", "--bogus"}, "QT_QPA_PLATFORM=offscreen", 2, "", "Unknown option 'bogus'"},
        {{"-platform", "offscreen", "--bogus"}, nullptr, 2, "", "Unknown option 'bogus'"},
        {{"-platform", "offscreen", "--version"}, nullptr, 0, "zelvar-panel ", ""},
    };
    for (const auto& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
        if (c.display) {
            const QString setting = QString::fromUtf8(c.display);
            env.insert(setting.section('=', 0, 0), setting.section('=', 1));
        }
        p.setProcessEnvironment(env);
        p.start(ZELVAR_PANEL_PATH, c.arguments);
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString what = c.arguments.join(' ') + " " + (c.display ? c.display : "no display");
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what.toStdString();
        EXPECT_EQ(p.exitCode(), c.exit_code) << what.toStdString();
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        if (*c.out_starts) {
            EXPECT_TRUE(out.startsWith(c.out_starts)) << out.toStdString();
        } else {
            EXPECT_EQ(out, "") << what.toStdString();
        }
        EXPECT_TRUE(err.contains(c.err_contains)) << err.toStdString();
        if (c.exit_code == 2) {
            EXPECT_TRUE(err.contains("Usage: zelvar-panel")) << what.toStdString();
        }
    }
}

// SIGTERM ends the program through its main loop, as closing the window does: a normal
// exit, not death by the signal. Also with a FIFO named as the firmware image: the panel
// does not open it (opening would wait for a writer), so it reaches its window.
TEST(CommandLine, TheProgramEndsNormallyOnSigterm) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    for (const QStringList& arguments :
         {QStringList{"--backend", "jack", "--new-instance"},
          QStringList{"--backend", "jack", "--new-instance", "--firmware-image", dir.filePath("fifo")}}) {
        const std::string what = arguments.join(' ').toStdString();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // A JACK server that is not there: the panel runs without devices and says why.
        env.insert("JACK_DEFAULT_SERVER", "zelvar-no-such-server");
        env.insert("JACK_NO_START_SERVER", "1");
        p.setProcessEnvironment(env);
        p.start(ZELVAR_PANEL_PATH, arguments);
        ASSERT_TRUE(p.waitForStarted(10000));
        QString err;
        for (int i = 0; i < 100 && !err.contains("no MIDI devices"); ++i) {
            p.waitForReadyRead(100);
            err += QString::fromLocal8Bit(p.readAllStandardError());
        }
        ASSERT_TRUE(err.contains("no MIDI devices")) << what << ": " << err.toStdString();
        // Nobody holds the FIFO open for reading.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_EQ(writer, -1) << what;
        EXPECT_EQ(errno, ENXIO) << what;
        if (writer >= 0) ::close(writer);
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(10000)) << what;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(p.exitCode(), 0) << what;
    }
}

// A start that hangs before the main loop runs (here: a window system that takes the
// connection and never answers) still ends on SIGTERM, by the signal, a moment later.
TEST(CommandLine, AStartThatHangsEndsOnSigterm) {
    // The silent window system: an X display on 127.0.0.1 that listens and says nothing.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    int display = -1;
    for (int n = 60; n < 100 && display < 0; ++n) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(6000 + n));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) display = n;
    }
    ASSERT_GE(display, 0) << "no free X display port 6060-6099";
    ASSERT_EQ(::listen(listener, 4), 0);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QStringLiteral("127.0.0.1:%1").arg(display));
    env.insert("JACK_NO_START_SERVER", "1");
    p.setProcessEnvironment(env);
    p.start(ZELVAR_PANEL_PATH, {"--backend", "jack", "--new-instance"});
    ASSERT_TRUE(p.waitForStarted(10000));
    // The panel has connected: it waits for the display's answer.
    pollfd connected = {listener, POLLIN, 0};
    bool waiting = false;
    for (int i = 0; i < 300 && !waiting && p.state() == QProcess::Running; ++i) {
        waiting = ::poll(&connected, 1, 100) == 1;
        p.waitForFinished(0);
    }
    if (!waiting) {
        ::close(listener);
        GTEST_SKIP() << "the panel did not connect to the X display (no xcb platform plugin?): "
                     << p.readAllStandardError().toStdString();
    }
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(30000));
    // Ended by the signal; where a sanitizer's own signal handling keeps the re-raised
    // signal from killing it, by the exit status that stands for it.
    const bool by_signal = p.exitStatus() == QProcess::CrashExit ||
                           (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 128 + SIGTERM);
    EXPECT_TRUE(by_signal) << "exit status " << int(p.exitStatus()) << ", code " << p.exitCode();
    ::close(listener);
}
