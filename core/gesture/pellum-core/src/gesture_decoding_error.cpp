/*
 * Builds the decoding exception, keeping its text as UTF-8 for what() and also as given.
 */
#include "pellum/gesture_decoding_error.h"

namespace pellum {

GestureDecodingError::GestureDecodingError(Kind kind, const QString &description)
    : std::runtime_error(description.toStdString()), m_kind(kind), m_description(description) {}

} // namespace pellum
