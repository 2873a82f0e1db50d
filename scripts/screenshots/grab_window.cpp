// Grabs the panel's window, one picture per tab, while it is connected to the simulated
// unit on the given JACK server. scripts/screenshots.sh starts the server and the unit.
//
//   zelvar-screenshot --server NAME --out DIR [--drift-hour]
//
// --drift-hour: also the time code tab with an hour of measurements in its drift plot
// (timecode-drift.png): made-up ones, as a unit shows them that drifts by under a
// millisecond a minute, is jammed twice, loses its time code for a minute and once runs a
// second off.
#include <QApplication>
#include <QDir>
#include <QMetaObject>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

#include "link/jack_midi.h"
#include "link/main_thread_queue.h"
#include "panel/drift_plot.h"
#include "panel/zelv.h"
#include "tests/private_session.h"
#include "tests/pump_until.h"

using zelvar_test::pump_until;

namespace {

// An hour of measurements at one a second up to end_ms, at 30 fps.
void fill_with_an_hour(DriftPlot& plot, int64_t end_ms) {
    using timecode::DriftEntry;
    plot.clear();
    const int64_t start_ms = end_ms - 3600 * 1000;
    const int jams[2] = {25 * 60, 48 * 60 + 50};
    double drift = -1.5;
    for (int s = 0; s < 3600; ++s) {
        const int64_t t = start_ms + s * 1000;
        if (s == jams[0] || s == jams[1]) {
            DriftEntry jam;
            jam.kind = DriftEntry::kJam;
            jam.time_ms = t - 20;
            plot.add(jam);
            drift = 0.4;
        }
        drift += 0.8 / 60;  // ms a second
        // The time code stops for a minute, and later runs a second ahead until the jam.
        if (s >= 33 * 60 && s < 34 * 60) {
            if (s == 33 * 60) plot.mtc_stopped();
            continue;
        }
        const bool second_off = s >= 48 * 60 + 10 && s < jams[1];
        DriftEntry m;
        m.time_ms = t;
        const int64_t local_s = QDateTime::fromMSecsSinceEpoch(t).time().msecsSinceStartOfDay() / 1000;
        m.mtc[0] = uint8_t(local_s / 3600);
        m.mtc[1] = uint8_t(local_s / 60 % 60);
        m.mtc[2] = uint8_t(local_s % 60);
        m.rate_label = "30 fps";
        m.error_ms = std::round(drift + 0.6 * std::sin(s * 0.7) + (second_off ? 1000 : 0));
        plot.add(m);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The window as it opens at first, whatever the user's own settings hold.
    const QTemporaryDir session_directory;
    zelvar_test::keep_off_the_users_session(session_directory);
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int s = int(args.indexOf("--server")), o = int(args.indexOf("--out"));
    if (s < 0 || o < 0 || s + 1 >= args.size() || o + 1 >= args.size()) {
        std::fprintf(stderr, "usage: zelvar-screenshot --server NAME --out DIR\n");
        return 2;
    }
    const QString out = args[o + 1];
    QDir().mkpath(out);

    MainThreadQueue main_thread;
    midi::MainThreadPoster post = main_thread.poster();
    zelv::Platform platform;
    platform.midi = midi::make_jack_service(post, args[s + 1].toStdString());
    // The firmware tab as a panel installed under /usr shows it, whatever this build tree
    // holds: the place of the maker's image, not a name given on the command line.
    platform.installed_data_dir = QStringLiteral("/usr/share/zelvar-panel");
    zelv window(std::move(platform));
    window.show();

    // Pick the unit as the user does, and let the read-out fill the window.
    window.ui.device_select->showPopup();
    window.ui.device_select->hidePopup();
    const int entry = window.ui.device_select->findText(QStringLiteral("zelvar HD"), Qt::MatchEndsWith);
    if (entry < 0) {
        std::fprintf(stderr, "zelvar-screenshot: the simulated unit is not in the device list\n");
        return 1;
    }
    window.ui.device_select->setCurrentIndex(entry);
    emit window.ui.device_select->activated(entry);
    if (!pump_until([&] { return window.ui.status_text_1->text() == "zelvar HD connected"; }, 5000)) {
        std::fprintf(stderr, "zelvar-screenshot: the simulated unit did not answer\n");
        return 1;
    }
    pump_until([] { return false; }, 1500);

    QTabWidget* tabs = window.ui.my_tab_view;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i)) continue;
        window.select_tab(i);
        pump_until([] { return false; }, 300);
        const QString file = out + "/" + tabs->tabText(i).toLower().remove('&').replace(' ', '-') + ".png";
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "zelvar-screenshot: cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    if (args.contains(QStringLiteral("--drift-hour"))) {
        const int tab = tabs->indexOf(window.ui.tab_timecode);
        window.select_tab(tab);
        window.ui.drift_span->setCurrentIndex(1);
        fill_with_an_hour(*window.ui.drift_plot, QDateTime::currentMSecsSinceEpoch());
        pump_until([] { return false; }, 300);
        const QString file = out + "/timecode-drift.png";
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "zelvar-screenshot: cannot write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
