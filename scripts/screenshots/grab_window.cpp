// Grabs the panel's window, one picture per tab, while it is connected to the simulated
// unit on the given JACK server. scripts/screenshots.sh starts the server and the unit.
//
//   zelvar-screenshot --server NAME --out DIR
#include <QApplication>
#include <QDir>
#include <QMetaObject>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>

#include "link/jack_midi.h"
#include "link/main_thread_queue.h"
#include "panel/zelv.h"
#include "tests/pump_until.h"

using zelvar_test::pump_until;

int main(int argc, char** argv) {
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
    return 0;
}
