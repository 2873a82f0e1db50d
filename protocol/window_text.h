// Texts made below the window that the window shows: each is marked where it is made, so
// that Qt's translation tools (lupdate, told to read the mark as QT_TRANSLATE_NOOP) list
// it with its context, and the window looks up its translation in that context
// (panel/window_text.h). The mark leaves the text as it is: the core, its log lines and
// zelvar-ctl stay English. No Qt here: the layers without Qt carry the same mark.
//
// The contexts: "Settings" (the settings groups' captions and their buttons' titles),
// "Timecode" (the time code tab's lines), "MIDI" (what the MIDI system says in the
// connection's status line) and "Firmware update" (the update's steps).
#pragma once

#define WINDOW_TEXT(context, text) text
