<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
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
        <location line="+6"/>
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
        <translation>Die aktuellen Einstellungen im aktuellen Profil ablegen</translation>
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
        <translation>Nur Synchronimpulse</translation>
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
        <location line="+53"/>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <location line="+8"/>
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
        <translation>Wordclock 44,1 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 44.1 kHz pull-down</source>
        <translation>Wordclock 44,1 kHz Pull-down</translation>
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
        <translation>Wordclock 88,2 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Word clock 88.2 kHz pull-down</source>
        <translation>Wordclock 88,2 kHz Pull-down</translation>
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
        <translation>48 kHz + 4 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz + 0.1%</source>
        <translation>48 kHz + 0,1 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz - 0.1%</source>
        <translation>48 kHz − 0,1 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>48 kHz - 4%</source>
        <translation>48 kHz − 4 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz</source>
        <translation>44.1 kHz</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz + 4%</source>
        <translation>44,1 kHz + 4 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz + 0.1%</source>
        <translation>44,1 kHz + 0,1 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz - 0.1%</source>
        <translation>44,1 kHz − 0,1 %</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>44.1 kHz - 4%</source>
        <translation>44,1 kHz − 4 %</translation>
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
        <source>Enter word clock frequency</source>
        <translation>Wordclock-Frequenz eingeben</translation>
    </message>
    <message>
        <location line="+10"/>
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
        <translation>Lässt die Wordclock mit dieser Frequenz laufen, verkoppelt mit der Videoreferenz (die Audioreferenz muss dem Video folgen)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Sto&amp;p varispeed</source>
        <translation>Varispeed sto&amp;ppen</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+665"/>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <location line="-656"/>
        <source>Help: word clock varispeed</source>
        <translation>Hilfe: Wordclock-Varispeed</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Timecode</source>
        <translation>Timecode</translation>
    </message>
    <message>
        <location line="+6"/>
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
        <translation>Automatisch jammen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Jam the generator to the system time when MTC is absent, or when it is more than a second off four times in a row</source>
        <translation>Den Generator auf die Systemzeit jammen, wenn kein MTC ankommt oder er viermal in Folge um mehr als eine Sekunde abweicht</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Jam daily at 03:00</source>
        <translation>Täglich um 03:00 jammen</translation>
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
        <location line="+10"/>
        <source>text_hours</source>
        <translatorcomment>The name of a field, which finds it; not shown: keep it as it is.</translatorcomment>
        <translation>text_hours</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Locate hours</source>
        <translation>Positionieren: Stunden</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>text_minutes</source>
        <translatorcomment>The name of a field, which finds it; not shown: keep it as it is.</translatorcomment>
        <translation>text_minutes</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Locate minutes</source>
        <translation>Positionieren: Minuten</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>text_seconds</source>
        <translatorcomment>The name of a field, which finds it; not shown: keep it as it is.</translatorcomment>
        <translation>text_seconds</translation>
    </message>
    <message>
        <location line="+15"/>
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
        <translation>Wie viel der Messungen die Grafik zeigt</translation>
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
        <location line="+26"/>
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Firmware update to version 3.01</source>
        <translation>Firmware-Update auf Version 3.01</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>&amp;Update firmware</source>
        <translation>Firmware &amp;aktualisieren</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Help: firmware update</source>
        <translation>Hilfe: Firmware-Update</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>The unit restarts during the update. Keep it connected and switched on until the window returns to the Video tab: about 15 seconds, and a few more for a large image. If the update stops, the status line says why; the update can then be started again.</source>
        <translation>Das Gerät startet während des Updates neu. Lassen Sie es angeschlossen und eingeschaltet, bis das Fenster zum Tab „Video“ zurückkehrt: etwa 15 Sekunden, bei einem großen Image einige mehr. Bricht das Update ab, nennt die Statuszeile den Grund; das Update kann dann erneut gestartet werden.</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Phase offsets</source>
        <translation>Phasenversatz</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Subcarrier phase</source>
        <translation>Farbträgerphase</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>text_subcarrier</source>
        <translatorcomment>The name of a field, which finds it; not shown: keep it as it is.</translatorcomment>
        <translation>text_subcarrier</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+48"/>
        <location line="+104"/>
        <source>Sent to the unit at once (-128 to 127); Save stores it</source>
        <translation>Wird sofort an das Gerät gesendet (−128 bis 127); Speichern legt den Wert im Gerät ab</translation>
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
        <translation>Diesen Wert im Gerät ablegen</translation>
    </message>
    <message>
        <location line="-145"/>
        <source>H-phase offset</source>
        <translation>H-Phasenversatz</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>text_hphase</source>
        <translatorcomment>The name of a field, which finds it; not shown: keep it as it is.</translatorcomment>
        <translation>text_hphase</translation>
    </message>
    <message>
        <location line="+64"/>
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
        <location line="+13"/>
        <source>text_user_cal</source>
        <translatorcomment>The name of a field, which finds it; not shown: keep it as it is.</translatorcomment>
        <translation>text_user_cal</translation>
    </message>
    <message>
        <location line="+130"/>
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
    <name>zelv</name>
    <message>
        <location filename="../panel/zelv.cpp" line="+53"/>
        <source>Choose the unit</source>
        <translation>Gerät wählen</translation>
    </message>
</context>
</TS>
