// Text that came from outside the program (a name from the unit or a file, a MIDI device's
// name, a key a file gives) as it is printed: its control characters shown escaped, so
// that none of them reaches a terminal (an escape sequence that sets the title or clears
// the screen, a line feed that starts a forged line of output).
#pragma once

#include <QString>

namespace outside_text {

// Every control character as \n, \r, \t, \xHH or \uHHHH (C0 and C1 controls, DEL, the line
// and paragraph separators and the bidirectional overrides); everything else as it is.
QString escaped(const QString& text);
// The same, but line feeds and tabs kept: for a whole message of several lines.
QString escaped_lines(const QString& text);

}  // namespace outside_text
