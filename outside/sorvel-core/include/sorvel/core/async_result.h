#pragma once

#include "sorvel/core/localized_error.h"

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace sorvel {

// The result of an operation that finishes later: a value, or the error it failed with.
template <typename T> class AsyncResult {
public:
    static AsyncResult success(T value) { return AsyncResult(std::move(value), nullptr); }
    static AsyncResult failure(std::exception_ptr error) { return AsyncResult(std::nullopt, std::move(error)); }

    bool isSuccess() const { return m_error == nullptr; }
    // The value; rethrows the error of a failure.
    const T &value() const {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
        return *m_value;
    }
    const std::exception_ptr &error() const { return m_error; }
    QString errorDescription() const { return describeError(m_error); }

private:
    AsyncResult(std::optional<T> value, std::exception_ptr error)
        : m_value(std::move(value)), m_error(std::move(error)) {}
    std::optional<T> m_value;
    std::exception_ptr m_error;
};

template <> class AsyncResult<void> {
public:
    static AsyncResult success() { return AsyncResult(nullptr); }
    static AsyncResult failure(std::exception_ptr error) { return AsyncResult(std::move(error)); }

    bool isSuccess() const { return m_error == nullptr; }
    void value() const {
        if (m_error) {
            std::rethrow_exception(m_error);
        }
    }
    const std::exception_ptr &error() const { return m_error; }
    QString errorDescription() const { return describeError(m_error); }

private:
    explicit AsyncResult(std::exception_ptr error) : m_error(std::move(error)) {}
    std::exception_ptr m_error;
};

// Called exactly once, on the GUI thread, with the result; it may be called before the starting call returns.
template <typename T> using Completion = std::function<void(AsyncResult<T>)>;

} // namespace sorvel
