// Grabs the panel's window while it is connected to the simulated unit on the given JACK
// server. scripts/screenshots.sh starts the server and the unit.
//
//   zelvar-screenshot --server NAME --out DIR [--drift-hour] [--data-dir DIR] [--language LANG]
//                     [--palette light|dark] [--size WxH]
//   zelvar-screenshot --server NAME --out DIR --states [--palette light|dark] [--size WxH]
//
// The window is drawn in Qt's Fusion style, in its standard (light) palette or, with
// --palette dark, in a dark one, as a desktop in dark mode gives it; at the size it opens
// at first or, with --size, at that size (no smaller than its least).
//
// Without --states: one picture per tab, named after the tab.
//
// --drift-hour: also the time code tab with an hour of measurements in its drift plot
// (timecode-drift.png): made-up ones, as a unit shows them that drifts by under a
// millisecond a minute, is jammed twice, loses its time code for a minute and once runs a
// second off.
//
// --states: pictures of the whole window in the states that the script brings about
// between them (the simulated unit's lock events, a change on its front panel), on orders
// read from stdin, one a line, each answered with one line:
//   connect          picks the unit as the user does; "connected" once the window shows it
//                    and its set-up has been read out
//   grab NAME TEXT   once TEXT shows (as the window's title or as the whole text of one of
//                    its labels) and the window has taken up what came before it,
//                    NAME.png: the window under a title bar that shows its title;
//                    "grabbed"
//   tab NAME         shows the tab whose page has that objectName; "shown"
//   choose NAME N    sets the combo box of that objectName to entry N; "chosen"
//   click NAME       clicks the button of that objectName, as the user does; "clicked"
// Between orders the window runs on its own (the script may wait an hour between two).
// An order that cannot be done is answered "error: ..."; the tool ends at the end of stdin.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>

#include <poll.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "app/translations.h"
#include "link/jack/jack_midi.h"
#include "unit/main_thread_queue.h"
#include "panel/drift_plot.h"
#include "tests/window_probes.h"
#include "tests/private_session.h"
#include "tests/dark_palette.h"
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
        // To the microsecond, as the measurement gives it.
        m.error_ms = std::round((drift + 0.6 * std::sin(s * 0.7) + (second_off ? 1000 : 0)) * 1000) / 1000;
        plot.add(m);
    }
}

// Picks the unit in the device list as the user does, and waits until the window shows it
// connected and has read out its set-up.
bool pick_the_unit(zelv& window) {
    zelvar_test::main_of(window).device_select()->showPopup();
    zelvar_test::main_of(window).device_select()->hidePopup();
    const int entry = zelvar_test::main_of(window).device_select()->findText(QStringLiteral("zelvar HD"), Qt::MatchEndsWith);
    if (entry < 0) {
        std::fprintf(stderr, "zelvar-screenshot: the simulated unit is not in the device list\n");
        return false;
    }
    zelvar_test::main_of(window).device_select()->setCurrentIndex(entry);
    emit zelvar_test::main_of(window).device_select()->activated(entry);
    if (!pump_until([&] {
            return window.unit().connection() == unit::Unit::Connection::identified &&
                   window.unit().read_out() == unit::Unit::ReadOut::idle;
        })) {
        std::fprintf(stderr, "zelvar-screenshot: the simulated unit did not answer\n");
        return false;
    }
    return true;
}

bool save(const QPixmap& picture, const QString& file) {
    if (picture.save(file)) return true;
    std::fprintf(stderr, "zelvar-screenshot: cannot write %s\n", qPrintable(file));
    return false;
}

// Whether the window shows text as its title or as the whole text of one of its labels.
bool shows(const zelv& window, const QString& text) {
    if (window.windowTitle() == text) return true;
    for (const QLabel* label : window.findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text) return true;
    return false;
}

// The window under a title bar with its title, where a window manager would show it (the
// offscreen platform draws no frame).
QPixmap with_title_bar(zelv& window) {
    const QPixmap body = window.grab();
    QFont font = window.font();
    font.setBold(true);
    const int bar = QFontMetrics(font).height() + 12;
    QPixmap picture(body.width(), body.height() + bar);
    picture.fill(window.palette().color(QPalette::Window).darker(115));
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(window.palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, 0, body.width(), bar), Qt::AlignCenter, window.windowTitle());
    painter.drawPixmap(0, bar, body);
    return picture;
}

// The next line on stdin, while the window goes on running; none at the end of stdin.
std::optional<std::string> next_order(std::string& pending) {
    for (;;) {
        const size_t end = pending.find('\n');
        if (end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return line;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        pump_until([&] { return poll(&input, 1, 0) > 0; }, INT_MAX);
        char buffer[512];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            if (pending.empty()) return std::nullopt;
            return std::exchange(pending, std::string());
        }
        pending.append(buffer, size_t(got));
    }
}

void answer(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The orders of --states, until the end of stdin.
void take_orders(zelv& window, const QString& out) {
    std::string pending;
    while (const std::optional<std::string> order = next_order(pending)) {
        const QString line = QString::fromStdString(*order).trimmed();
        if (line == "connect") {
            answer(pick_the_unit(window) ? "connected" : "error: the unit did not connect");
            continue;
        }
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (words.size() == 2 && words[0] == "tab") {
            QWidget* page = window.findChild<QWidget*>(words[1]);
            const int index = page ? zelvar_test::main_of(window).tab_view()->indexOf(page) : -1;
            if (index >= 0) window.select_tab(index);
            answer(index >= 0 ? "shown" : "error: no such tab");
            continue;
        }
        if (words.size() == 3 && words[0] == "choose") {
            auto* box = window.findChild<QComboBox*>(words[1]);
            bool number = false;
            const int entry = words[2].toInt(&number);
            if (box && number && entry >= 0 && entry < box->count()) box->setCurrentIndex(entry);
            answer(box && number && entry >= 0 && entry < box->count() ? "chosen" : "error: no such entry");
            continue;
        }
        if (words.size() == 2 && words[0] == "click") {
            auto* button = window.findChild<QAbstractButton*>(words[1]);
            if (button && button->isEnabled()) button->click();
            answer(button && button->isEnabled() ? "clicked" : "error: no such button to click");
            continue;
        }
        if (words.size() < 3 || words[0] != "grab") {
            answer("error: the orders are connect, grab NAME TEXT, tab NAME, choose NAME N, click NAME");
            continue;
        }
        const QString text = line.section(' ', 2, -1, QString::SectionSkipEmpty);
        if (!pump_until([&] { return shows(window, text); })) {
            std::fprintf(stderr, "zelvar-screenshot: the window does not show \"%s\"\n", qPrintable(text));
            answer("error: the text did not show");
            continue;
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        answer(save(with_title_bar(window), out + "/" + words[1] + ".png") ? "grabbed" : "error: cannot write");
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
        std::fprintf(stderr, "usage: zelvar-screenshot --server NAME --out DIR [--drift-hour | --states] [--data-dir DIR]\n"
                             "                         [--language LANG] [--palette light|dark] [--size WxH]\n");
        return 2;
    }
    // --palette: Fusion's own light palette (the default), or a dark one.
    QString palette_name = QStringLiteral("light");
    if (const int p = int(args.indexOf("--palette")); p >= 0)
        palette_name = p + 1 < args.size() ? args[p + 1] : QString();
    if (palette_name != "light" && palette_name != "dark") {
        std::fprintf(stderr, "zelvar-screenshot: --palette takes light or dark, not \"%s\"\n",
                     qPrintable(palette_name));
        return 2;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette_name == "dark" ? zelvar_test::dark_palette() : QApplication::style()->standardPalette());
    const QString out = args[o + 1];
    QDir().mkpath(out);

    MainThreadQueue main_thread;
    midi::MainThreadPoster post = main_thread.poster();
    zelv::Platform platform;
    platform.midi = midi::make_jack_service(post, args[s + 1].toStdString());
    platform.post = post;
    // The firmware tab as a panel installed under /usr shows it, whatever this build tree
    // holds: the place of the maker's image, not a name given on the command line.
    platform.installed_data_dir = QStringLiteral("/usr/share/zelvar-panel");
    // --data-dir DIR: an installation's data folder elsewhere (a test image, to see the
    // firmware tab with an image).
    if (const int d = int(args.indexOf("--data-dir")); d >= 0 && d + 1 < args.size())
        platform.installed_data_dir = args[d + 1];
    // --language LANG: the window in that language (de), as the panel shows it in a locale
    // that asks for it; without it, English, whatever the locale.
    std::optional<app::Translations> translations;
    if (const int l = int(args.indexOf("--language")); l >= 0 && l + 1 < args.size())
        translations.emplace(QLocale(args[l + 1]));
    zelv window(std::move(platform));
    window.show();
    if (const int z = int(args.indexOf("--size")); z >= 0) {
        const QStringList wh = z + 1 < args.size() ? args[z + 1].split('x') : QStringList();
        bool w_ok = false, h_ok = false;
        const QSize size = wh.size() == 2 ? QSize(wh[0].toInt(&w_ok), wh[1].toInt(&h_ok)) : QSize();
        if (!w_ok || !h_ok || size.isEmpty()) {
            std::fprintf(stderr, "zelvar-screenshot: --size takes WIDTHxHEIGHT, such as 1280x650\n");
            return 2;
        }
        window.resize(size.expandedTo(window.minimumSize()));
    }

    if (args.contains(QStringLiteral("--states"))) {
        // The list opened once, as the user does first.
        zelvar_test::main_of(window).device_select()->showPopup();
        zelvar_test::main_of(window).device_select()->hidePopup();
        take_orders(window, out);
        return 0;
    }
    if (!pick_the_unit(window)) return 1;
    pump_until([] { return false; }, 1500);

    QTabWidget* tabs = zelvar_test::main_of(window).tab_view();
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i)) continue;
        window.select_tab(i);
        pump_until([] { return false; }, 300);
        const QString file = out + "/" + tabs->tabText(i).toLower().remove('&').replace(' ', '-') + ".png";
        if (!save(window.grab(), file)) return 1;
        std::printf("%s\n", qPrintable(file));
    }
    if (args.contains(QStringLiteral("--drift-hour"))) {
        const int tab = tabs->indexOf(zelvar_test::timecode_of(window).widget("tab_timecode"));
        window.select_tab(tab);
        zelvar_test::timecode_of(window).combo("drift_span")->setCurrentIndex(1);
        DriftPlot* plot = zelvar_test::timecode_of(window).plot("drift_plot");
        // The made-up hour alone: the running unit's own measurements, which would go on
        // from its end, joined to it by a line, are no longer drawn.
        QObject::disconnect(&window.unit().time_code(), nullptr, plot, nullptr);
        fill_with_an_hour(*plot, QDateTime::currentMSecsSinceEpoch());
        pump_until([] { return false; }, 300);
        const QString file = out + "/timecode-drift.png";
        if (!save(window.grab(), file)) return 1;
        std::printf("%s\n", qPrintable(file));
    }
    return 0;
}
