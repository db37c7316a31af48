#pragma once

#include <optional>
#include <variant>

namespace sorvel::runtime {

// Why opening failed. The numeric error code of each case is its index.
enum class ApplicationOpenError {
    // No scheme, or a file URL was required and the URL is not one.
    invalidURL = 0,
    // Empty after trimming blanks and line breaks.
    invalidBundleIdentifier = 1,
    // No desktop entry is known for the id, or no file exists at the given location.
    applicationNotFound = 2,
    // The desktop refused or failed to open the target.
    openFailed = 3,
};

inline int errorCode(ApplicationOpenError error) {
    return static_cast<int>(error);
}

class ApplicationOpenOutcome {
public:
    static ApplicationOpenOutcome success() { return ApplicationOpenOutcome(); }
    static ApplicationOpenOutcome failure(ApplicationOpenError error) { return ApplicationOpenOutcome(error); }
    // For an opener that only answers whether it opened: a refusal is a failure to open.
    static ApplicationOpenOutcome fromAnswer(bool opened) {
        return opened ? success() : failure(ApplicationOpenError::openFailed);
    }

    bool didOpen() const { return !m_failure.has_value(); }
    std::optional<ApplicationOpenError> failure() const { return m_failure; }

    friend bool operator==(const ApplicationOpenOutcome &, const ApplicationOpenOutcome &) = default;

private:
    ApplicationOpenOutcome() = default;
    explicit ApplicationOpenOutcome(ApplicationOpenError error) : m_failure(error) {}

    std::optional<ApplicationOpenError> m_failure;
};

} // namespace sorvel::runtime
