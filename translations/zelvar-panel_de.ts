<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Accessibility</name>
    <message>
        <location filename="../panel/accessibility.cpp" line="+46"/>
        <source>Connection</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Unit</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>Time code source</source>
        <translation>Timecode-Quelle</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>Varispeed</source>
        <translation>Varispeed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Firmware update</source>
        <translation>Firmware-Update</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <location line="+125"/>
        <source>Tabs</source>
        <translation>Tabs</translation>
    </message>
</context>
<context>
    <name>AudioTab</name>
    <message>
        <location filename="../resources/audio_tab.ui" line="+11"/>
        <source>Audio reference</source>
        <translation>Audioreferenz</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Follow video</source>
        <translation>Video folgen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 44.1 kHz</source>
        <translation>Wordclock 44.1 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 44.1 kHz pull-down</source>
        <translation>Wordclock 44.1 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 48 kHz</source>
        <translation>Wordclock 48 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 48 kHz pull-down</source>
        <translation>Wordclock 48 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 88.2 kHz</source>
        <translation>Wordclock 88.2 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 88.2 kHz pull-down</source>
        <translation>Wordclock 88.2 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 96 kHz</source>
        <translation>Wordclock 96 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 96 kHz pull-down</source>
        <translation>Wordclock 96 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 1:1</source>
        <translation>Wordclock 1:1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 23.98 fps</source>
        <translation>LTC 23.98 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 24 fps</source>
        <translation>LTC 24 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 25 fps</source>
        <translation>LTC 25 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 29.97 fps</source>
        <translation>LTC 29.97 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 30 fps</source>
        <translation>LTC 30 fps</translation>
    </message>
    <message>
        <location line="+26"/>
        <location filename="../panel/audio_tab.cpp" line="+98"/>
        <location line="+26"/>
        <source>Sample rate</source>
        <translation>Abtastrate</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>48 kHz</source>
        <translation>48 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz + 4%</source>
        <translation>48 kHz + 4%</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz + 0.1%</source>
        <translation>48 kHz + 0.1%</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz - 0.1%</source>
        <translation>48 kHz - 0.1%</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz - 4%</source>
        <translation>48 kHz - 4%</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz</source>
        <translation>44.1 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz + 4%</source>
        <translation>44.1 kHz + 4%</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz + 0.1%</source>
        <translation>44.1 kHz + 0.1%</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz - 0.1%</source>
        <translation>44.1 kHz - 0.1%</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz - 4%</source>
        <translation>44.1 kHz - 4%</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Word clock outputs 1–6</source>
        <translation>Wordclock-Ausgänge 1–6</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+73"/>
        <location line="+112"/>
        <location line="+54"/>
        <source>x1</source>
        <translation>x1</translation>
    </message>
    <message>
        <location line="-223"/>
        <location line="+73"/>
        <location line="+112"/>
        <location line="+54"/>
        <source>x2</source>
        <translation>x2</translation>
    </message>
    <message>
        <location line="-223"/>
        <location line="+73"/>
        <source>x4</source>
        <translation>x4</translation>
    </message>
    <message>
        <location line="-41"/>
        <source>Word clock outputs 7–8</source>
        <translation>Wordclock-Ausgänge 7–8</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>x256 (super clock)</source>
        <translation>x256 (Superclock)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>AES x1</source>
        <translation>AES x1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>AES x2</source>
        <translation>AES x2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Pilot</source>
        <translation>Pilot</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>AES output</source>
        <translation>AES-Ausgang</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>S/PDIF output</source>
        <translation>S/PDIF-Ausgang</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Word clock varispeed</source>
        <translation>Wordclock-Varispeed</translation>
    </message>
    <message>
        <location line="+6"/>
        <location filename="../panel/audio_tab.cpp" line="+8"/>
        <source>Enter word clock frequency</source>
        <translation>Wordclock-Frequenz eingeben</translation>
    </message>
    <message>
        <location line="+10"/>
        <location filename="../panel/audio_tab.cpp" line="+1"/>
        <source>in milli Hertz i.e. 48000533</source>
        <translation>in Millihertz, z. B. 48000533</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>mHz</source>
        <translation>mHz</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Word clock frequency in millihertz, 40000000 to 52025000</source>
        <translation>Wordclock-Frequenz in Millihertz, 40000000 bis 52025000</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>S&amp;tart varispeed</source>
        <translation>Varispeed s&amp;tarten</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Runs the word clock at this frequency, locked to the video reference (the audio reference must follow video)</source>
        <translation>Lässt die Wordclock mit dieser Frequenz laufen, an die Videoreferenz gekoppelt (die Audioreferenz muss dem Video folgen)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Sto&amp;p varispeed</source>
        <translation>Varispeed sto&amp;ppen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Help: word clock varispeed</source>
        <translation>Hilfe: Wordclock-Varispeed</translation>
    </message>
    <message>
        <location filename="../panel/audio_tab.cpp" line="-38"/>
        <source>Sample rate: set by the varispeed</source>
        <translation>Abtastrate: von Varispeed vorgegeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sample rate: follows word clock 1:1</source>
        <translation>Abtastrate: folgt Wordclock 1:1</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>word clock is running</source>
        <translation>Wordclock läuft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>at %1 mHz</source>
        <translation>mit %1 mHz</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>error: audio reference</source>
        <translation>Fehler: Audioreferenz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>must be set to Follow Video</source>
        <translation>muss auf „Video folgen“ stehen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>error: value must be</source>
        <translation>Fehler: Wert muss</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&gt; 40000000 and &lt; 52025000</source>
        <translation>&gt; 40000000 und &lt; 52025000 sein</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>error: not sent to the unit</source>
        <translation>Fehler: nicht an das Gerät gesendet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>word clock not started</source>
        <translation>Wordclock nicht gestartet</translation>
    </message>
</context>
<context>
    <name>CalibrationTab</name>
    <message>
        <location filename="../resources/calibration_tab.ui" line="+13"/>
        <source>Phase offsets</source>
        <translation>Phasenversatz</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Subcarrier phase</source>
        <translation>Farbträgerphase</translation>
    </message>
    <message>
        <location line="+28"/>
        <location line="+48"/>
        <location line="+104"/>
        <source>Sent to the unit at once (-128 to 127); Save stores it</source>
        <translation>Geht sofort an das Gerät (-128 bis 127); „Speichern“ legt den Wert im Gerät ab</translation>
    </message>
    <message>
        <location line="-142"/>
        <location line="+48"/>
        <location line="+104"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="-149"/>
        <location line="+48"/>
        <location line="+104"/>
        <source>Store this value in the unit</source>
        <translation>Diesen Wert im Gerät speichern</translation>
    </message>
    <message>
        <location line="-145"/>
        <source>H-phase offset</source>
        <translation>H-Phasenversatz</translation>
    </message>
    <message>
        <location line="+77"/>
        <source>Configuration protection</source>
        <translation>Konfigurationsschutz</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Protect the unit&apos;s configuration</source>
        <translation>Konfiguration des Geräts schützen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Reference oscillator</source>
        <translation>Referenzoszillator</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>User calibration</source>
        <translation>Benutzerkalibrierung</translation>
    </message>
    <message>
        <location filename="../panel/calibration_tab.cpp" line="+64"/>
        <source>VCXO calibration: 0x%1</source>
        <translation>VCXO-Kalibrierung: 0x%1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>TCXO calibration: 0x%1</source>
        <translation>TCXO-Kalibrierung: 0x%1</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>user offset:  %1 ppm</source>
        <translation>Benutzer-Offset:  %1 ppm</translation>
    </message>
</context>
<context>
    <name>DesktopNotice</name>
    <message>
        <location filename="../panel/desktop_notice.cpp" line="+94"/>
        <source>zelvar HD Panel</source>
        <translation>zelvar HD Panel</translation>
    </message>
</context>
<context>
    <name>DriftPlot</name>
    <message>
        <location filename="../panel/drift_plot.cpp" line="+60"/>
        <source>MTC error over time</source>
        <translation>MTC-Abweichung über die Zeit</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>error (ms)</source>
        <translation>Abweichung (ms)</translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+172"/>
        <source>MTC error</source>
        <translation>MTC-Abweichung</translation>
    </message>
    <message>
        <location line="-172"/>
        <location line="+172"/>
        <source>jam to system time</source>
        <translation>Jam-Sync auf Systemzeit</translation>
    </message>
    <message>
        <location line="-171"/>
        <source>beyond ±1000 ms</source>
        <translation>außerhalb ±1000 ms</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>beyond ±0.05 ms</source>
        <translation>außerhalb ±0.05 ms</translation>
    </message>
    <message>
        <location line="+176"/>
        <source>beyond ±%1 ms</source>
        <translation>außerhalb ±%1 ms</translation>
    </message>
</context>
<context>
    <name>EventLogPane</name>
    <message>
        <location filename="../resources/event_log_pane.ui" line="+6"/>
        <source>Event log</source>
        <translation>Ereignisprotokoll</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Clear lo&amp;g</source>
        <translation>Protokoll &amp;leeren</translation>
    </message>
</context>
<context>
    <name>File</name>
    <message>
        <location filename="../firmware/image_file.cpp" line="+26"/>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>too many levels of symbolic links</source>
        <translation>zu viele Ebenen symbolischer Links</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>a directory</source>
        <translation>ein Verzeichnis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>a FIFO</source>
        <translation>ein FIFO</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>a special file</source>
        <translation>eine Spezialdatei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>is not a regular file (%1)</source>
        <translation>ist keine reguläre Datei (%1)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>cannot be read: %1</source>
        <translation>kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>does not exist</source>
        <translation>existiert nicht</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cannot be reached: permission denied (a folder on its path may not be searched)</source>
        <translation>ist nicht erreichbar: Zugriff verweigert (ein Ordner auf dem Pfad darf nicht durchsucht werden)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cannot be opened: %1</source>
        <translation>kann nicht geöffnet werden: %1</translation>
    </message>
</context>
<context>
    <name>Firmware update</name>
    <message>
        <location filename="../firmware/update_sequence.cpp" line="+49"/>
        <source>Firmware image refused, nothing was sent: %1</source>
        <translation>Firmware-Image abgelehnt, es wurde nichts gesendet: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Pick the unit in the device list and click Update firmware to try again.</source>
        <translation>Wählen Sie das Gerät in der Geräteliste und klicken Sie auf „Firmware aktualisieren“, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Image: %1</source>
        <translation>Image: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source> (named by --firmware-image, not the installed image)</source>
        <translation> (mit --firmware-image angegeben, nicht das installierte Image)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>
This file %1. No update can be made until the maker&apos;s image is there.</source>
        <translation>
Diese Datei %1. Ein Update ist erst möglich, wenn das Image des Herstellers vorhanden ist.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>
Header: %1</source>
        <translation>
Header: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>
Size: %1 bytes, more than the %2 an image may have</source>
        <translation>
Größe: %1 Bytes, mehr als die %2, die ein Image haben darf</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>
Size: %1 bytes
SHA-256: %2
</source>
        <translation>
Größe: %1 Bytes
SHA-256: %2
</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Refused: %1</source>
        <translation>Abgelehnt: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not verified: no digest to compare it with</source>
        <translation>Nicht verifiziert: keine Prüfsumme zum Vergleichen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Verified: SHA-256 matches the digest of %1</source>
        <translation>Verifiziert: SHA-256 stimmt mit der Prüfsumme von %1 überein</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Refused: SHA-256 does not match the digest of %1 (%2)</source>
        <translation>Abgelehnt: SHA-256 stimmt nicht mit der Prüfsumme von %1 (%2) überein</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>
This JACK server runs without real-time scheduling: when the computer is busy it may lose frames of the image. The update then starts writing again from the header.</source>
        <translation>
Dieser JACK-Server läuft ohne Echtzeit-Scheduling: Ist der Computer ausgelastet, können Frames des Images verloren gehen. Das Update schreibt dann erneut ab dem Header.</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>%1 %2. The maker&apos;s image ZF0301.dat belongs in the installation&apos;s share/zelvar-panel folder, or name an image with --firmware-image FILE.</source>
        <translation>%1 %2. Das Image des Herstellers, ZF0301.dat, gehört in den Ordner share/zelvar-panel der Installation; oder geben Sie ein Image mit --firmware-image DATEI an.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 %2.</source>
        <translation>%1 %2.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1. The unit is unchanged; give only the maker&apos;s digest.</source>
        <translation>%1. Das Gerät ist unverändert; geben Sie nur die Prüfsumme des Herstellers an.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1. The unit is unchanged; put the maker&apos;s digest in it as sha256sum writes it (64 hex digits, two spaces, %2), or remove it.</source>
        <translation>%1. Das Gerät ist unverändert; schreiben Sie die Prüfsumme des Herstellers hinein, wie sha256sum sie schreibt (64 Hexziffern, zwei Leerzeichen, %2), oder entfernen Sie die Datei.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the SHA-256 of %1 is %2, but the digest of %3 is %4. The unit is unchanged; use an intact copy of the maker&apos;s image.</source>
        <translation>die SHA-256 von %1 ist %2, die Prüfsumme von %3 aber %4. Das Gerät ist unverändert; verwenden Sie eine unbeschädigte Kopie des Herstellerimages.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 in %2. The unit is unchanged; use an intact copy of the maker&apos;s image.</source>
        <translation>%2: %1. Das Gerät ist unverändert; verwenden Sie eine unbeschädigte Kopie des Herstellerimages.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>This image is not verified: nothing vouches for it (no digest to compare its SHA-256 with). SHA-256 %1. Write it to zelvar HD #%2?</source>
        <translation>Dieses Image ist nicht verifiziert: Nichts bürgt dafür (keine Prüfsumme, mit der seine SHA-256 verglichen werden kann). SHA-256 %1. Auf zelvar HD #%2 schreiben?</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Not written: the image is not verified and writing it was not confirmed. Nothing was sent.</source>
        <translation>Nicht geschrieben: Das Image ist nicht verifiziert, und das Schreiben wurde nicht bestätigt. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 is not verified: nothing vouches for it (no digest to compare its SHA-256 %2 with), and writing it was not confirmed. Put the maker&apos;s digest in %3.</source>
        <translation>%1 ist nicht verifiziert: Nichts bürgt dafür (keine Prüfsumme, mit der seine SHA-256 %2 verglichen werden kann), und das Schreiben wurde nicht bestätigt. Legen Sie die Prüfsumme des Herstellers in %3 ab.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 changed after the question (its SHA-256 is now %2). Click Update firmware to be asked about it again.</source>
        <translation>%1 hat sich nach der Rückfrage geändert (seine SHA-256 ist jetzt %2). Klicken Sie auf „Firmware aktualisieren“, um erneut gefragt zu werden.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>No unit connected, nothing was sent. %1</source>
        <translation>Kein Gerät verbunden, es wurde nichts gesendet. %1</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Asking zelvar HD to start the update</source>
        <translation>zelvar HD wird zum Update aufgefordert</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Update stopped: the update request did not reach zelvar HD. %1</source>
        <translation>Update abgebrochen: Die Update-Anforderung hat zelvar HD nicht erreicht. %1</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>zelvar HD already has firmware 3.01: no update needed</source>
        <translation>zelvar HD hat bereits Firmware 3.01: kein Update nötig</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+2"/>
        <source>Firmware update done</source>
        <translation>Firmware-Update abgeschlossen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Update stopped: zelvar HD #%1 reports no firmware after %2 attempts: it waits in its boot loader. %3</source>
        <translation>Update abgebrochen: zelvar HD #%1 meldet nach %2 Versuchen keine Firmware: Es wartet in seinem Bootloader. %3</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Update stopped: zelvar HD #%1 still reports firmware %2: the update did not take. %3</source>
        <translation>Update abgebrochen: zelvar HD #%1 meldet weiterhin Firmware %2: Das Update hat nicht gegriffen. %3</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Update stopped: zelvar HD left the MIDI set-up before it acknowledged the update request. %1</source>
        <translation>Update abgebrochen: zelvar HD hat das MIDI-Setup verlassen, bevor es die Update-Anforderung bestätigt hat. %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Update stopped: zelvar HD left the MIDI set-up while its code flash was being erased. %1</source>
        <translation>Update abgebrochen: zelvar HD hat das MIDI-Setup verlassen, während sein Code-Flash gelöscht wurde. %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Update stopped: zelvar HD left the MIDI set-up while line %1 of %2 was being written. %3</source>
        <translation>Update abgebrochen: zelvar HD hat das MIDI-Setup verlassen, während Zeile %1 von %2 geschrieben wurde. %3</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Image written: zelvar HD #%1 left the MIDI set-up; looking for it</source>
        <translation>Image geschrieben: zelvar HD #%1 hat das MIDI-Setup verlassen; es wird gesucht</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Erasing code flash</source>
        <translation>Code-Flash wird gelöscht</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Update stopped: the image&apos;s header did not reach zelvar HD again after the interruption; it may have left the MIDI set-up. %1</source>
        <translation>Update abgebrochen: Der Header des Images hat zelvar HD nach der Unterbrechung nicht erneut erreicht; vielleicht hat es das MIDI-Setup verlassen. %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Update stopped: the image&apos;s header did not reach zelvar HD. %1</source>
        <translation>Update abgebrochen: Der Header des Images hat zelvar HD nicht erreicht. %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Writing interrupted: starting again from the header</source>
        <translation>Schreiben unterbrochen: Neubeginn ab dem Header</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Update stopped: the MIDI system interrupted the writing %1 times, so the image may not have reached zelvar HD whole. %2</source>
        <translation>Update abgebrochen: Das MIDI-System hat das Schreiben %1-mal unterbrochen; das Image hat zelvar HD daher vielleicht nicht vollständig erreicht. %2</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Waiting for zelvar HD to restart</source>
        <translation>Warten auf den Neustart von zelvar HD</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>zelvar HD answered with firmware %1 instead of restarting without firmware.</source>
        <translation>zelvar HD hat mit Firmware %1 geantwortet, statt ohne Firmware neu zu starten.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>zelvar HD did not come back on the MIDI set-up after erasing its firmware ID.</source>
        <translation>zelvar HD ist nach dem Löschen seiner Firmware-ID nicht ins MIDI-Setup zurückgekehrt.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>zelvar HD did not answer after erasing its firmware ID.</source>
        <translation>zelvar HD hat nach dem Löschen seiner Firmware-ID nicht geantwortet.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Update stopped: %1 %2</source>
        <translation>Update abgebrochen: %1 %2</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The update of zelvar HD #%1 could not be confirmed: connect zelvar HD to check its firmware.</source>
        <translation>Das Update von zelvar HD #%1 konnte nicht bestätigt werden: Verbinden Sie zelvar HD, um seine Firmware zu prüfen.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Update could not be confirmed: connect zelvar HD to check its firmware</source>
        <translation>Update nicht bestätigt: zelvar HD verbinden, um seine Firmware zu prüfen</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Update stopped: the image ends inside line %1. %2</source>
        <translation>Update abgebrochen: Das Image endet mitten in Zeile %1. %2</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Update stopped: line %1 of %2 did not reach zelvar HD. %3</source>
        <translation>Update abgebrochen: Zeile %1 von %2 hat zelvar HD nicht erreicht. %3</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Image written: waiting for zelvar HD to take it</source>
        <translation>Image geschrieben: Warten, bis zelvar HD es übernimmt</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Update stopped: zelvar HD did not answer the update request. %1</source>
        <translation>Update abgebrochen: zelvar HD hat auf die Update-Anforderung nicht geantwortet. %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Erasing firmware ID</source>
        <translation>Firmware-ID wird gelöscht</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Writing firmware 3.01 to flash</source>
        <translation>Firmware 3.01 wird in den Flash geschrieben</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Image written: asking zelvar HD for its firmware</source>
        <translation>Image geschrieben: zelvar HD wird nach seiner Firmware gefragt</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Update stopped: zelvar HD could not be reached to start the writing again; it may have left the MIDI set-up. %1</source>
        <translation>Update abgebrochen: zelvar HD war für den Neubeginn des Schreibens nicht erreichbar; vielleicht hat es das MIDI-Setup verlassen. %1</translation>
    </message>
    <message>
        <location filename="../firmware/image.cpp" line="+31"/>
        <source>the file has %1 bytes, more than the %2 an image may have</source>
        <translation>die Datei hat %1 Bytes, mehr als die %2, die ein Image haben darf</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>byte %1 at offset %2, line %3 is not a 7-bit MIDI data byte</source>
        <translation>Byte %1 an Offset %2, Zeile %3 ist kein 7-Bit-MIDI-Datenbyte</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the file has only %1 bytes, too few for the 32-byte header and a data line</source>
        <translation>die Datei hat nur %1 Bytes, zu wenige für den 32-Byte-Header und eine Datenzeile</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the header line ends after %1 bytes (offset %2, line %3); it must have 32</source>
        <translation>die Header-Zeile endet nach %1 Bytes (Offset %2, Zeile %3); sie muss 32 haben</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the header&apos;s carriage return is missing at offset 32 (found %1)</source>
        <translation>der Wagenrücklauf des Headers fehlt an Offset 32 (gefunden: %1)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no data line follows the header (offset %1, line %2)</source>
        <translation>auf den Header folgt keine Datenzeile (Offset %1, Zeile %2)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>line %1 is empty (offset %2)</source>
        <translation>Zeile %1 ist leer (Offset %2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>line %1 has %2 bytes, more than %3 (offset %4)</source>
        <translation>Zeile %1 hat %2 Bytes, mehr als %3 (Offset %4)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>the file is cut short or damaged: its last line has no carriage return (offset %1, line %2)</source>
        <translation>die Datei ist abgeschnitten oder beschädigt: ihrer letzten Zeile fehlt der Wagenrücklauf (Offset %1, Zeile %2)</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>its SHA-256 digest is %1, but this build expects %2</source>
        <translation>seine SHA-256-Prüfsumme ist %1, dieser Build erwartet aber %2</translation>
    </message>
    <message>
        <location filename="../firmware/image_digest.cpp" line="+38"/>
        <source>is not a text file (byte %1 at offset %2)</source>
        <translation>ist keine Textdatei (Byte %1 an Offset %2)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>is empty: it holds no digest</source>
        <translation>ist leer: sie enthält keine Prüfsumme</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>holds %1 lines: it must hold the digest of %2 alone</source>
        <translation>enthält %1 Zeilen: Sie darf nur die Prüfsumme von %2 enthalten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>does not hold a SHA-256 digest as sha256sum writes it (64 hex digits, then two spaces and %1)</source>
        <translation>enthält keine SHA-256-Prüfsumme, wie sha256sum sie schreibt (64 Hexziffern, dann zwei Leerzeichen und %1)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>is for &quot;%1&quot;, not for %2</source>
        <translation>gilt für „%1“, nicht für %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>this build</source>
        <translation>diesem Build</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+12"/>
        <source>the digest file %1 %2</source>
        <translation>die Prüfsummendatei %1 %2</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>the digest file %1 has %2 bytes, more than a digest file may have (%3)</source>
        <translation>die Prüfsummendatei %1 hat %2 Bytes, mehr als eine Prüfsummendatei haben darf (%3)</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>the digest of %1 (%2) differs from the digest of %3 (%4)</source>
        <translation>die Prüfsumme von %1 (%2) weicht von der Prüfsumme von %3 (%4) ab</translation>
    </message>
</context>
<context>
    <name>FirmwareTab</name>
    <message>
        <location filename="../resources/firmware_tab.ui" line="+11"/>
        <source>Firmware update to version 3.01</source>
        <translation>Firmware-Update auf Version 3.01</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>&amp;Update firmware</source>
        <translation>Firmware &amp;aktualisieren</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Help: firmware update</source>
        <translation>Hilfe: Firmware-Update</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>The unit restarts during the update. Keep it connected and switched on until the window returns to the Video tab: about 15 seconds, and a few more for a large image. If the update stops, the status line says why; the update can then be started again.</source>
        <translation>Das Gerät startet während des Updates neu. Lassen Sie es angeschlossen und eingeschaltet, bis das Fenster zum Tab „Video“ zurückkehrt: etwa 15 Sekunden, bei einem großen Image einige mehr. Bricht das Update ab, nennt die Statuszeile den Grund; das Update kann dann erneut gestartet werden.</translation>
    </message>
    <message>
        <location filename="../panel/firmware_tab.cpp" line="+51"/>
        <source>No firmware image at %1: the text above says where it belongs</source>
        <translation>Kein Firmware-Image unter %1: Der Text darüber sagt, wohin es gehört</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Firmware image not verified</source>
        <translation>Firmware-Image nicht verifiziert</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Write</source>
        <translation>Schreiben</translation>
    </message>
</context>
<context>
    <name>HelpAlerts</name>
    <message>
        <location filename="../panel/help.cpp" line="+24"/>
        <source>Help: Firmware 3.0</source>
        <translation>Hilfe: Firmware 3.0</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>To update your zelvar firmware to version 3.0 you first have to connect the unit to this computer via USB and pick its MIDI device, &quot;zelvar HD&quot;, in the panel&apos;s device list.</source>
        <translation>Um die Firmware Ihres zelvar auf Version 3.0 zu aktualisieren, schließen Sie das Gerät zuerst per USB an diesen Computer an und wählen sein MIDI-Gerät, „zelvar HD“, in der Geräteliste des Panels.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Connect -&gt; Update Firmware.</source>
        <translation>Verbinden -&gt; Firmware aktualisieren.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Your current settings will be copied into new user profile 4: User FW21.</source>
        <translation>Ihre aktuellen Einstellungen werden in das neue Benutzerprofil 4 kopiert: User FW21.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>After the firmware update your zelvar HD restarts; the panel lists its MIDI device again and connects to it by itself.</source>
        <translation>Nach dem Firmware-Update startet Ihr zelvar HD neu; das Panel listet sein MIDI-Gerät wieder auf und verbindet sich selbst damit.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>For new features of firmware 3.0 please refer to the</source>
        <translation>Die neuen Funktionen der Firmware 3.0 beschreibt die</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>-- zelvar HD 3.0 update documentation --</source>
        <translation>-- Update-Dokumentation zu zelvar HD 3.0 --</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>which can be downloaded from</source>
        <translation>zum Herunterladen unter</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Help: Word Clock Varispeed</source>
        <translation>Hilfe: Wordclock-Varispeed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Use varispeed to generate non standard sample rates locked to the video reference.</source>
        <translation>Mit Varispeed erzeugen Sie Abtastraten abseits der Normwerte, gekoppelt an die Videoreferenz.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Asynchronously recorded audio files can be corrected by using inverse tuned playback sample rates.</source>
        <translation>Asynchron aufgenommene Audiodateien lassen sich mit umgekehrt verstimmten Wiedergabe-Abtastraten korrigieren.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Enter an integer value from 40000000 to 52025000 mHz.</source>
        <translation>Geben Sie eine ganze Zahl von 40000000 bis 52025000 mHz ein.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Example:</source>
        <translation>Beispiel:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A 48 kHz audio file accumulates a 40ms (+1 frame) offset to a PAL 25 fps movie after one hour playback (90000 frames).</source>
        <translation>Eine 48-kHz-Audiodatei liegt nach einer Stunde Wiedergabe (90000 Frames) um 40 ms (+1 Frame) neben einem PAL-Film mit 25 fps.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>90001 frames / 90000 frames * 48000 Hz = 48000533 mHz</source>
        <translation>90001 Frames / 90000 Frames * 48000 Hz = 48000533 mHz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A playback sample rate of 48000533 mHz will compensate a +1 frame audio drift at a duration of one hour.</source>
        <translation>Eine Wiedergabe-Abtastrate von 48000533 mHz gleicht eine Audiodrift von +1 Frame über eine Stunde aus.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>About zelvar HD Panel</source>
        <translation>Über zelvar HD Panel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>zelvar HD Panel %1</source>
        <translation>zelvar HD Panel %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The control panel for the zelvar HD master clock and sync generator.</source>
        <translation>Das Bedienpanel für zelvar HD, Master-Clock und Sync-Generator.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Licence: GPL-3.0-or-later (GNU General Public License, version 3 or later)</source>
        <translation>Lizenz: GPL-3.0-or-later (GNU General Public License, Version 3 oder neuer)</translation>
    </message>
</context>
<context>
    <name>MIDI</name>
    <message>
        <location filename="../link/alsa/alsa_midi.cpp" line="+245"/>
        <source>The ALSA sequencer does not answer: restart the panel once the sound system answers again</source>
        <translation>Der ALSA-Sequencer antwortet nicht: Starten Sie das Panel neu, sobald das Soundsystem wieder antwortet</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The ALSA sequencer cannot be opened: load the snd-seq module (modprobe snd-seq), then restart the panel</source>
        <translation>Der ALSA-Sequencer lässt sich nicht öffnen: Laden Sie das Modul snd-seq (modprobe snd-seq) und starten Sie dann das Panel neu</translation>
    </message>
    <message>
        <location line="+219"/>
        <source>the MIDI input of %1 is in use by another program: close it, or route through it</source>
        <translation>Der MIDI-Eingang von %1 wird von einem anderen Programm benutzt: Beenden Sie es oder leiten Sie das MIDI über dieses Programm</translation>
    </message>
    <message>
        <location filename="../link/jack/jack_midi.cpp" line="+97"/>
        <source>The JACK server does not answer: its clients may be stuck; restarting the JACK server clears it</source>
        <translation>Der JACK-Server antwortet nicht: Seine Clients hängen vielleicht; ein Neustart des JACK-Servers behebt das</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No JACK server is running: start one, then open the list again</source>
        <translation>Es läuft kein JACK-Server: Starten Sie einen und öffnen Sie dann die Liste erneut</translation>
    </message>
    <message>
        <location line="+254"/>
        <source>No JACK server &quot;%1&quot; is running: start it, then open the list again</source>
        <translation>Es läuft kein JACK-Server „%1“: Starten Sie ihn und öffnen Sie dann die Liste erneut</translation>
    </message>
</context>
<context>
    <name>Set-up file</name>
    <message>
        <location filename="../unit/setup_file.cpp" line="+101"/>
        <source>&apos;%1&apos; has a control character; a name holds printable characters only</source>
        <translation>„%1“ enthält ein Steuerzeichen; ein Name besteht nur aus druckbaren Zeichen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&apos;%1&apos; has a character the unit cannot store</source>
        <translation>„%1“ enthält ein Zeichen, das das Gerät nicht speichern kann</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&apos;%1&apos; is longer than 12 characters</source>
        <translation>„%1“ ist länger als 12 Zeichen</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>line 1: not a JSON object</source>
        <translation>Zeile 1: kein JSON-Objekt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: the key is given twice (the second time on line %2)</source>
        <translation>%1: Der Schlüssel steht zweimal in der Datei (das zweite Mal in Zeile %2)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>format: not a set-up file (&quot;%1&quot; expected)</source>
        <translation>format: keine Setup-Datei („%1“ erwartet)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>version: this program reads set-up files of version %1 only</source>
        <translation>version: Dieses Programm liest nur Setup-Dateien der Version %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1: not a key of a set-up file</source>
        <translation>%1: kein Schlüssel einer Setup-Datei</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>model: a name is expected</source>
        <translation>model: Ein Name wird erwartet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>firmware: a firmware number is expected</source>
        <translation>firmware: Eine Firmware-Nummer wird erwartet</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>serial: a serial number is expected</source>
        <translation>serial: Eine Seriennummer wird erwartet</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>time: a date and time (ISO 8601) is expected</source>
        <translation>time: Datum und Uhrzeit (ISO 8601) werden erwartet</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>profile: 1, 2, 3 or 4 is expected</source>
        <translation>profile: 1, 2, 3 oder 4 wird erwartet</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>names: a list of the four profile names is expected</source>
        <translation>names: Eine Liste der vier Profilnamen wird erwartet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>names[%1]: a name is expected</source>
        <translation>names[%1]: Ein Name wird erwartet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>names[%1]: %2</source>
        <translation>names[%1]: %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>settings: an object of keys and values is expected</source>
        <translation>settings: Ein Objekt aus Schlüsseln und Werten wird erwartet</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+3"/>
        <source>settings.%1: %2</source>
        <translation>settings.%1: %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>trims: an object of trims and values is expected</source>
        <translation>trims: Ein Objekt aus Trims und Werten wird erwartet</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>trims.%1: not a trim (subcarrier-phase, h-phase-offset, user-calibration)</source>
        <translation>trims.%1: kein Trim (subcarrier-phase, h-phase-offset, user-calibration)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>trims.%1: a whole number from -128 to 127 is expected</source>
        <translation>trims.%1: Eine ganze Zahl von -128 bis 127 wird erwartet</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>protection: true or false is expected</source>
        <translation>protection: true oder false wird erwartet</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>is larger than a set-up file may be (%1 bytes, at most %2)</source>
        <translation>ist größer, als eine Setup-Datei sein darf (%1 Bytes, höchstens %2)</translation>
    </message>
    <message>
        <location filename="../unit/setup_restore.cpp" line="+68"/>
        <source>a set-up of a %1, not a %2</source>
        <translation>ein Setup für %1, nicht für %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>read from firmware %1, the unit runs %2</source>
        <translation>aus Firmware %1 gelesen, das Gerät läuft mit %2</translation>
    </message>
    <message>
        <location filename="../unit/words.cpp" line="+58"/>
        <source>unknown key &apos;%1&apos;; the keys are: %2</source>
        <translation>unbekannter Schlüssel „%1“; die Schlüssel sind: %2</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 cannot be &apos;%2&apos;; its values are: %3</source>
        <translation>%1 kann nicht „%2“ sein; die Werte sind: %3</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <location filename="../protocol/groups.h" line="+118"/>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>External PAL</source>
        <translation>Extern PAL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>External NTSC</source>
        <translation>Extern NTSC</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>External tri-level</source>
        <translation>Extern Tri-Level</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Syncs only</source>
        <translation>Nur Sync</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Subcarrier</source>
        <translation>Farbträger</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>USA</source>
        <translation>USA</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Japan</source>
        <translation>Japan</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Follow video</source>
        <translation>Video folgen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Word clock 44.1 kHz</source>
        <translation>Wordclock 44.1 kHz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Word clock 44.1 kHz pull-down</source>
        <translation>Wordclock 44.1 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Word clock 48 kHz</source>
        <translation>Wordclock 48 kHz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Word clock 48 kHz pull-down</source>
        <translation>Wordclock 48 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Word clock 88.2 kHz</source>
        <translation>Wordclock 88.2 kHz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Word clock 88.2 kHz pull-down</source>
        <translation>Wordclock 88.2 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Word clock 96 kHz</source>
        <translation>Wordclock 96 kHz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Word clock 96 kHz pull-down</source>
        <translation>Wordclock 96 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Word clock 1:1</source>
        <translation>Wordclock 1:1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LTC 23.98 fps</source>
        <translation>LTC 23.98 fps</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LTC 24 fps</source>
        <translation>LTC 24 fps</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LTC 25 fps</source>
        <translation>LTC 25 fps</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LTC 29.97 fps</source>
        <translation>LTC 29.97 fps</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LTC 30 fps</source>
        <translation>LTC 30 fps</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>x256 (super clock)</source>
        <translation>x256 (Superclock)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pilot</source>
        <translation>Pilot</translation>
    </message>
    <message>
        <location filename="../protocol/tables.h" line="+15"/>
        <source>B&amp;W 30</source>
        <translation>S/W 30</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>x1: varispeed</source>
        <translation>x1: Varispeed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>x2: varispeed x2</source>
        <translation>x2: Varispeed x2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>x4: varispeed x4</source>
        <translation>x4: Varispeed x4</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>x1: Ext. Word</source>
        <translation>x1: Ext. Word</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>x2: Ext. Word</source>
        <translation>x2: Ext. Word</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>x4: Ext. Word</source>
        <translation>x4: Ext. Word</translation>
    </message>
</context>
<context>
    <name>Timecode</name>
    <message>
        <location filename="../timecode/timecode_feature.cpp" line="+193"/>
        <source>MMC controlled</source>
        <translation>MMC-gesteuert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MTC and LTC Generator</source>
        <translation>MTC- und LTC-Generator</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>LTC Reader to</source>
        <translation>LTC-Leser,</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MTC conversion</source>
        <translation>nach MTC gewandelt</translation>
    </message>
    <message>
        <location filename="../timecode/timecode_math.h" line="+178"/>
        <source>MTC not present</source>
        <translation>Kein MTC</translation>
    </message>
</context>
<context>
    <name>TimecodeTab</name>
    <message>
        <location filename="../resources/timecode_tab.ui" line="+9"/>
        <source>MIDI time code</source>
        <translation>MIDI-Timecode</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>--:--:--:--</source>
        <translation>--:--:--:--</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The unit&apos;s MIDI time code and its rate; greyed while no MTC arrives</source>
        <translation>Der MIDI-Timecode des Geräts und seine Bildrate; ausgegraut, solange kein MTC ankommt</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Source:</source>
        <translation>Quelle:</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>System time</source>
        <translation>Systemzeit</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>--:--:--</source>
        <translation>--:--:--</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Jam automatically</source>
        <translation>Automatischer Jam-Sync</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Jam the generator to the system time when MTC is absent, or when it is more than a second off four times in a row</source>
        <translation>Jam-Sync des Generators auf die Systemzeit, wenn kein MTC ankommt oder er viermal in Folge um mehr als eine Sekunde abweicht</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Jam daily at 03:00</source>
        <translation>Täglich Jam-Sync um 03:00</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>&amp;Jam to system time</source>
        <translation>&amp;Jam-Sync auf Systemzeit</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Generator</source>
        <translation>Generator</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Locate to:</source>
        <translation>Positionieren auf:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Locate hours</source>
        <translation>Positionieren: Stunden</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Locate minutes</source>
        <translation>Positionieren: Minuten</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Locate seconds</source>
        <translation>Positionieren: Sekunden</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>&amp;Locate</source>
        <translation>&amp;Positionieren</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&amp;Play</source>
        <translation>&amp;Wiedergabe</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>S&amp;top</source>
        <translation>S&amp;topp</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Jam to LTC &amp;reader</source>
        <translation>Jam-Sync auf LTC-Lese&amp;r</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Generator frame format</source>
        <translation>Bildrate des Generators</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>24 fps</source>
        <translation>24 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>25 fps</source>
        <translation>25 fps</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>29.97 DF</source>
        <translation>29.97 DF</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>30 fps</source>
        <translation>30 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>23.98 fps</source>
        <translation>23.98 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>29.97 fps</source>
        <translation>29.97 fps</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>MTC error over time</source>
        <translation>MTC-Abweichung über die Zeit</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The measured error of the unit&apos;s MTC against the system time, one point per measurement</source>
        <translation>Die gemessene Abweichung des MTC des Geräts von der Systemzeit, ein Punkt je Messung</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>How much of the measurements the plot shows</source>
        <translation>Welcher Zeitraum der Messungen in der Grafik erscheint</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Last 10 minutes</source>
        <translation>Letzte 10 Minuten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Last hour</source>
        <translation>Letzte Stunde</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Save measurements…</source>
        <translation>Messungen speichern…</translation>
    </message>
    <message>
        <location filename="../panel/timecode_tab.cpp" line="+45"/>
        <source>MTC frame %1 error - %2 ms</source>
        <translation>MTC-Frame %1: Abw. - %2 ms</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MTC frame %1 error + %2 ms</source>
        <translation>MTC-Frame %1: Abw. + %2 ms</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>MTC frame %1 error &gt; 1 second</source>
        <translation>MTC-Frame %1: Abw. &gt; 1 Sekunde</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>Save measurements</source>
        <translation>Messungen speichern</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
</context>
<context>
    <name>VideoTab</name>
    <message>
        <location filename="../resources/video_tab.ui" line="+9"/>
        <source>User profiles</source>
        <translation>Benutzerprofile</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>1:</source>
        <translation>1:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>2:</source>
        <translation>2:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>3:</source>
        <translation>3:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>4:</source>
        <translation>4:</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Name of the current profile (up to 12 characters)</source>
        <translation>Name des aktuellen Profils (bis zu 12 Zeichen)</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>&amp;Save profile</source>
        <translation>Profil &amp;speichern</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Store the present settings in the current profile</source>
        <translation>Die jetzigen Einstellungen im aktuellen Profil speichern</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Back up set-up…</source>
        <translation>Setup sichern…</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Write the unit&apos;s whole set-up to a file</source>
        <translation>Das gesamte Setup des Geräts in eine Datei schreiben</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Restore set-up…</source>
        <translation>Setup wiederherstellen…</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Put a set-up file back on the unit; the arrow lists the saved set-ups</source>
        <translation>Eine Setup-Datei zurück auf das Gerät spielen; der Pfeil listet die gesicherten Setups</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Video reference</source>
        <translation>Videoreferenz</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>External PAL</source>
        <translation>Extern PAL</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>External NTSC</source>
        <translation>Extern NTSC</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>External tri-level</source>
        <translation>Extern Tri-Level</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Chosen by the unit while its audio reference is an external word clock</source>
        <translation>Vom Gerät gewählt, solange seine Audioreferenz eine externe Wordclock ist</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Follow audio reference</source>
        <translation>Audioreferenz folgen</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Genlock mode</source>
        <translation>Genlock-Modus</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Syncs only</source>
        <translation>Nur Sync</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Subcarrier</source>
        <translation>Farbträger</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>SD black burst</source>
        <translation>SD-Black-Burst</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>USA</source>
        <translation>USA</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Japan</source>
        <translation>Japan</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>SD standard</source>
        <translation>SD-Norm</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>NTSC</source>
        <translation>NTSC</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>PAL 25</source>
        <translation>PAL 25</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>PAL 24</source>
        <translation>PAL 24</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>PAL 23.98</source>
        <translation>PAL 23.98</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>B&amp;&amp;W 30</source>
        <translation>S/W 30</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>HD standard</source>
        <translation>HD-Norm</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>1080i 47.95</source>
        <translation>1080i 47.95</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080i 48</source>
        <translation>1080i 48</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080i 50</source>
        <translation>1080i 50</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080i 59.94</source>
        <translation>1080i 59.94</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080i 60</source>
        <translation>1080i 60</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 23.98</source>
        <translation>1080p 23.98</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 24</source>
        <translation>1080p 24</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 25</source>
        <translation>1080p 25</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 29.97</source>
        <translation>1080p 29.97</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 30</source>
        <translation>1080p 30</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 50</source>
        <translation>1080p 50</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 59.94</source>
        <translation>1080p 59.94</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 60</source>
        <translation>1080p 60</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 23.98</source>
        <translation>720p 23.98</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 24</source>
        <translation>720p 24</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 25</source>
        <translation>720p 25</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 29.97</source>
        <translation>720p 29.97</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 30</source>
        <translation>720p 30</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 50</source>
        <translation>720p 50</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 59.94</source>
        <translation>720p 59.94</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 60</source>
        <translation>720p 60</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Video outputs</source>
        <translation>Videoausgänge</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Outputs 1–3</source>
        <translation>Ausgänge 1–3</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+39"/>
        <location line="+39"/>
        <location line="+39"/>
        <source>SD</source>
        <translation>SD</translation>
    </message>
    <message>
        <location line="-101"/>
        <location line="+39"/>
        <location line="+39"/>
        <location line="+39"/>
        <source>HD</source>
        <translation>HD</translation>
    </message>
    <message>
        <location line="-101"/>
        <source>Output 4</source>
        <translation>Ausgang 4</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Output 5</source>
        <translation>Ausgang 5</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Output 6</source>
        <translation>Ausgang 6</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <location filename="../panel/setup_files.cpp" line="+126"/>
        <source>zelvar-panel</source>
        <translation>zelvar-panel</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>No set-ups saved in %1</source>
        <translation>In %1 sind keine Setups gesichert</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Back up set-up</source>
        <translation>Setup sichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Set-up files (*.json)</source>
        <translation>Setup-Dateien (*.json)</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Restore set-up</source>
        <translation>Setup wiederherstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Set-up files (*.json);;All files (*)</source>
        <translation>Setup-Dateien (*.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>The set-up file cannot be restored.</source>
        <translation>Die Setup-Datei kann nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The unit already holds the set-up of %1.</source>
        <translation>Das Gerät hat bereits das Setup aus %1.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Restore the set-up of %1? These items differ (unit → file):</source>
        <translation>Setup aus %1 wiederherstellen? Diese Einträge unterscheiden sich (Gerät → Datei):</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Also store the profile names: each one recalls its profile and saves it, as zelvar-ctl restore --names does</source>
        <translation>Auch die Profilnamen speichern: Jeder ruft sein Profil auf und speichert es, wie es zelvar-ctl restore --names tut</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location filename="../panel/video_tab.cpp" line="+35"/>
        <source>Profile %1 modified: not saved</source>
        <translation>Profil %1 geändert: nicht gespeichert</translation>
    </message>
    <message>
        <location line="+155"/>
        <source>modified, not saved</source>
        <translation>geändert, nicht gespeichert</translation>
    </message>
</context>
<context>
    <name>ZelvWindow</name>
    <message>
        <location filename="../resources/zelv.ui" line="+14"/>
        <source>zelvar HD</source>
        <translation>zelvar HD</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>MIDI device:</source>
        <translation>MIDI-Gerät:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>MIDI device the zelvar HD is connected to</source>
        <translation>MIDI-Gerät, an dem der zelvar HD angeschlossen ist</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>zelvar HD not connected</source>
        <translation>zelvar HD nicht verbunden</translation>
    </message>
    <message>
        <location line="+105"/>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Timecode</source>
        <translation>Timecode</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
</context>
<context>
    <name>zelv</name>
    <message>
        <location filename="../panel/zelv.cpp" line="+87"/>
        <source>Choose the unit</source>
        <translation>Gerät wählen</translation>
    </message>
    <message>
        <location line="+125"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Back up set-up…</source>
        <translation>Setup &amp;sichern…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Restore set-up…</source>
        <translation>Setup &amp;wiederherstellen…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Save measurements…</source>
        <translation>&amp;Messungen speichern…</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help for this tab</source>
        <translation>&amp;Hilfe zu diesem Tab</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Word clock &amp;varispeed</source>
        <translation>Wordclock-&amp;Varispeed</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Firmware update</source>
        <translation>&amp;Firmware-Update</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;About zelvar HD Panel</source>
        <translation>Ü&amp;ber zelvar HD Panel</translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Firmware update running</source>
        <translation>Firmware-Update läuft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A firmware update is running. Closing the window stops it, and the unit may be left without firmware until it is updated again.</source>
        <translation>Ein Firmware-Update läuft. Das Schließen des Fensters bricht es ab, und das Gerät kann ohne Firmware bleiben, bis es erneut aktualisiert wird.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Close the window anyway?</source>
        <translation>Fenster trotzdem schließen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close and stop the update</source>
        <translation>Schließen und Update abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Keep updating</source>
        <translation>Update fortsetzen</translation>
    </message>
    <message>
        <location line="+72"/>
        <source>zelvar HD connection lost</source>
        <translation>Verbindung zu zelvar HD verloren</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>zelvar HD #%1 connected</source>
        <translation>zelvar HD #%1 verbunden</translation>
    </message>
    <message>
        <location line="+59"/>
        <source>zelvar HD not connected</source>
        <translation>zelvar HD nicht verbunden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>zelvar HD not found 03</source>
        <translation>zelvar HD nicht gefunden 03</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>zelvar HD connected</source>
        <translation>zelvar HD verbunden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Serial: %1 Firmware: deleted
</source>
        <translation>Seriennr.: %1 Firmware: gelöscht
</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Serial: %1 Firmware: %2
</source>
        <translation>Seriennr.: %1 Firmware: %2
</translation>
    </message>
    <message>
        <location filename="../panel/indicators.cpp" line="+26"/>
        <source>the audio reference</source>
        <translation>die Audioreferenz</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>external video reference</source>
        <translation>externe Videoreferenz</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>word clock</source>
        <translation>Wordclock</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LTC</source>
        <translation>LTC</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>external audio reference</source>
        <translation>externe Audioreferenz</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Video: no unit</source>
        <translation>Video: kein Gerät</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio: no unit</source>
        <translation>Audio: kein Gerät</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Video: internal reference</source>
        <translation>Video: interne Referenz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video: %1, lock not reported yet</source>
        <translation>Video: %1, Lock noch nicht gemeldet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Video: locked to internal reference</source>
        <translation>Video: gelockt auf interne Referenz</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Video: lost lock to %1</source>
        <translation>Video: Lock auf %1 verloren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video: locked to %1</source>
        <translation>Video: gelockt auf %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Audio: lost lock to %1</source>
        <translation>Audio: Lock auf %1 verloren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio: locked to %1</source>
        <translation>Audio: gelockt auf %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Audio: follows the video reference</source>
        <translation>Audio: folgt der Videoreferenz</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Audio: %1, lock not reported yet</source>
        <translation>Audio: %1, Lock noch nicht gemeldet</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>not connected</source>
        <translation>nicht verbunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>connecting</source>
        <translation>verbindet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>#%1 connected</source>
        <translation>#%1 verbunden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>zelvar HD Panel — %1</source>
        <translation>zelvar HD Panel — %1</translation>
    </message>
</context>
</TS>
