#pragma once

#include <QString>

#include <stdexcept>

namespace sorvel {

// A failure to read a JSON document into the shared model, with the usual kinds of decoding failure. The coding
// path names where in the document it happened ("gestures[2].pattern").
class DecodingError : public std::runtime_error {
public:
    enum class Kind { keyNotFound, typeMismatch, valueNotFound, dataCorrupted };

    DecodingError(Kind kind, QString codingPath, QString debugDescription);

    Kind kind() const { return m_kind; }
    const QString &codingPath() const { return m_codingPath; }
    const QString &debugDescription() const { return m_debugDescription; }
    // A sentence for the user: the kind and the description.
    QString localizedDescription() const;

    static DecodingError keyNotFound(const QString &codingPath, const QString &key);
    static DecodingError typeMismatch(const QString &codingPath, const QString &expected);
    static DecodingError valueNotFound(const QString &codingPath, const QString &expected);
    static DecodingError dataCorrupted(const QString &codingPath, const QString &description);

private:
    Kind m_kind;
    QString m_codingPath;
    QString m_debugDescription;
};

} // namespace sorvel
