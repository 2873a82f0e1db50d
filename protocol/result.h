// What an operation that can fail gives back: its value, or the problem that kept it from
// one, described in words for the user or the log. One shape for every layer: plain C++,
// no Qt (a window's caller turns the text into a QString where it shows it).
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "protocol/window_text.h"

namespace zelvar {

// What went wrong: the text a user or a log reader sees, word for word as it is shown,
// and, where the cause has a number of its own (an errno, a back end's code, a check's
// kind), that number, for a caller that acts on it. 0: none given. A problem the window
// shows may carry its text as the window composes it, in the window's language
// (protocol/window_text.h): made by problem_of, its text is that one's English.
struct Problem {
    std::string text;
    int code = 0;
    WindowText shown{};
    // The same problem: the same words and number, however the window composes them.
    bool operator==(const Problem& other) const { return text == other.text && code == other.code; }

    // The text for the window: as composed, or else the text as it is.
    WindowText window_text() const { return shown.empty() ? WindowText::as_is(text) : shown; }
};

// A problem said with a text for the window: its text is that one's English.
inline Problem problem_of(WindowText text, int code = 0) {
    std::string english = text.english();
    return {std::move(english), code, std::move(text)};
}

// A value of T, or a Problem. Result<> is an outcome with no value: success, or a Problem.
template <class T = void>
class [[nodiscard]] Result {
public:
    Result(T value) : held_(std::move(value)) {}
    Result(Problem problem) : held_(std::move(problem)) {}

    bool ok() const { return held_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<0>(held_); }
    const T& value() const& { return std::get<0>(held_); }
    T&& value() && { return std::get<0>(std::move(held_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // Only when !ok().
    const Problem& problem() const { return std::get<1>(held_); }

private:
    std::variant<T, Problem> held_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Problem problem) : problem_(std::move(problem)), ok_(false) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    // Only when !ok().
    const Problem& problem() const { return problem_; }

private:
    Problem problem_;
    bool ok_ = true;
};

// The problem of a failed result, in words; empty when it succeeded.
template <class T>
std::string problem_text(const Result<T>& result) {
    return result.ok() ? std::string() : result.problem().text;
}

}  // namespace zelvar
