#pragma once
// What a business step returns: its outcome, or a refusal in the system's words.
// Refusals are ordinary results the window shows; failures of the database or
// the machine stay exceptions (DbError), caught at the window boundary.
#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace fd {

struct Refusal {
    enum class Code {
        NoRight,  // the operator lacks the right
        Invalid,  // the request itself is bad (text that is no number, out of range)
        Conflict, // the stored state forbids it (table already occupied, stock short)
        NotFound, // the row asked for does not exist
        Stale,    // the request rests on figures that changed since they were shown
        NeedsConfirmation, // the operator must confirm first; the text is the question
    };
    Code code;
    QString text;
};

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Refusal refusal) : v_(std::move(refusal)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(v_); }
    T& value() { return std::get<0>(v_); }
    const T* operator->() const { return &value(); }
    const T& operator*() const { return value(); }
    const Refusal& refusal() const { return std::get<1>(v_); }
    Refusal::Code code() const { return refusal().code; }
    // The refusal's text; empty when the step succeeded.
    QString text() const { return ok() ? QString() : refusal().text; }

private:
    std::variant<T, Refusal> v_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Refusal refusal) : r_(std::move(refusal)) {}

    bool ok() const { return !r_; }
    explicit operator bool() const { return ok(); }
    const Refusal& refusal() const { return *r_; }
    Refusal::Code code() const { return r_->code; }
    QString text() const { return r_ ? r_->text : QString(); }

private:
    std::optional<Refusal> r_;
};

inline Refusal refuse(Refusal::Code code, QString text) { return Refusal{code, std::move(text)}; }

} // namespace fd
