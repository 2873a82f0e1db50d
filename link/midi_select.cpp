// The choice of MIDI back end: the ALSA sequencer when its device can be opened (the
// usual path to a USB MIDI unit, and one that passes long SysEx messages whole), else
// JACK.
#include <fcntl.h>
#include <unistd.h>

#include "link/alsa_midi.h"
#include "link/jack_midi.h"
#include "link/midi_service.h"

namespace midi {

namespace {

bool alsa_sequencer_present() {
    const int fd = ::open("/dev/snd/seq", O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace

std::unique_ptr<Service> open_default_service(MainThreadPoster post, const std::string& jack_server) {
    if (alsa_sequencer_present()) return make_alsa_service(std::move(post));
    return make_jack_service(std::move(post), jack_server);
}

}  // namespace midi
