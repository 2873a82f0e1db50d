// The byte pump: one send operation with a bounded completion wait, and the read
// procedure that reassembles the unit's SysEx messages and hands on time code bytes.
#include <QMetaMethod>
#include <QMetaObject>

#include "panel/zelv.h"

namespace {
// Received messages interpreted per turn of the main thread's event loop.
constexpr int kMessagesPerTurn = 32;
// Lost messages are reported at most once in this time.
constexpr int64_t kLostReportIntervalUs = 1000000;
}  // namespace

bool zelv::send_midi(const uint8_t* bytes, int32_t bytesToSend) {
    // 1. Nothing goes out while no unit is connected.
    if (zelv_connected_flag == 0) return false;

    // The request belongs to this send from here until the wait ends; a send from the
    // other thread waits its turn.
    std::lock_guard<std::mutex> one_at_a_time(send_mutex_);
    // Released (or closing) while this send waited for its turn: nothing goes out.
    if (zelv_connected_flag == 0) return false;
    // 2.
    my_send_sysex.data = bytes;
    my_send_sysex.bytesToSend = uint32_t(bytesToSend);
    my_send_sysex.set_complete(false);
    // 3. The back end copies the bytes before it returns; its result is not examined.
    midi_->send_sysex(&my_send_sysex);
    // 4. Test the flag, then pause 100 µs, until the back end's wait for a message of
    // this length has passed on the monotonic clock (100 ms, or longer where the bytes
    // leave at the MIDI wire's rate). Pauses overrun, so they are not counted: the clock
    // bounds the wait. The flag is tested once more after the last pause.
    const int64_t deadline = monotonic_us_() + midi_->send_deadline_us(uint32_t(bytesToSend));
    for (;;) {
        if (my_send_sysex.complete()) return true;
        if (monotonic_us_() >= deadline) break;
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
            // 3. Current status. An F0 opens a message; any other status byte but its F7
            // cuts an open message short, and a cut message is never interpreted.
            uint8_t s;
            if (b >= 0x80) {
                receiveStatus = b;
                s = b;
                if (b == 0xF0) {
                    rx_add = 0;
                    rx_open = true;
                } else if (b != 0xF7) {
                    rx_open = false;
                }
            } else {
                s = receiveStatus;
            }
            // 4. Collect the bytes of the open message, its F7 included; at 255 the index
            // stays and further bytes overwrite the last. Nothing is collected outside a
            // message: a stray F7, or data bytes after one, change nothing.
            if (rx_open) {
                const uint8_t at = rx_add;
                rx_buffer[at] = b;
                if (rx_add != 255) ++rx_add;
                // 5. End of message: handed to the main thread, interpreted only while
                // connected.
                if (b == 0xF7) {
                    rx_open = false;
                    rx_length = size_t(at) + 1;
                    if (zelv_connected_flag == 1) sysexInterpreter();
                }
            }
            // 6. Quarter frames, connected or not.
            if (s == 0xF1 && b < 0x80) mtc_quarter_frame(b);
        }
    }
}

void zelv::sysexInterpreter() {
    // A copy of the message goes to the main thread; the input thread never waits for
    // it. When the main thread falls behind, the queue fills and further messages are
    // dropped and counted (reported by report_lost_messages).
    rx_queue_.push(rx_buffer, rx_length);
    wake_main_thread();
}

void zelv::wake_main_thread() {
    // One wake-up in flight at a time: the main thread clears the mark before it takes
    // the queue's messages, so a message pushed after that brings a new wake-up.
    if (drain_posted_.exchange(true)) return;
    // Posted by its name: the event that carries it is Qt's own, made and freed by Qt.
    static const QMetaMethod interpret = [] {
        const QMetaObject& mo = zelv::staticMetaObject;
        return mo.method(mo.indexOfMethod("interpret_queued_messages()"));
    }();
    interpret.invoke(this, Qt::QueuedConnection);
}

void zelv::interpret_queued_messages() {
    drain_posted_ = false;
    // A few messages per turn of the event loop, so that a flood leaves room for the
    // user's clicks and the window's painting between the turns.
    for (int n = 0; n < kMessagesPerTurn && rx_queue_.pop(rx_message); ++n) {
        // Messages that were on their way when the unit was released are not shown.
        if (zelv_connected_flag == 1) interpret_message();
    }
    report_lost_messages();
    if (!rx_queue_.empty()) wake_main_thread();
}

void zelv::report_lost_messages() {
    const uint64_t lost = rx_queue_.dropped() + midi_->input_events_dropped();
    if (lost == lost_reported_) return;
    // At most one line a second: a flood of drops makes one line with their count.
    const int64_t now = monotonic_us_();
    if (lost_reported_at_us_ >= 0 && now - lost_reported_at_us_ < kLostReportIntervalUs) {
        if (!timer_lost_report || !timer_lost_report->is_valid())
            timer_lost_report = schedule(double(lost_reported_at_us_ + kLostReportIntervalUs - now) / 1e6, false,
                                         &zelv::report_lost_messages);
        return;
    }
    const uint64_t count = lost - lost_reported_;
    lost_reported_ = lost;
    lost_reported_at_us_ = now;
    log_line(QStringLiteral("%1 %2 from the unit lost: the panel could not keep up")
                 .arg(count)
                 .arg(count == 1 ? QStringLiteral("message") : QStringLiteral("messages")));
    // A lost report may have been a change of the unit's settings: the unit is asked for
    // them again (in full operation, not during a firmware update), so that the window
    // does not go on showing what has changed since. A lost byte reply of the read-out
    // would leave its trim unusable until the next connection: the trims not reported
    // yet are asked for again too.
    if (zelv_connected_flag == 1 && current_profile <= 3 && !update_->running()) {
        send_template(cmd.cmd_zelv_mstatus_sense);
        read_unknown_trims();
    }
}
