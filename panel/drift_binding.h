// The drift plot of the time code tab bound to the time code feature: each measurement
// shown and each jam to the system time go into the plot's history, a stop of MTC breaks
// its line, and "Save measurements…" writes the history as CSV where the user chooses.
#pragma once

class zelv;
namespace timecode {
class Timecode;
}

void bind_drift_plot(zelv& window, timecode::Timecode& feature);
