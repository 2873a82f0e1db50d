// A label that keeps one size whatever it shows: that of the widest of the texts it can
// show, fitted again when its font or style changes.
//
// A label whose size follows its text has every layout up to the window worked out again
// at each change of text, and the window is then painted whole, every widget of it; and
// what stands beside it moves as its text comes and goes.
#pragma once

#include <QLabel>
#include <QStringList>

// The label keeps the size of the widest of `texts` from now on (the helper lives as long
// as the label).
void keep_size_of_widest(QLabel* label, QStringList texts);
