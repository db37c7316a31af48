/*
 * Finds a text for an exception, preferring the program's own descriptions to what().
 */
#include "sorvel/core/localized_error.h"

#include "sorvel/core/decoding_error.h"

namespace sorvel {

QString describeError(const std::exception &error) {
    // Tested first, so an error that is of both types is described by errorDescription.
    if (const auto *localized = dynamic_cast<const LocalizedError *>(&error)) {
        return localized->errorDescription();
    }
    if (const auto *decoding = dynamic_cast<const DecodingError *>(&error)) {
        return decoding->localizedDescription();
    }
    return QString::fromUtf8(error.what());
}

QString describeError(const std::exception_ptr &error) {
    // Rethrowing a null pointer is undefined behaviour, so it must be caught here.
    if (!error) {
        return {};
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        // Caught by reference, which keeps the real type for the casts in the other overload.
        return describeError(caught);
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

} // namespace sorvel
