// The byte pump: one send operation with a bounded completion wait, and the read
// procedure that reassembles the unit's SysEx messages and hands on time code bytes.
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

#include "panel/zelv.h"

bool zelv::send_midi(const uint8_t* bytes, int32_t bytesToSend) {
    // 1. Nothing goes out while no unit is connected.
    if (zelv_connected_flag == 0) return false;

    // The request belongs to this send from here until the wait ends; a send from the
    // other thread waits its turn.
    std::lock_guard<std::mutex> one_at_a_time(send_mutex_);
    // 2.
    my_send_sysex.data = bytes;
    my_send_sysex.bytesToSend = uint32_t(bytesToSend);
    my_send_sysex.set_complete(false);
    // 3. The back end copies the bytes before it returns; its result is not examined.
    midi_->send_sysex(&my_send_sysex);
    // 4. Test the flag before each pause, 1000 times.
    for (int i = 0; i < 1000; ++i) {
        if (my_send_sysex.complete()) return true;
        sleep_us_(100);
    }
    // 5. A later completion of this send cannot mark the next one complete: the
    // request's ticket moves on with the next send.
    log_line_from_any_thread(QStringLiteral("error - my_send_sysex not completed after 100ms"));
    return false;
}

void zelv::myMIDICallback(const midi::PacketList& list) {
    // 1.
    if (list.numPackets <= 0) return;
    // 2.
    const midi::Packet* packet = list.first();
    for (int32_t n = 0; n < list.numPackets; ++n, packet = midi::PacketList::next(packet)) {
        for (uint32_t k = 0; k < packet->length; ++k) {
            const uint8_t b = packet->data[k];
            // Real-time bytes (clock, active sensing, ...) may come between any two bytes
            // of a message; they neither end a SysEx message nor change the running
            // status, so the message around them arrives whole.
            if (b >= 0xF8) continue;
            // 3. Current status.
            uint8_t s;
            if (b >= 0x80) {
                receiveStatus = b;
                s = b;
                if (b == 0xF0) rx_add = 0;
            } else {
                s = receiveStatus;
            }
            // 4. Collect; at 255 the index stays and further bytes overwrite the last.
            if (s == 0xF0 || s == 0xF7) {
                rx_buffer[rx_add] = b;
                if (rx_add != 255) ++rx_add;
            }
            // 5. End of message.
            if (b == 0xF7 && zelv_connected_flag == 1) sysexInterpreter();
            // 6. Quarter frames, connected or not.
            if (s == 0xF1 && b < 0x80) mtc_quarter_frame(b);
        }
    }
}

void zelv::sysexInterpreter() {
    // The MIDI input thread waits until the main thread has interpreted the message,
    // so rx_buffer stays as it is meanwhile.
    run_on_main_and_wait([this] { interpret_message(); });
}

void zelv::run_on_main_and_wait(const std::function<void()>& work) {
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    auto done = std::make_shared<QSemaphore>(0);
    QMetaObject::invokeMethod(
        this,
        [work, done] {
            work();
            done->release();
        },
        Qt::QueuedConnection);
    // Wait for the main thread, but not past the controller's end: a window that
    // closes while a message is on its way must not hang the MIDI input thread.
    while (!done->tryAcquire(1, 50))
        if (shutting_down_) return;
}
