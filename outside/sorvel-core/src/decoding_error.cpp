/*
 * Builds the error that reading JSON throws and puts it into words. The four factories fix the
 * kind and, but for dataCorrupted(), the wording; all go through one constructor.
 * localizedDescription() later joins kind, description and path, while the std::runtime_error text
 * holds the description alone.
 */
#include "sorvel/core/decoding_error.h"

namespace sorvel {

namespace {
QString kindText(DecodingError::Kind kind) {
    switch (kind) {
    case DecodingError::Kind::keyNotFound:
        return QStringLiteral("key not found");
    case DecodingError::Kind::typeMismatch:
        return QStringLiteral("type mismatch");
    case DecodingError::Kind::valueNotFound:
        return QStringLiteral("value not found");
    case DecodingError::Kind::dataCorrupted:
        return QStringLiteral("data corrupted");
    }
    return {};
}
} // namespace

// The base is initialised before the members, so debugDescription is still whole when it is copied
// here and is moved from only afterwards.
DecodingError::DecodingError(Kind kind, QString codingPath, QString debugDescription)
    : std::runtime_error(debugDescription.toStdString()), m_kind(kind), m_codingPath(std::move(codingPath)),
      m_debugDescription(std::move(debugDescription)) {}

QString DecodingError::localizedDescription() const {
    auto text = QStringLiteral("The data couldn't be read (%1): %2").arg(kindText(m_kind), m_debugDescription);
    // The path is formatted as a piece of its own, so a "%1" that came in with a key name is not
    // taken for its place. A type mismatch at a.b ends in "(type mismatch): Expected a number. (at
    // a.b)".
    if (!m_codingPath.isEmpty()) {
        text += QStringLiteral(" (at %1)").arg(m_codingPath);
    }
    return text;
}

DecodingError DecodingError::keyNotFound(const QString &codingPath, const QString &key) {
    return DecodingError(Kind::keyNotFound, codingPath,
                         QStringLiteral("No value associated with key \"%1\".").arg(key));
}

DecodingError DecodingError::typeMismatch(const QString &codingPath, const QString &expected) {
    return DecodingError(Kind::typeMismatch, codingPath, QStringLiteral("Expected %1.").arg(expected));
}

DecodingError DecodingError::valueNotFound(const QString &codingPath, const QString &expected) {
    return DecodingError(Kind::valueNotFound, codingPath, QStringLiteral("Expected %1 but found null.").arg(expected));
}

DecodingError DecodingError::dataCorrupted(const QString &codingPath, const QString &description) {
    return DecodingError(Kind::dataCorrupted, codingPath, description);
}

} // namespace sorvel
