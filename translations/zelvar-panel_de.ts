<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Accessibility</name>
    <message>
        <location filename="../panel/accessibility.cpp" line="+44"/>
        <source>Connection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>Time code source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <source>Varispeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Firmware update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+79"/>
        <source>help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+125"/>
        <source>Tabs</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AudioTab</name>
    <message>
        <location filename="../resources/audio_tab.ui" line="+11"/>
        <source>Audio reference</source>
        <translation type="unfinished">Audioreferenz</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Follow video</source>
        <translation type="unfinished">Video folgen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 44.1 kHz</source>
        <translation type="unfinished">Wordclock 44,1 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 44.1 kHz pull-down</source>
        <translation type="unfinished">Wordclock 44,1 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 48 kHz</source>
        <translation type="unfinished">Wordclock 48 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 48 kHz pull-down</source>
        <translation type="unfinished">Wordclock 48 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 88.2 kHz</source>
        <translation type="unfinished">Wordclock 88,2 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 88.2 kHz pull-down</source>
        <translation type="unfinished">Wordclock 88,2 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 96 kHz</source>
        <translation type="unfinished">Wordclock 96 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 96 kHz pull-down</source>
        <translation type="unfinished">Wordclock 96 kHz Pull-down</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 1:1</source>
        <translation type="unfinished">Wordclock 1:1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 23.98 fps</source>
        <translation type="unfinished">LTC 23.98 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 24 fps</source>
        <translation type="unfinished">LTC 24 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 25 fps</source>
        <translation type="unfinished">LTC 25 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 29.97 fps</source>
        <translation type="unfinished">LTC 29.97 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>LTC 30 fps</source>
        <translation type="unfinished">LTC 30 fps</translation>
    </message>
    <message>
        <location line="+26"/>
        <location filename="../panel/audio_tab.cpp" line="+97"/>
        <location line="+26"/>
        <source>Sample rate</source>
        <translation type="unfinished">Abtastrate</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>48 kHz</source>
        <translation type="unfinished">48 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz + 4%</source>
        <translation type="unfinished">48 kHz + 4 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz + 0.1%</source>
        <translation type="unfinished">48 kHz + 0,1 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz - 0.1%</source>
        <translation type="unfinished">48 kHz − 0,1 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz - 4%</source>
        <translation type="unfinished">48 kHz − 4 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz</source>
        <translation type="unfinished">44.1 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz + 4%</source>
        <translation type="unfinished">44,1 kHz + 4 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz + 0.1%</source>
        <translation type="unfinished">44,1 kHz + 0,1 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz - 0.1%</source>
        <translation type="unfinished">44,1 kHz − 0,1 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz - 4%</source>
        <translation type="unfinished">44,1 kHz − 4 %</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Word clock outputs 1–6</source>
        <translation type="unfinished">Wordclock-Ausgänge 1–6</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+73"/>
        <location line="+112"/>
        <location line="+54"/>
        <source>x1</source>
        <translation type="unfinished">x1</translation>
    </message>
    <message>
        <location line="-223"/>
        <location line="+73"/>
        <location line="+112"/>
        <location line="+54"/>
        <source>x2</source>
        <translation type="unfinished">x2</translation>
    </message>
    <message>
        <location line="-223"/>
        <location line="+73"/>
        <source>x4</source>
        <translation type="unfinished">x4</translation>
    </message>
    <message>
        <location line="-41"/>
        <source>Word clock outputs 7–8</source>
        <translation type="unfinished">Wordclock-Ausgänge 7–8</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>x256 (super clock)</source>
        <translation type="unfinished">x256 (Superclock)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>AES x1</source>
        <translation type="unfinished">AES x1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>AES x2</source>
        <translation type="unfinished">AES x2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Pilot</source>
        <translation type="unfinished">Pilot</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>AES output</source>
        <translation type="unfinished">AES-Ausgang</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>S/PDIF output</source>
        <translation type="unfinished">S/PDIF-Ausgang</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Word clock varispeed</source>
        <translation type="unfinished">Wordclock-Varispeed</translation>
    </message>
    <message>
        <location line="+6"/>
        <location filename="../panel/audio_tab.cpp" line="+8"/>
        <source>Enter word clock frequency</source>
        <translation type="unfinished">Wordclock-Frequenz eingeben</translation>
    </message>
    <message>
        <location line="+10"/>
        <location filename="../panel/audio_tab.cpp" line="+1"/>
        <source>in milli Hertz i.e. 48000533</source>
        <translation type="unfinished">in Millihertz, z. B. 48000533</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>mHz</source>
        <translation type="unfinished">mHz</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Word clock frequency in millihertz, 40000000 to 52025000</source>
        <translation type="unfinished">Wordclock-Frequenz in Millihertz, 40000000 bis 52025000</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>S&amp;tart varispeed</source>
        <translation type="unfinished">Varispeed s&amp;tarten</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Runs the word clock at this frequency, locked to the video reference (the audio reference must follow video)</source>
        <translation type="unfinished">Lässt die Wordclock mit dieser Frequenz laufen, verkoppelt mit der Videoreferenz (die Audioreferenz muss dem Video folgen)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Sto&amp;p varispeed</source>
        <translation type="unfinished">Varispeed sto&amp;ppen</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>?</source>
        <translation type="unfinished">?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Help: word clock varispeed</source>
        <translation type="unfinished">Hilfe: Wordclock-Varispeed</translation>
    </message>
    <message>
        <location filename="../panel/audio_tab.cpp" line="-38"/>
        <source>Sample rate: set by the varispeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sample rate: follows word clock 1:1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+40"/>
        <source>word clock is running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>at %1 mHz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>error: audio reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>must be set to Follow Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>error: value must be</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&gt; 40000000 and &lt; 52025000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>error: not sent to the unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>word clock not started</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalibrationTab</name>
    <message>
        <location filename="../resources/calibration_tab.ui" line="+13"/>
        <source>Phase offsets</source>
        <translation type="unfinished">Phasenversatz</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Subcarrier phase</source>
        <translation type="unfinished">Farbträgerphase</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>text_subcarrier</source>
        <translation type="unfinished">text_subcarrier</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+48"/>
        <location line="+104"/>
        <source>Sent to the unit at once (-128 to 127); Save stores it</source>
        <translation type="unfinished">Wird sofort an das Gerät gesendet (−128 bis 127); Speichern legt den Wert im Gerät ab</translation>
    </message>
    <message>
        <location line="-142"/>
        <location line="+48"/>
        <location line="+104"/>
        <source>Save</source>
        <translation type="unfinished">Speichern</translation>
    </message>
    <message>
        <location line="-149"/>
        <location line="+48"/>
        <location line="+104"/>
        <source>Store this value in the unit</source>
        <translation type="unfinished">Diesen Wert im Gerät ablegen</translation>
    </message>
    <message>
        <location line="-145"/>
        <source>H-phase offset</source>
        <translation type="unfinished">H-Phasenversatz</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>text_hphase</source>
        <translation type="unfinished">text_hphase</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>Configuration protection</source>
        <translation type="unfinished">Konfigurationsschutz</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Protect the unit&apos;s configuration</source>
        <translation type="unfinished">Konfiguration des Geräts schützen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Reference oscillator</source>
        <translation type="unfinished">Referenzoszillator</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>User calibration</source>
        <translation type="unfinished">Benutzerkalibrierung</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>text_user_cal</source>
        <translation type="unfinished">text_user_cal</translation>
    </message>
    <message>
        <location filename="../panel/calibration_tab.cpp" line="+64"/>
        <source>VCXO calibration: 0x%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>TCXO calibration: 0x%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+27"/>
        <source>user offset:  %1 ppm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DesktopNotice</name>
    <message>
        <location filename="../panel/desktop_notice.cpp" line="+94"/>
        <source>zelvar HD Panel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DriftPlot</name>
    <message>
        <location filename="../panel/drift_plot.cpp" line="+60"/>
        <source>MTC error over time</source>
        <translation type="unfinished">MTC-Abweichung über die Zeit</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>error (ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+26"/>
        <location line="+172"/>
        <source>MTC error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-172"/>
        <location line="+172"/>
        <source>jam to system time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="-171"/>
        <source>beyond ±1000 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>beyond ±0.05 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+176"/>
        <source>beyond ±%1 ms</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EventLogPane</name>
    <message>
        <location filename="../resources/event_log_pane.ui" line="+6"/>
        <source>Event log</source>
        <translation type="unfinished">Ereignisprotokoll</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>Clear lo&amp;g</source>
        <translation type="unfinished">Protokoll &amp;leeren</translation>
    </message>
</context>
<context>
    <name>FirmwareTab</name>
    <message>
        <location filename="../resources/firmware_tab.ui" line="+11"/>
        <source>Firmware update to version 3.01</source>
        <translation type="unfinished">Firmware-Update auf Version 3.01</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>&amp;Update firmware</source>
        <translation type="unfinished">Firmware &amp;aktualisieren</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>?</source>
        <translation type="unfinished">?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Help: firmware update</source>
        <translation type="unfinished">Hilfe: Firmware-Update</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>The unit restarts during the update. Keep it connected and switched on until the window returns to the Video tab: about 15 seconds, and a few more for a large image. If the update stops, the status line says why; the update can then be started again.</source>
        <translation type="unfinished">Das Gerät startet während des Updates neu. Lassen Sie es angeschlossen und eingeschaltet, bis das Fenster zum Tab „Video“ zurückkehrt: etwa 15 Sekunden, bei einem großen Image einige mehr. Bricht das Update ab, nennt die Statuszeile den Grund; das Update kann dann erneut gestartet werden.</translation>
    </message>
    <message>
        <location filename="../panel/firmware_tab.cpp" line="+47"/>
        <source>No firmware image at %1: the text above says where it belongs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Firmware image not verified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HelpAlerts</name>
    <message>
        <location filename="../panel/help.cpp" line="+24"/>
        <source>Help: Firmware 3.0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>To update your zelvar firmware to version 3.0 you first have to connect the unit to this computer via USB and pick its MIDI device, &quot;zelvar HD&quot;, in the panel&apos;s device list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Connect -&gt; Update Firmware.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Your current settings will be copied into new user profile 4: User FW21.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>After the firmware update your zelvar HD restarts; the panel lists its MIDI device again and connects to it by itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>For new features of firmware 3.0 please refer to the</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>-- zelvar HD 3.0 update documentation --</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>which can be downloaded from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Help: Word Clock Varispeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Use varispeed to generate non standard sample rates locked to the video reference.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Asynchronously recorded audio files can be corrected by using inverse tuned playback sample rates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Enter an integer value from 40000000 to 52025000 mHz.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Example:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A 48 kHz audio file accumulates a 40ms (+1 frame) offset to a PAL 25 fps movie after one hour playback (90000 frames).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>90001 frames / 90000 frames * 48000 Hz = 48000533 mHz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A playback sample rate of 48000533 mHz will compensate a +1 frame audio drift at a duration of one hour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>About zelvar HD Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>zelvar HD Panel %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The control panel for the zelvar HD master clock and sync generator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Licence: GPL-3.0-or-later (GNU General Public License, version 3 or later)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimecodeTab</name>
    <message>
        <location filename="../resources/timecode_tab.ui" line="+9"/>
        <source>MIDI time code</source>
        <translation type="unfinished">MIDI-Timecode</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>--:--:--:--</source>
        <translation type="unfinished">--:--:--:--</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The unit&apos;s MIDI time code and its rate; greyed while no MTC arrives</source>
        <translation type="unfinished">Der MIDI-Timecode des Geräts und seine Bildrate; ausgegraut, solange kein MTC ankommt</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Source:</source>
        <translation type="unfinished">Quelle:</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>System time</source>
        <translation type="unfinished">Systemzeit</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>--:--:--</source>
        <translation type="unfinished">--:--:--</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Jam automatically</source>
        <translation type="unfinished">Automatisch jammen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Jam the generator to the system time when MTC is absent, or when it is more than a second off four times in a row</source>
        <translation type="unfinished">Den Generator auf die Systemzeit jammen, wenn kein MTC ankommt oder er viermal in Folge um mehr als eine Sekunde abweicht</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Jam daily at 03:00</source>
        <translation type="unfinished">Täglich um 03:00 jammen</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>&amp;Jam to system time</source>
        <translation type="unfinished">&amp;Jam-Sync auf Systemzeit</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Generator</source>
        <translation type="unfinished">Generator</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Locate to:</source>
        <translation type="unfinished">Positionieren auf:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Hours</source>
        <translation type="unfinished">Stunden</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>text_hours</source>
        <translation type="unfinished">text_hours</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Locate hours</source>
        <translation type="unfinished">Positionieren: Stunden</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Minutes</source>
        <translation type="unfinished">Minuten</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>text_minutes</source>
        <translation type="unfinished">text_minutes</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Locate minutes</source>
        <translation type="unfinished">Positionieren: Minuten</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Seconds</source>
        <translation type="unfinished">Sekunden</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>text_seconds</source>
        <translation type="unfinished">text_seconds</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Locate seconds</source>
        <translation type="unfinished">Positionieren: Sekunden</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>&amp;Locate</source>
        <translation type="unfinished">&amp;Positionieren</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>&amp;Play</source>
        <translation type="unfinished">&amp;Wiedergabe</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>S&amp;top</source>
        <translation type="unfinished">S&amp;topp</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Jam to LTC &amp;reader</source>
        <translation type="unfinished">Jam-Sync auf LTC-Lese&amp;r</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Generator frame format</source>
        <translation type="unfinished">Bildrate des Generators</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>24 fps</source>
        <translation type="unfinished">24 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>25 fps</source>
        <translation type="unfinished">25 fps</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>29.97 DF</source>
        <translation type="unfinished">29.97 DF</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>30 fps</source>
        <translation type="unfinished">30 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>23.98 fps</source>
        <translation type="unfinished">23.98 fps</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>29.97 fps</source>
        <translation type="unfinished">29.97 fps</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>MTC error over time</source>
        <translation type="unfinished">MTC-Abweichung über die Zeit</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The measured error of the unit&apos;s MTC against the system time, one point per measurement</source>
        <translation type="unfinished">Die gemessene Abweichung des MTC des Geräts von der Systemzeit, ein Punkt je Messung</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>How much of the measurements the plot shows</source>
        <translation type="unfinished">Wie viel der Messungen die Grafik zeigt</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Last 10 minutes</source>
        <translation type="unfinished">Letzte 10 Minuten</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Last hour</source>
        <translation type="unfinished">Letzte Stunde</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Save measurements…</source>
        <translation type="unfinished">Messungen speichern…</translation>
    </message>
    <message>
        <location filename="../panel/timecode_tab.cpp" line="+139"/>
        <source>Save measurements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+0"/>
        <source>CSV files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoTab</name>
    <message>
        <location filename="../resources/video_tab.ui" line="+9"/>
        <source>User profiles</source>
        <translation type="unfinished">Benutzerprofile</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>1:</source>
        <translation type="unfinished">1:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>2:</source>
        <translation type="unfinished">2:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>3:</source>
        <translation type="unfinished">3:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>4:</source>
        <translation type="unfinished">4:</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Name:</source>
        <translation type="unfinished">Name:</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Name of the current profile (up to 12 characters)</source>
        <translation type="unfinished">Name des aktuellen Profils (bis zu 12 Zeichen)</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>&amp;Save profile</source>
        <translation type="unfinished">Profil &amp;speichern</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Store the present settings in the current profile</source>
        <translation type="unfinished">Die aktuellen Einstellungen im aktuellen Profil ablegen</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Back up set-up…</source>
        <translation type="unfinished">Setup sichern…</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Write the unit&apos;s whole set-up to a file</source>
        <translation type="unfinished">Das gesamte Setup des Geräts in eine Datei schreiben</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Restore set-up…</source>
        <translation type="unfinished">Setup wiederherstellen…</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Put a set-up file back on the unit; the arrow lists the saved set-ups</source>
        <translation type="unfinished">Eine Setup-Datei zurück auf das Gerät spielen; der Pfeil listet die gesicherten Setups</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>Video reference</source>
        <translation type="unfinished">Videoreferenz</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Internal</source>
        <translation type="unfinished">Intern</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>External PAL</source>
        <translation type="unfinished">Extern PAL</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>External NTSC</source>
        <translation type="unfinished">Extern NTSC</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>External tri-level</source>
        <translation type="unfinished">Extern Tri-Level</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Chosen by the unit while its audio reference is an external word clock</source>
        <translation type="unfinished">Vom Gerät gewählt, solange seine Audioreferenz eine externe Wordclock ist</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Follow audio reference</source>
        <translation type="unfinished">Audioreferenz folgen</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Genlock mode</source>
        <translation type="unfinished">Genlock-Modus</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Syncs only</source>
        <translation type="unfinished">Nur Synchronimpulse</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Subcarrier</source>
        <translation type="unfinished">Farbträger</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>SD black burst</source>
        <translation type="unfinished">SD-Black-Burst</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>USA</source>
        <translation type="unfinished">USA</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Japan</source>
        <translation type="unfinished">Japan</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>SD standard</source>
        <translation type="unfinished">SD-Norm</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>NTSC</source>
        <translation type="unfinished">NTSC</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>PAL 25</source>
        <translation type="unfinished">PAL 25</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>PAL 24</source>
        <translation type="unfinished">PAL 24</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>PAL 23.98</source>
        <translation type="unfinished">PAL 23.98</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>B&amp;&amp;W 30</source>
        <translation type="unfinished">S/W 30</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>HD standard</source>
        <translation type="unfinished">HD-Norm</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>1080i 47.95</source>
        <translation type="unfinished">1080i 47.95</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080i 48</source>
        <translation type="unfinished">1080i 48</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080i 50</source>
        <translation type="unfinished">1080i 50</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080i 59.94</source>
        <translation type="unfinished">1080i 59.94</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080i 60</source>
        <translation type="unfinished">1080i 60</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 23.98</source>
        <translation type="unfinished">1080p 23.98</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 24</source>
        <translation type="unfinished">1080p 24</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 25</source>
        <translation type="unfinished">1080p 25</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 29.97</source>
        <translation type="unfinished">1080p 29.97</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 30</source>
        <translation type="unfinished">1080p 30</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 50</source>
        <translation type="unfinished">1080p 50</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 59.94</source>
        <translation type="unfinished">1080p 59.94</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>1080p 60</source>
        <translation type="unfinished">1080p 60</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 23.98</source>
        <translation type="unfinished">720p 23.98</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 24</source>
        <translation type="unfinished">720p 24</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 25</source>
        <translation type="unfinished">720p 25</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 29.97</source>
        <translation type="unfinished">720p 29.97</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 30</source>
        <translation type="unfinished">720p 30</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 50</source>
        <translation type="unfinished">720p 50</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 59.94</source>
        <translation type="unfinished">720p 59.94</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>720p 60</source>
        <translation type="unfinished">720p 60</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Video outputs</source>
        <translation type="unfinished">Videoausgänge</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Outputs 1–3</source>
        <translation type="unfinished">Ausgänge 1–3</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+39"/>
        <location line="+39"/>
        <location line="+39"/>
        <source>SD</source>
        <translation type="unfinished">SD</translation>
    </message>
    <message>
        <location line="-101"/>
        <location line="+39"/>
        <location line="+39"/>
        <location line="+39"/>
        <source>HD</source>
        <translation type="unfinished">HD</translation>
    </message>
    <message>
        <location line="-101"/>
        <source>Output 4</source>
        <translation type="unfinished">Ausgang 4</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Output 5</source>
        <translation type="unfinished">Ausgang 5</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Output 6</source>
        <translation type="unfinished">Ausgang 6</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Black</source>
        <translation type="unfinished">Schwarz</translation>
    </message>
    <message>
        <location filename="../panel/setup_files.cpp" line="+125"/>
        <source>zelvar-panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+24"/>
        <source>No set-ups saved in %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Back up set-up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Set-up files (*.json)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Restore set-up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Set-up files (*.json);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+14"/>
        <source>The set-up file cannot be restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The unit already holds the set-up of %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Restore the set-up of %1? These items differ (unit → file):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Also store the profile names: each one recalls its profile and saves it, as zelvar-ctl restore --names does</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../panel/video_tab.cpp" line="+34"/>
        <source>Profile %1 modified: not saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+155"/>
        <source>modified, not saved</source>
        <translation type="unfinished"></translation>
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
        <location filename="../panel/zelv.cpp" line="+83"/>
        <source>Choose the unit</source>
        <translation>Gerät wählen</translation>
    </message>
    <message>
        <location line="+120"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Back up set-up…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Restore set-up…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Save measurements…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help for this tab</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Word clock &amp;varispeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Firmware update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;About zelvar HD Panel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+36"/>
        <source>Firmware update running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A firmware update is running. Closing the window stops it, and the unit may be left without firmware until it is updated again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Close the window anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Close and stop the update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Keep updating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+72"/>
        <source>zelvar HD connection lost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>zelvar HD #%1 connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+59"/>
        <source>zelvar HD not connected</source>
        <translation type="unfinished">zelvar HD nicht verbunden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>zelvar HD not found 03</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>zelvar HD connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Serial: %1 Firmware: deleted
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Serial: %1 Firmware: %2
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../panel/indicators.cpp" line="+26"/>
        <source>the audio reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>external video reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>word clock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>LTC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>external audio reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Video: no unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio: no unit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Video: internal reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video: %1, lock not reported yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Video: locked to internal reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Video: lost lock to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Video: locked to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Audio: lost lock to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio: locked to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Audio: follows the video reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Audio: %1, lock not reported yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>connecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>#%1 connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>zelvar HD Panel — %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
