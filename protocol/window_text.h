// Texts made below the window that the window shows: each is marked where it is made, so
// that Qt's translation tools (lupdate, told to read the marks as QT_TRANSLATE_NOOP) list
// it with its context, and the window looks up its translation in that context
// (panel/window_text.h). The mark leaves the text as it is: the core, its log lines and
// zelvar-ctl stay English. No Qt here: the layers without Qt carry the same mark.
//
// A fixed text is marked WINDOW_TEXT(context, text): the text itself. A text composed
// with names, numbers or another text (a refusal that says why) is marked
// WINDOW_TEXT_OF(context, text) with %1, %2, ... where its parts go, and its parts are
// given with arg(), as QString::arg gives them: a WindowText, whose english() is the text
// the log and zelvar-ctl say, and which the window shows translated, template and parts.
//
// The contexts: "Settings" (the settings groups' captions and their buttons' titles),
// "Timecode" (the time code tab's lines), "MIDI" (what the MIDI system says in the
// connection's status line), "Firmware update" (the update's steps, the image's
// description and its refusals), "File" (what keeps a file from being read) and
// "Set-up file" (what is wrong with a set-up file).
#pragma once

#include <concepts>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define WINDOW_TEXT(context, text) text
#define WINDOW_TEXT_OF(context, text) ::zelvar::WindowText(context, text)

namespace zelvar {

// The pattern with each %1 ... %99 replaced by the part of that number, in one pass: a
// part's own "%2" stays as it is, and so does a number that has no part.
inline std::string compose(std::string_view pattern, const std::vector<std::string>& parts) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        auto digit = [&](size_t at) { return at < pattern.size() && pattern[at] >= '0' && pattern[at] <= '9'; };
        if (pattern[i] == '%' && digit(i + 1)) {
            size_t n = size_t(pattern[i + 1] - '0');
            size_t length = 2;
            // Two digits where there are that many parts.
            if (digit(i + 2) && n * 10 + size_t(pattern[i + 2] - '0') <= parts.size()) {
                n = n * 10 + size_t(pattern[i + 2] - '0');
                length = 3;
            }
            if (n >= 1 && n <= parts.size()) {
                out += parts[n - 1];
                i += length - 1;
                continue;
            }
        }
        out.push_back(pattern[i]);
    }
    return out;
}

// A text for the window, with its parts: marked (a context and a text that lupdate
// lists), or shown as it is (a name, a number, a path: no context).
class WindowText {
public:
    WindowText() = default;
    WindowText(const char* context, const char* marked) : context_(context), source_(marked) {}
    // A text shown as it is, in every language.
    static WindowText as_is(std::string text) {
        WindowText t;
        t.source_ = std::move(text);
        return t;
    }
    // A text of parts alone, one after the other, none of them translated as a whole.
    static WindowText joined(std::vector<WindowText> parts) {
        WindowText t;
        for (size_t i = 0; i < parts.size(); ++i) t.source_ += "%" + std::to_string(i + 1);
        t.args_ = std::move(parts);
        return t;
    }

    // The next part: another text, or one shown as it is (a name, a number).
    WindowText& arg(WindowText part) {
        args_.push_back(std::move(part));
        return *this;
    }
    WindowText& arg(std::string part) { return arg(as_is(std::move(part))); }
    WindowText& arg(const char* part) { return arg(as_is(part)); }
    template <std::integral N>
    WindowText& arg(N n) {
        return arg(as_is(std::to_string(n)));
    }

    // The text in English: the log's, zelvar-ctl's and the core's.
    std::string english() const {
        if (args_.empty()) return source_;
        std::vector<std::string> parts;
        parts.reserve(args_.size());
        for (const WindowText& a : args_) parts.push_back(a.english());
        return compose(source_, parts);
    }

    // Null: shown as it is.
    const char* context() const { return context_; }
    const std::string& source() const { return source_; }
    const std::vector<WindowText>& args() const { return args_; }
    bool empty() const { return source_.empty() && args_.empty(); }

    bool operator==(const WindowText& other) const {
        const bool same_context = context_ == other.context_ ||
                                  (context_ && other.context_ && std::strcmp(context_, other.context_) == 0);
        return same_context && source_ == other.source_ && args_ == other.args_;
    }

private:
    const char* context_ = nullptr;
    std::string source_;
    std::vector<WindowText> args_;
};

}  // namespace zelvar
