// zelvar-panel: the control panel for the zelvar HD master clock and sync generator.
#include <QApplication>
#include <QMetaObject>
#include <QPointer>

#include <cstdlib>
#include <cstring>

#include "link/alsa_midi.h"
#include "link/jack_midi.h"
#include "link/midi_service.h"
#include "panel/zelv.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelvar-panel"));
    // Closing the window quits the program (the unit keeps its settings).
    QApplication::setQuitOnLastWindowClosed(true);

    // Back ends hand their notifications to this (main) thread.
    QObject* main_thread = &app;
    midi::MainThreadPoster post = [main_thread](std::function<void()> work) {
        QMetaObject::invokeMethod(main_thread, std::move(work), Qt::QueuedConnection);
    };
    // The sequencer is used where it exists, else JACK. ZELVAR_MIDI=jack or alsa picks
    // one, for the demo and for tests.
    const char* choice = std::getenv("ZELVAR_MIDI");
    zelv::Platform platform;
    if (choice && std::strcmp(choice, "jack") == 0)
        platform.midi = midi::make_jack_service(post);
    else if (choice && std::strcmp(choice, "alsa") == 0)
        platform.midi = make_alsa_service(post);
    else
        platform.midi = midi::open_default_service(post);

    zelv window(std::move(platform));
    window.setAttribute(Qt::WA_QuitOnClose);
    window.show();
    return app.exec();
}
