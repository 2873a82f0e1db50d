// The messages the unit and its features send, on the link's one send path: one set of
// command templates (a parameter byte keeps the value of its last send), and the sends
// that more than one of them makes.
#pragma once

#include <cstdint>
#include <span>

#include "link/unit_link.h"
#include "protocol/commands.h"

namespace unit {

class Outbox {
public:
    explicit Outbox(midi::UnitLink& link) : link_(link) {}

    // Queues the message as it stands now (true), or nothing when no unit is connected
    // (false). done, if given, says later on the main thread whether it went.
    template <size_t N>
    bool send(const uint8_t (&message)[N], midi::UnitLink::SendDone done = {}) {
        return link_.send(std::span<const uint8_t>(message, N), std::move(done));
    }
    bool connected() const { return link_.connected(); }

    // Asks the unit for its status report. The unit reports a change made with its own
    // controls, not one the panel sent: after a click's last command the panel asks
    // itself, so the group shows the unit's choice within one round trip.
    void ask_for_status() { send(cmd.cmd_zelv_mstatus_sense); }
    // Asks the unit for the memory byte at address: its byte reply.
    void read_memory_byte(uint8_t address) {
        cmd.cmd_zelv_read_1_ee[5] = address;
        send(cmd.cmd_zelv_read_1_ee);
    }
    // A memory byte as a live value (cmd_zelv_simulate_ee) or a stored one
    // (cmd_zelv_write_1_ee). As send.
    bool send_memory_byte(uint8_t (&message)[9], uint8_t address, uint8_t value, midi::UnitLink::SendDone done = {}) {
        message[5] = address;
        protocol::put_nibble_pair(&message[6], value);
        return send(message, std::move(done));
    }

    protocol::CommandTemplates cmd;

private:
    midi::UnitLink& link_;
};

}  // namespace unit
