#pragma once

#include <QString>

#include <stdexcept>

namespace pellum {

// Reading a JSON form failed. The kinds follow the usual decoding failures so callers can report them alike.
class GestureDecodingError : public std::runtime_error {
public:
    enum class Kind { keyNotFound, typeMismatch, valueNotFound, dataCorrupted };

    GestureDecodingError(Kind kind, const QString &description);

    Kind kind() const { return m_kind; }
    QString description() const { return m_description; }

private:
    Kind m_kind;
    QString m_description;
};

} // namespace pellum
