#include "unit/calibration.h"

#include "protocol/commands.h"

namespace unit {

namespace {

QString trim_name(Trim trim) {
    switch (trim) {
        case Trim::subcarrier: return QStringLiteral("Subcarrier Phase");
        case Trim::hphase: return QStringLiteral("H-Phase Offset");
        case Trim::user_calibration: return QStringLiteral("User Calibration");
    }
    return QString();
}

}  // namespace

uint8_t trim_address(Trim trim) {
    switch (trim) {
        case Trim::subcarrier: return protocol::kAddrSubcarrier;
        case Trim::hphase: return protocol::kAddrHPhase;
        case Trim::user_calibration: return protocol::kAddrUserCal;
    }
    return 0;
}

Calibration::Calibration(Outbox& outbox, SetupState& setup, QObject* parent)
    : QObject(parent), outbox_(outbox), setup_(setup) {}

zelvar::Result<> Calibration::edit_trim(Trim trim, int value) {
    // Not connected: nothing goes out, and the trim keeps the value held.
    if (!outbox_.connected()) {
        setup_.change(Parts::of(trim), [](Setup&) {});
        return zelvar::Problem{QStringLiteral("%1 not changed: no unit connected").arg(trim_name(trim)).toStdString()};
    }
    // The low 8 bits, signed.
    const auto live = int8_t(uint8_t(value & 0xFF));
    setup_.change(Parts::of(trim), [&](Setup& s) { s.trim(trim) = live; });
    outbox_.send(protocol::live_memory_byte(trim_address(trim), uint8_t(live)));
    return {};
}

void Calibration::save_trim(Trim trim) {
    if (!outbox_.connected()) return;
    const int8_t value = setup_.value().trim(trim).value_or(0);
    // Saved only when the write went out whole.
    auto told = [this, trim, value](bool went) {
        if (went)
            emit log_line(QStringLiteral("Saved %1").arg(trim_name(trim)));
        else
            emit log_line(QStringLiteral("%1 not saved: the write of %2 did not reach the unit")
                              .arg(trim_name(trim))
                              .arg(value));
    };
    if (!outbox_.send(protocol::store_memory_byte(trim_address(trim), uint8_t(value)), told))
        told(false);
}

void Calibration::set_protection(bool on) {
    const uint8_t value = on ? 1 : 0;
    outbox_.send(protocol::live_memory_byte(protocol::kAddrProtection, value));
    outbox_.send(protocol::store_memory_byte(protocol::kAddrProtection, value));
    // No log line; the report shows what the unit now holds.
    outbox_.ask_for_status();
}

void Calibration::read_unknown_trims() {
    for (Trim trim : {Trim::subcarrier, Trim::hphase, Trim::user_calibration})
        if (!setup_.value().trim(trim)) outbox_.read_memory_byte(trim_address(trim));
}

zelvar::Result<> Calibration::start_varispeed(std::string_view text) {
    // Nothing at all without a unit.
    if (!outbox_.connected()) return zelvar::Problem{"Word clock varispeed not started: no unit connected"};
    // The varispeed runs locked to the video reference.
    if (setup_.value().choice(Group::audio_reference) != 0) {
        set_varispeed(Varispeed::wrong_reference);
        return zelvar::Problem{"Word clock varispeed not started: the audio reference must be set to Follow Video"};
    }
    // A whole number of millihertz within the range, both ends included.
    const std::optional<int64_t> f = protocol::varispeed_milli_hz(text);
    if (!f) {
        set_varispeed(Varispeed::wrong_value);
        return zelvar::Problem{"Word clock varispeed not started: the value must be > 40000000 and < 52025000"};
    }
    milli_hz_ = *f;
    set_varispeed(Varispeed::running);
    // The word goes out, then the request for the report that shows it running. A word
    // that did not reach the unit is not remembered as running: no report shows it.
    auto not_sent = [this, f = *f] {
        // Unless another word or a release came meanwhile.
        if (milli_hz_ != f) return;
        milli_hz_.reset();
        set_varispeed(Varispeed::not_sent);
        emit log_line(QStringLiteral("Word clock varispeed not started: %1 mHz did not reach the unit").arg(f));
    };
    // The period word, one nibble per byte.
    if (!outbox_.send(protocol::varispeed_set(protocol::varispeed_word(uint64_t(*f))), [not_sent](bool went) {
            if (!went) not_sent();
        }))
        not_sent();
    outbox_.ask_for_status();
    return {};
}

zelvar::Result<> Calibration::release_varispeed() {
    if (!outbox_.connected()) return zelvar::Problem{"Word clock varispeed not released: no unit connected"};
    milli_hz_.reset();
    set_varispeed(Varispeed::prompt);
    outbox_.send(protocol::varispeed_release());
    outbox_.ask_for_status();
    return {};
}

void Calibration::report_taken() {
    // A report that answered an earlier request may have put the prompt back after the
    // varispeed was started: the running state again.
    if (!setup_.value().varispeed_running)
        set_varispeed(Varispeed::prompt);
    else if (milli_hz_)
        set_varispeed(Varispeed::running);
}

void Calibration::forget() {
    // The next report with a varispeed running shows no frequency that this panel did
    // not start on the unit it reports for.
    milli_hz_.reset();
    set_varispeed(Varispeed::prompt);
}

void Calibration::set_varispeed(Varispeed state) {
    varispeed_ = state;
    emit varispeed_changed(state);
}

}  // namespace unit
