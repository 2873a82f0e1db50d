// What an operation that can fail gives back: its value, or the problem that kept it from
// one, described in words for the user or the log. One shape for every layer: plain C++,
// no Qt (a window's caller turns the text into a QString where it shows it).
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace zelvar {

// What went wrong: the text a user or a log reader sees, word for word as it is shown,
// and, where the cause has a number of its own (an errno, a back end's code, a check's
// kind), that number, for a caller that acts on it. 0: none given.
struct Problem {
    std::string text;
    int code = 0;
    bool operator==(const Problem&) const = default;
};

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
