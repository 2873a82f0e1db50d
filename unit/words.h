// The words a person types for the unit's settings: one key for each settings group (the
// window's group caption in lower case with hyphens) and one word for each of its
// buttons (the button's title in a short form). zelvar-ctl and the set-up files read and
// write these words; the window's own titles are taken too ("1080p 25" for 1080p25).
//
// The values of a key are in the group's catalogue order: a value's position is the
// group's choice (unit/setup.h).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

#include "protocol/window_text.h"
#include "unit/setup.h"

namespace unit {

// A group's words are its row of the catalogue (protocol/groups.h): its key, its
// window caption and its values.
using protocol::ValueWord;
using KeyWords = protocol::GroupRow;

// Every settings group's words, in the order zelvar-ctl lists them.
std::span<const KeyWords> setting_keys();
const KeyWords& words_of(Group group);

// The trims' keys, by Trim.
const char* trim_key(Trim trim);

// The group a typed key names (its key or its window caption, in any case), or none.
std::optional<Group> group_named(const QString& key);
// The choice a typed value names in the group (its word or its window title, in any
// case), or none.
std::optional<int> choice_named(Group group, const QString& value);
// The word of a choice; empty for none or a choice the group does not have.
QString word_of(Group group, std::optional<int> choice);

// The messages that refuse a typed key or value, with the valid ones listed: for the
// window, with their parts, and in English.
zelvar::WindowText unknown_key_text(const QString& key);
zelvar::WindowText unknown_value_text(Group group, const QString& value);
QString unknown_key_message(const QString& key);
QString unknown_value_message(Group group, const QString& value);

}  // namespace unit
