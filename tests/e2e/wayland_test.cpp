// The panel on a Wayland compositor: a weston of the test's own on its headless back end
// (its own runtime folder and socket, so that no desktop session is touched), the panel
// on it against the simulated unit over a private JACK server. The compositor's scene
// graph says when the window is mapped, under which title and application id; its
// screenshot shows the window's pixels. Skipped, with the reason, where weston or Qt's
// Wayland platform is missing (make deps installs weston and qt6-wayland).
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/panel_rig.h"
#include "tests/e2e/test_processes.h"

namespace {

using zelvar_test::ChildOptions;
using zelvar_test::ChildProcess;
using namespace std::chrono_literals;

// The desktop's colour behind the window, one colour everywhere (no panel, no wallpaper),
// so that every other pixel of the screenshot is the window's.
constexpr QRgb kBackground = 0xff1b2b3b;
constexpr int kOutputWidth = 1400;
constexpr int kOutputHeight = 1000;

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Why the test cannot run here; empty: it can.
std::string missing_for_wayland() {
    for (const char* program : {"weston", "weston-debug", "weston-screenshooter"})
        if (!on_path(program)) return std::string("no ") + program + " here (make deps installs weston)";
    const QString plugin =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqwayland-generic.so");
    if (!QFileInfo::exists(plugin))
        return "no Qt Wayland platform plugin (" + plugin.toStdString() + "; make deps installs qt6-wayland)";
    return {};
}

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class Pred>
bool within(std::chrono::milliseconds limit, Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// A toplevel window in the compositor's scene graph.
struct Toplevel {
    std::string title;
    std::string app_id;
    QRect area;  // on the output, its client-side decoration included
};

// A weston of our own, headless, drawing with pixman so that screenshots have pixels.
// Its clients find it through client_env(); it ends with the object.
class PrivateWeston {
public:
    PrivateWeston() {
        runtime_ = ::testing::TempDir() + "zelvar-wayland-XXXXXX";
        if (!::mkdtemp(runtime_.data())) throw std::runtime_error("no runtime folder for weston");
        socket_ = "zelvar-wayland-" + std::to_string(::getpid());
        std::ofstream(runtime_ + "/weston.ini") << "[core]\nidle-time=0\n"
                                                   "[shell]\nbackground-color=0x"
                                                << QString::number(kBackground, 16).toStdString()
                                                << "\npanel-position=none\nlocking=false\n"
                                                   "animation=none\nstartup-animation=none\nclose-animation=none\n";
        ChildOptions o;
        o.output_file = runtime_ + "/weston.log";
        o.env = {{"XDG_RUNTIME_DIR", runtime_}};
        weston_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"weston", "--backend=headless-backend.so", "--use-pixman",
                                     "--width=" + std::to_string(kOutputWidth),
                                     "--height=" + std::to_string(kOutputHeight), "--socket=" + socket_,
                                     "--config=" + runtime_ + "/weston.ini", "--debug", "--idle-time=0"},
            o);
        // Up once it listens and its shell has drawn the background.
        up_ = within(20s, [&] {
            return weston_->running() && std::filesystem::exists(runtime_ + "/" + socket_) &&
                   scene_graph().find("background for output") != std::string::npos;
        });
    }
    ~PrivateWeston() {
        weston_.reset();
        std::filesystem::remove_all(runtime_);
    }

    bool up() const { return up_; }
    std::string log() const { return read_all(runtime_ + "/weston.log"); }
    const std::string& runtime_dir() const { return runtime_; }

    // What a client needs to find this compositor (and not another).
    std::vector<std::pair<std::string, std::string>> client_env() const {
        return {{"XDG_RUNTIME_DIR", runtime_}, {"WAYLAND_DISPLAY", socket_}, {"QT_QPA_PLATFORM", "wayland"}};
    }
    // The same for a panel. In a sanitizer build the memory that the Wayland libraries keep
    // to the end is left out by the suppressions that name them (tests/sanitizers/
    // lsan.supp); they are built without frame pointers, so the allocations are traced
    // with the slow unwinder, which finds their frames.
    std::vector<std::pair<std::string, std::string>> panel_env() const {
        auto env = client_env();
        const char* leak_options = std::getenv("LSAN_OPTIONS");
        env.emplace_back("LSAN_OPTIONS", std::string(leak_options ? leak_options : "") + ":fast_unwind_on_malloc=0");
        return env;
    }

    // The scene graph as weston's debug stream prints it.
    std::string scene_graph() const {
        ChildOptions o;
        o.pipe_stdout = true;
        o.env = client_env();
        ChildProcess dump({"weston-debug", "scene-graph"}, o);
        std::string text, line;
        while (dump.read_line(line, 5000)) text += line + "\n";
        return text;
    }

    // The toplevel window of the given application id, once it is mapped.
    std::optional<Toplevel> toplevel_of(const std::string& app_id) const {
        // View 0 (role xdg_toplevel, PID 1, surface ID 7, top-level window 'TITLE' of APP_ID, 0x...):
        //     position: (153, 192) -> (1309, 965)
        static const QRegularExpression view(
            QStringLiteral("top-level window '(.*)' of ([^,]*), [^\\n]*\\n\\s*position: \\((-?\\d+), (-?\\d+)\\) -> "
                           "\\((-?\\d+), (-?\\d+)\\)"));
        auto matches = view.globalMatch(QString::fromStdString(scene_graph()));
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            if (m.captured(2).toStdString() != app_id) continue;
            const QPoint from(m.captured(3).toInt(), m.captured(4).toInt());
            const QPoint to(m.captured(5).toInt(), m.captured(6).toInt());
            return Toplevel{m.captured(1).toStdString(), app_id, QRect(from, to - QPoint(1, 1))};
        }
        return std::nullopt;
    }

    // The whole output, as weston's screenshooter saves it; a null image where it failed.
    QImage screenshot() const {
        const std::string folder = runtime_ + "/shots";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        ChildOptions o;
        o.env = client_env();
        ChildProcess shooter({"/bin/sh", "-c", "cd \"$0\" && exec weston-screenshooter", folder}, o);
        const int status = shooter.wait_exit(30000);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
        for (const auto& file : std::filesystem::directory_iterator(folder))
            if (file.path().extension() == ".png") return QImage(QString::fromStdString(file.path().string()));
        return {};
    }

private:
    std::string runtime_;
    std::string socket_;
    std::unique_ptr<ChildProcess> weston_;
    bool up_ = false;
};

}  // namespace

// The window comes up on Wayland with the menu entry's application id, connects to the
// unit and reads its set-up, and its pixels are on the screen; a second start asks it to
// the front and ends.
TEST(PanelOnWayland, TheWindowIsMappedConnectedAndDrawn) {
#if defined(__SANITIZE_THREAD__)
    // Qt's Wayland client library takes and releases its surface's lock (a QReadWriteLock)
    // partly in code the sanitizer does not see: it reports an unlock of an unlocked mutex
    // as the window is shown, and stops the panel there.
    GTEST_SKIP() << "a ThreadSanitizer build: it stops the panel in Qt's Wayland client library "
                    "(an unlock of a lock it did not see taken)";
#endif
    const std::string missing = missing_for_wayland();
    if (!missing.empty()) GTEST_SKIP() << missing;
    PrivateWeston weston;
    ASSERT_TRUE(weston.up()) << "weston did not come up:\n" << weston.log();

    zelvar_test::PanelRig rig(zelvar_test::JackServerOptions{});
    rig.trace_path = weston.runtime_dir() + "/unit.trace";
    ASSERT_TRUE(rig.start_sim()) << "the simulated unit did not come up";

    // The panel holds the one-panel rule in the compositor's runtime folder, which is this
    // test's own.
    const std::string panel_log = weston.runtime_dir() + "/panel.log";
    ChildOptions o;
    o.output_file = panel_log;
    o.env = weston.panel_env();
    ChildProcess panel({ZELVAR_BUILD_DIR "/zelvar-panel", "--backend", "jack", "--server", rig.server->name(),
                        "--device", "zelvar HD"},
                       o);

    // Mapped under the menu entry's id (the compositor matches it with the desktop file),
    // connected, the set-up read out (its last request switches the sync reports on).
    std::optional<Toplevel> window;
    const std::string connected = "zelvar HD Panel — #0712 connected";
    EXPECT_TRUE(within(60s, [&] {
        window = weston.toplevel_of(ZELVAR_APP_ID);
        return !panel.running() || (window && window->title == connected);
    })) << "window: " << (window ? window->title : "not mapped") << "\n" << read_all(panel_log);
    ASSERT_TRUE(panel.running()) << read_all(panel_log);
    ASSERT_TRUE(window);
    const Bytes sync_reports_on = hex("F0 2C 5A 56 60 01 F7");
    EXPECT_TRUE(within(30s, [&] {
        const auto trace = rig.trace();
        return std::find(trace.begin(), trace.end(), sync_reports_on) != trace.end();
    })) << "the set-up was not read out";

    // The window has a plausible size and lies on the output, where the screenshot shows
    // the window's own pixels and the desktop's colour around them.
    const QRect output(0, 0, kOutputWidth, kOutputHeight);
    EXPECT_GE(window->area.width(), 800);
    EXPECT_GE(window->area.height(), 500);
    ASSERT_TRUE(output.contains(window->area)) << window->area.x() << "," << window->area.y() << " "
                                                << window->area.width() << "x" << window->area.height();
    const QImage shot = weston.screenshot().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull()) << "no screenshot:\n" << weston.log();
    ASSERT_EQ(shot.size(), output.size());
    EXPECT_EQ(shot.pixel(0, 0), kBackground);
    EXPECT_EQ(shot.pixel(kOutputWidth - 1, kOutputHeight - 1), kBackground);
    const QImage drawn = shot.copy(window->area);
    QSet<QRgb> colours;
    qint64 background_pixels = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            colours.insert(pixel);
            if (pixel == kBackground) ++background_pixels;
        }
    // Text, frames and radio buttons: many colours; the desktop shows through nowhere
    // but the rounded corners of the decoration.
    EXPECT_GE(colours.size(), 16) << "the window's area is nearly one colour";
    EXPECT_LT(background_pixels, qint64(drawn.width()) * drawn.height() / 100);
    // For the README: the window as the compositor shows it.
    drawn.save(QStringLiteral(ZELVAR_BUILD_DIR "/wayland-window.png"));

    // A second start asks the running panel to the front and ends; the window stays.
    ChildOptions second_options = o;
    second_options.output_file = weston.runtime_dir() + "/second.log";
    second_options.env.emplace_back("XDG_ACTIVATION_TOKEN", "zelvar-test-token");
    ChildProcess second({ZELVAR_BUILD_DIR "/zelvar-panel", "--backend", "jack", "--server", rig.server->name()},
                        second_options);
    const int second_status = second.wait_exit(60000);
    EXPECT_TRUE(WIFEXITED(second_status) && WEXITSTATUS(second_status) == 0) << "status " << second_status;
    EXPECT_NE(read_all(second_options.output_file)
                  .find("zelvar-panel: a panel already runs in this session: its window is asked to come to the "
                        "front (--new-instance opens another)"),
              std::string::npos)
        << read_all(second_options.output_file);
    window = weston.toplevel_of(ZELVAR_APP_ID);
    EXPECT_TRUE(panel.running() && window && window->title == connected) << read_all(panel_log);

    const int status = panel.terminate(30000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << read_all(panel_log);
}
