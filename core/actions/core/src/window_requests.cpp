/*
 * Provides hashing and JSON conversion for window placement requests, move requests and the
 * execution that holds one of the two. The execution functions pick the branch by which request is
 * present and hand the rest to the matching request's function. Writing and reading are mirror
 * images, so a key or case name changed in a toJson must change in its fromJson as well.
 */
#include "ordane/window_requests.h"

#include "tavlo/geometry.h"

namespace ordane {

// Equal requests must hash alike, so each value mixed in here has to be one that equality also
// compares.
size_t qHash(const WindowPlacementRequest &request, size_t seed) {
    size_t hash = tavlo::qHash(request.placement, seed);
    hash = tavlo::hashCombine(hash, tavlo::qHash(request.screen));
    hash = tavlo::hashCombine(hash, static_cast<size_t>(request.bounds));
    return tavlo::hashCombine(hash, tavlo::hashDouble(request.inset));
}

size_t qHash(const WindowMoveRequest &request, size_t seed) {
    return tavlo::hashCombine(tavlo::hashCombine(seed, static_cast<size_t>(request.direction)),
                              request.keepRelativePosition ? 1 : 0);
}

size_t qHash(const WindowingExecution &execution, size_t seed) {
    // The kind goes in first, so the hash depends on the case as well as on the request's
    // contents.
    const size_t hash = tavlo::hashCombine(seed, static_cast<size_t>(execution.kind()));
    if (const auto *placement = execution.placement()) {
        return tavlo::hashCombine(hash, qHash(*placement));
    }
    // Relies on move() being set whenever placement() is null. A third kind of execution would
    // need a branch of its own here and in toJson.
    return tavlo::hashCombine(hash, qHash(*execution.move()));
}

QJsonObject toJson(const WindowPlacementRequest &request) {
    return {
        {QStringLiteral("placement"), request.placement.toJson()},
        {QStringLiteral("screen"), request.screen.toJson()},
        {QStringLiteral("bounds"), tavlo::toJson(request.bounds)},
        {QStringLiteral("inset"), tavlo::json::number(request.inset, {QStringLiteral("inset")})},
    };
}

QJsonObject toJson(const WindowMoveRequest &request) {
    return {
        {QStringLiteral("direction"), tavlo::toJson(request.direction)},
        {QStringLiteral("keepRelativePosition"), request.keepRelativePosition},
    };
}

QJsonObject toJson(const WindowingExecution &execution) {
    if (const auto *placement = execution.placement()) {
        // The request sits under "_0", the same key the reading side decodes from the case's
        // payload.
        return tavlo::json::caseObject(QStringLiteral("placeFocusedWindow"),
                                       {{QStringLiteral("_0"), toJson(*placement)}});
    }
    return tavlo::json::caseObject(QStringLiteral("moveFocusedWindow"),
                                   {{QStringLiteral("_0"), toJson(*execution.move())}});
}

} // namespace ordane

namespace tavlo {

// These specializations stand in tavlo because a template has to be specialized in a namespace
// that encloses it; ordane would not do.
template <>
ordane::WindowPlacementRequest fromJson<ordane::WindowPlacementRequest>(const QJsonValue &value,
                                                                        const json::CodingPath &path) {
    const json::ObjectReader reader(value, path);
    // Keys are read in this order, so the first missing one is the one reported.
    auto placement = reader.decode<WindowPlacement>(QStringLiteral("placement"));
    auto screen = reader.decode<WindowScreenRef>(QStringLiteral("screen"));
    auto bounds = reader.decode<WindowScreenBounds>(QStringLiteral("bounds"));
    const auto inset =
        json::readDouble(reader.require(QStringLiteral("inset")), reader.pathOf(QStringLiteral("inset")));
    // The values are passed by position, so their order must follow the request's declaration. The
    // reads above are separate statements, which fixes their order.
    return {std::move(placement), std::move(screen), bounds, inset};
}

template <>
ordane::WindowMoveRequest fromJson<ordane::WindowMoveRequest>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader reader(value, path);
    const auto direction = reader.decode<WindowScreenCycle>(QStringLiteral("direction"));
    const auto keep = json::readBool(reader.require(QStringLiteral("keepRelativePosition")),
                                     reader.pathOf(QStringLiteral("keepRelativePosition")));
    return {direction, keep};
}

template <>
ordane::WindowingExecution fromJson<ordane::WindowingExecution>(const QJsonValue &value, const json::CodingPath &path) {
    const auto found =
        json::readCase(value, path, {QStringLiteral("placeFocusedWindow"), QStringLiteral("moveFocusedWindow")});
    // The index is the position in the list of names passed to readCase: 0 is placeFocusedWindow
    // and 1 is moveFocusedWindow. Reordering that list without changing this test would decode a
    // payload as the wrong request.
    if (found.index == 0) {
        return ordane::WindowingExecution::placeFocusedWindow(
            found.payload.decode<ordane::WindowPlacementRequest>(QStringLiteral("_0")));
    }
    return ordane::WindowingExecution::moveFocusedWindow(
        found.payload.decode<ordane::WindowMoveRequest>(QStringLiteral("_0")));
}

} // namespace tavlo
