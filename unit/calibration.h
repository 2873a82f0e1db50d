// The three trims (user calibration, H-phase offset, subcarrier phase), the
// configuration protection and the word clock varispeed.
//
// A trim edit takes the value into use at once (a live value, not stored); save stores
// the value the set-up holds. The varispeed runs on a frequency typed in millihertz,
// locked to the video reference.
//
// QtCore only: it says what changed through the set-up and its signals.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

#include "protocol/result.h"
#include "unit/outbox.h"
#include "unit/setup.h"

namespace unit {

class Calibration : public QObject {
    Q_OBJECT
public:
    Calibration(Outbox& outbox, SetupState& setup, QObject* parent = nullptr);

    // --- trims and protection
    // The trim's new value (its low 8 bits, signed) goes live. A problem when nothing was
    // sent (no unit connected): the set-up says the trim changed, so that what shows it
    // shows the value held again.
    zelvar::Result<> edit_trim(Trim trim, int value);
    // Stores the trim's value; the log says "Saved " and its name, or that it was not
    // saved. Nothing without a unit.
    void save_trim(Trim trim);
    // The live value, then the stored one (both always agree), then the status request
    // whose report shows what the unit now holds.
    void set_protection(bool on);
    // Asks for the trims whose values this connection has not reported yet (a byte reply
    // may have been lost), in the read-out's order.
    void read_unknown_trims();

    // --- the word clock varispeed
    enum class Varispeed : uint8_t {
        prompt,           // none started: the frequency is asked for
        running,          // running at varispeed_milli_hz()
        wrong_reference,  // refused: the audio reference does not follow video
        wrong_value,      // refused: not a whole number of millihertz within the range
        not_sent,         // the start did not reach the unit
    };
    // Starts the varispeed on the frequency the text gives. A problem when nothing went
    // out: no unit, or refused (varispeed() says which refusal).
    zelvar::Result<> start_varispeed(std::string_view text);
    // Releases it. A problem without a unit.
    zelvar::Result<> release_varispeed();
    Varispeed varispeed() const { return varispeed_; }
    // The frequency this panel last started on this connection; none when released since.
    std::optional<int64_t> varispeed_milli_hz() const { return milli_hz_; }

    // --- from the unit
    // A status report has been taken into the set-up: a varispeed that no longer runs
    // asks for its frequency again; one that runs shows the frequency this panel started.
    void report_taken();
    // The connection ended, or another started: the frequency was the last unit's.
    void forget();

signals:
    void varispeed_changed(unit::Calibration::Varispeed state);
    void log_line(const QString& text);

private:
    void set_varispeed(Varispeed state);

    Outbox& outbox_;
    SetupState& setup_;
    Varispeed varispeed_ = Varispeed::prompt;
    std::optional<int64_t> milli_hz_;
};

}  // namespace unit
