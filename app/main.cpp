// zelvar-panel: the control panel for the zelvar HD master clock and sync generator.
#include <QApplication>
#include <QIcon>
#include <QMetaObject>
#include <QSocketNotifier>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "app/command_line.h"
#include "app/single_instance.h"
#include "app/translations.h"
#include "link/midi_backends.h"
#include "link/midi_bounded_calls.h"
#include "link/midi_service.h"
#include "unit/main_thread_queue.h"
#include "panel/zelv.h"

#ifndef ZELVAR_APP_ID
#define ZELVAR_APP_ID "zelvar-panel"
#endif

namespace {

QStringList arguments_of(int argc, char** argv) {
    QStringList list;
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    return list;
}

int finish(const app::CommandLine& line) {
    std::fputs(line.out.toLocal8Bit().constData(), stdout);
    std::fputs(line.err.toLocal8Bit().constData(), stderr);
    return line.exit_code;
}

bool on_wayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// How long a second start waits for the panel already running to answer: one that is
// still starting answers once its main loop runs.
constexpr auto kRunningPanelAnswerDeadline = std::chrono::seconds(10);

// One panel per session: false when the panel already running has raised its window and
// this start is to end.
// activation_token: the one this start was given (Wayland), passed on to the running panel.
bool take_the_session(app::SingleInstance& session, const QString& activation_token) {
    const zelvar::Result<app::SingleInstance::Claim> claim = session.claim(kRunningPanelAnswerDeadline, activation_token);
    if (claim) {
        if (*claim == app::SingleInstance::Claim::first) return true;
        // On Wayland the compositor decides: without a token it may only mark the window
        // as asking for attention.
        std::fputs(on_wayland() ? "zelvar-panel: a panel already runs in this session: its window is asked to "
                                  "come to the front (--new-instance opens another)\n"
                                : "zelvar-panel: a panel already runs in this session: its window is raised "
                                  "(--new-instance opens another)\n",
                   stderr);
        return false;
    }
    const char* why = claim.problem().text.c_str();
    if (claim.problem().code == int(app::SingleInstance::ClaimFault::not_answering))
        std::fprintf(stderr, "zelvar-panel: the panel that runs in this session (process %lld) does not answer "
                             "(%s): opening another\n",
                     static_cast<long long>(session.holder_pid()), why);
    else
        std::fprintf(stderr, "zelvar-panel: cannot tell whether a panel already runs in this session (%s)\n", why);
    return true;
}

// A Wayland client can neither raise its window nor take the focus by itself: the
// compositor activates a window for an activation token that it handed out, here the one
// the later start was given by its launcher. Qt's Wayland platform uses the token in
// XDG_ACTIVATION_TOKEN as it activates the window, and takes it out of the environment;
// a token it could not use (a compositor without the activation protocol) goes too, so
// that no stale token stays behind.
void bring_to_front(QWidget& window, const QString& activation_token) {
    const bool hand_token = on_wayland() && !activation_token.isEmpty();
    if (hand_token) qputenv("XDG_ACTIVATION_TOKEN", activation_token.toUtf8());
    window.show();
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.raise();
    window.activateWindow();
    if (hand_token) qunsetenv("XDG_ACTIVATION_TOKEN");
}

// SIGINT (Ctrl+C in a terminal) and SIGTERM (the session ending) end the program as the
// end of its main loop does: the MIDI client is closed, not left behind on the server.
// The handlers are there from the first line of main on, so a signal is never ignored:
// one that comes before the main loop runs waits for it, but only for a moment. Should the
// start hang (a window system that does not answer, a MIDI system that blocks), the
// signal ends the program after that moment; a second signal ends it at once.
constexpr unsigned kQuitGraceSeconds = 5;
int quit_pipe[2] = {-1, -1};
volatile sig_atomic_t quit_signal = 0;  // the signal that asked, 0: none yet

[[noreturn]] void end_by(int signal_number) {
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    ::_exit(128 + signal_number);  // reached only where this thread blocks the signal
}

void on_quit_signal(int signal_number) {
    if (quit_signal != 0) end_by(signal_number);
    quit_signal = signal_number;
    const char byte = 1;
    (void)!::write(quit_pipe[1], &byte, 1);
    ::alarm(kQuitGraceSeconds);
}

void on_quit_grace_over(int) { end_by(quit_signal ? int(quit_signal) : SIGTERM); }

void catch_quit_signals() {
    if (::pipe2(quit_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = on_quit_grace_over;
    sigaction(SIGALRM, &action, nullptr);
    action.sa_handler = on_quit_signal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The main loop takes the signal up: it ends, and the moment's limit with it.
void quit_on_signals(QObject* parent) {
    if (quit_pipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(quit_pipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        ::alarm(0);
        QCoreApplication::quit();
    });
}

// Once the main loop has ended, the program ends within a moment whatever the MIDI system
// does: the MIDI service waits for its client's close only so long (link/
// midi_bounded_calls.h), and should anything else in the clean-up wait, this ends the
// program after the moment, with the main loop's exit code.
constexpr auto kEndingGrace = std::chrono::seconds(3);

void end_within_grace(int exit_code) {
    try {
        std::thread([exit_code] {
            std::this_thread::sleep_for(kEndingGrace);
            std::fputs("zelvar-panel: the clean-up at the end did not finish; ending without it\n", stderr);
            std::fflush(nullptr);
            ::_exit(exit_code);
        }).detach();
    } catch (...) {
        // No thread: the clean-up runs unwatched.
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A MIDI server that goes away while the panel talks to it over its socket is a
    // failed call, not the end of the program.
    ::signal(SIGPIPE, SIG_IGN);
    catch_quit_signals();
    QCoreApplication::setApplicationName(QStringLiteral("zelvar-panel"));
    QCoreApplication::setApplicationVersion(app::version_line().section(QLatin1Char(' '), 1));
    // The command line is read whole before the window system is reached (Qt's own
    // options among it), so that --help and --version answer without a display and a bad
    // option is refused with the usage wherever the display is.
    const app::CommandLine line = app::parse_command_line(arguments_of(argc, argv), std::getenv("ZELVAR_MIDI"));
    if (!line.run) return finish(line);

    // The token the launcher gave this start, for the panel that may run already: read
    // before Qt starts, which may use it for a window of its own.
    const QString activation_token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    QApplication application(argc, argv);
    // Qt set the C library's locale from the environment; the C library's own messages
    // (strerror's, which the log and the terminal carry) stay English like every other line
    // the program writes. The window's language comes from the environment, not from this.
    std::setlocale(LC_MESSAGES, "C");
    // The menu entry and its icon: the desktop shows them for the window.
    QApplication::setDesktopFileName(QStringLiteral(ZELVAR_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ZELVAR_APP_ID)));
    std::fputs(line.err.toLocal8Bit().constData(), stderr);
    std::unique_ptr<app::SingleInstance> session;
    if (!line.options.new_instance) {
        const zelvar::Result<QString> directory = app::SingleInstance::session_directory();
        if (!directory) {
            std::fprintf(stderr,
                         "zelvar-panel: no private runtime folder (%s): this panel runs without the one-panel "
                         "rule\n",
                         directory.problem().text.c_str());
        } else {
            session = std::make_unique<app::SingleInstance>(*directory);
            if (!take_the_session(*session, activation_token)) return 0;
        }
    }
    // Closing the window quits the program (the unit keeps its settings).
    QApplication::setQuitOnLastWindowClosed(true);
    quit_on_signals(&application);
    // The window in the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), English
    // where there is no translation for it; what the program writes to the terminal and
    // the log stays English.
    const app::Translations translations(QLocale::system());

    // The one way onto this (main) thread: the back end's notifications, the link's
    // messages, the time code and the log lines from other threads.
    MainThreadQueue main_thread;
    midi::MainThreadPoster post = main_thread.poster();
    // The back end named by --backend, --server or ZELVAR_MIDI, else the first present
    // (the sequencer where it exists, else JACK).
    zelv::Platform platform;
    platform.post = post;
    platform.firmware_image = line.options.firmware_image;
    platform.firmware_sha256 = line.options.firmware_sha256.toStdString();
    platform.midi = midi::open_service(line.options.backend, post, line.options.jack_server.toStdString());

    int exit_code = 0;
    {
        zelv window(std::move(platform));
        window.setAttribute(Qt::WA_QuitOnClose);
        if (session)
            QObject::connect(session.get(), &app::SingleInstance::raise_requested, &window,
                             [&window](const QString& token) { bring_to_front(window, token); });
        // The size, place and log pane height the window last closed with.
        window.restore_window_layout();
        window.show();
        // The unit named, or the one last connected to, is connected to by itself.
        window.find_unit(line.options.device);
        exit_code = QApplication::exec();
        end_within_grace(exit_code);
    }
    // A MIDI call left to itself (one that never returned) is not waited for: the exit's
    // own clean-up (the MIDI library's among it) could wait for the same lock. Nor is a
    // notice still waiting for the session bus: the bus's clean-up would wait with it.
    if (midi::calls_on_their_way() > 0 || desktop::notice_on_its_way()) {
        std::fflush(nullptr);
        ::_exit(exit_code);
    }
    return exit_code;
}
