/*
 * Converts window layouts and their saved presets to and from JSON, and defines when two layouts
 * are equal. The conversion nests: a preset holds a layout, a layout holds items, and an item
 * delegates its target, placement, screen and bounds to their own converters. Each reader takes
 * the coding path of its value, so a problem deep inside can be located. Keys written by toJson
 * and keys read by fromJson must be changed together.
 */
#include "tavlo/window_layout.h"

#include "text_matching.h"

namespace tavlo {

QJsonObject WindowLayoutItem::toJson() const {
    return {
        {QStringLiteral("target"), target.toJson()},
        {QStringLiteral("placement"), placement.toJson()},
        {QStringLiteral("screen"), screen.toJson()},
        {QStringLiteral("bounds"), tavlo::toJson(bounds)},
        {QStringLiteral("inset"), json::number(inset, {QStringLiteral("inset")})},
    };
}

QJsonObject WindowLayout::toJson() const {
    QJsonObject object{
        {QStringLiteral("items"), json::array(items, [](const WindowLayoutItem &item) { return item.toJson(); })}};
    // An unnamed layout leaves the key out instead of writing null or an empty string, so no name
    // and an empty name stay distinct after a round trip.
    if (name) {
        object.insert(QStringLiteral("name"), *name);
    }
    return object;
}

bool operator==(const WindowLayout &a, const WindowLayout &b) {
    // Names match by canonical equivalence, so "é" stored as one character equals "e" plus an
    // accent. Letter case still counts, and a missing name equals only a missing name.
    return text::canonicallyEqual(a.name, b.name) && a.items == b.items;
}

QJsonObject WindowLayoutPreset::toJson() const {
    return {
        {QStringLiteral("id"), json::uuidText(id)},
        {QStringLiteral("layout"), layout.toJson()},
        {QStringLiteral("updatedAt"), json::date(updatedAt)},
    };
}

template <> WindowLayoutItem fromJson<WindowLayoutItem>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader object(value, path);
    WindowLayoutItem item;
    item.target = object.decode<WindowTarget>(QStringLiteral("target"));
    item.placement = object.decode<WindowPlacement>(QStringLiteral("placement"));
    item.screen = object.decode<WindowScreenRef>(QStringLiteral("screen"));
    item.bounds = object.decode<WindowScreenBounds>(QStringLiteral("bounds"));
    // The inset is required like the other fields, so an item without it is not filled in with a
    // default.
    item.inset = json::readDouble(object.require(QStringLiteral("inset")), object.pathOf(QStringLiteral("inset")));
    return item;
}

template <> WindowLayout fromJson<WindowLayout>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader object(value, path);
    WindowLayout layout;
    layout.items = json::readArray<WindowLayoutItem>(object.require(QStringLiteral("items")),
                                                     object.pathOf(QStringLiteral("items")));
    // The only optional field here. When present it must still read as a string, and when absent
    // the name stays unset.
    if (const auto name = object.optional(QStringLiteral("name"))) {
        layout.name = json::readString(*name, object.pathOf(QStringLiteral("name")));
    }
    return layout;
}

template <> WindowLayoutPreset fromJson<WindowLayoutPreset>(const QJsonValue &value, const json::CodingPath &path) {
    const json::ObjectReader object(value, path);
    WindowLayoutPreset preset;
    preset.id = json::readUuid(object.require(QStringLiteral("id")), object.pathOf(QStringLiteral("id")));
    preset.layout = object.decode<WindowLayout>(QStringLiteral("layout"));
    preset.updatedAt =
        json::readDate(object.require(QStringLiteral("updatedAt")), object.pathOf(QStringLiteral("updatedAt")));
    return preset;
}

} // namespace tavlo
