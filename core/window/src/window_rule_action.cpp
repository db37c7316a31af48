/*
 * Represents one action of a window rule as a kind plus the data that kind needs, and converts it
 * to and from JSON. The factory functions set the kind and its matching member together, and the
 * accessors hand that member out only while the kind fits. In JSON an action is a named case whose
 * name comes from a list indexed by kind, and reading turns the position in that list back into
 * the kind. Both directions therefore depend on the list and the enum having the same order.
 */
#include "tavlo/window_rule_action.h"

namespace tavlo {

namespace {
// The order must equal that of WindowRuleAction::Kind, since the position is cast to a kind and
// back. Swapping two names here alone would make saved actions load as different ones. The
// position of applyPlacement is 0 and that of setFocusedFullscreen is 6.
const QStringList &actionCaseNames() {
    static const QStringList names{
        QStringLiteral("applyPlacement"),       QStringLiteral("moveToScreen"),
        QStringLiteral("applyLayout"),          QStringLiteral("minimizeFocused"),
        QStringLiteral("restoreFocused"),       QStringLiteral("toggleFocusedFullscreen"),
        QStringLiteral("setFocusedFullscreen"),
    };
    return names;
}

} // namespace

// The placement is only stored together with its screen, bounds and inset; no frame is worked out
// here.
WindowRuleAction WindowRuleAction::applyPlacement(const WindowPlacement &placement, const WindowScreenRef &screen,
                                                  WindowScreenBounds bounds, double inset) {
    WindowRuleAction action;
    action.m_kind = Kind::applyPlacement;
    action.m_placement = {placement, screen, bounds, inset};
    return action;
}

WindowRuleAction WindowRuleAction::moveToScreen(WindowScreenCycle direction, bool keepRelativePosition) {
    WindowRuleAction action;
    action.m_kind = Kind::moveToScreen;
    action.m_move = {direction, keepRelativePosition};
    return action;
}

WindowRuleAction WindowRuleAction::applyLayout(const WindowLayout &layout) {
    WindowRuleAction action;
    action.m_kind = Kind::applyLayout;
    action.m_layout = layout;
    return action;
}

// Returns a default action, so it depends on minimizeFocused being the default value of m_kind.
WindowRuleAction WindowRuleAction::minimizeFocused() {
    return {};
}

WindowRuleAction WindowRuleAction::restoreFocused() {
    WindowRuleAction action;
    action.m_kind = Kind::restoreFocused;
    return action;
}

WindowRuleAction WindowRuleAction::toggleFocusedFullscreen() {
    WindowRuleAction action;
    action.m_kind = Kind::toggleFocusedFullscreen;
    return action;
}

WindowRuleAction WindowRuleAction::setFocusedFullscreen(bool fullscreen) {
    WindowRuleAction action;
    action.m_kind = Kind::setFocusedFullscreen;
    action.m_fullscreen = fullscreen;
    return action;
}

// Like the accessors below, this gives an empty result for a different kind, so a caller never
// receives the unused default member by mistake.
std::optional<WindowRulePlacementRequest> WindowRuleAction::asPlacement() const {
    return m_kind == Kind::applyPlacement ? std::optional(m_placement) : std::nullopt;
}

std::optional<WindowRuleMoveRequest> WindowRuleAction::asMove() const {
    return m_kind == Kind::moveToScreen ? std::optional(m_move) : std::nullopt;
}

std::optional<WindowLayout> WindowRuleAction::asLayout() const {
    return m_kind == Kind::applyLayout ? std::optional(m_layout) : std::nullopt;
}

// An empty result means another kind of action, while a contained false is a real request to leave
// fullscreen. Callers must keep the two apart.
std::optional<bool> WindowRuleAction::asFullscreen() const {
    return m_kind == Kind::setFocusedFullscreen ? std::optional(m_fullscreen) : std::nullopt;
}

// The kind is used directly as an index, so a new kind needs a name at the same position in the
// list.
QString WindowRuleAction::caseName(Kind kind) {
    return actionCaseNames().at(static_cast<qsizetype>(kind));
}

QJsonObject WindowRuleAction::toJson() const {
    const QString name = caseName(m_kind);
    const QString payload = QStringLiteral("_0");
    switch (m_kind) {
    case Kind::applyPlacement:
        return json::caseObject(
            name, {
                      {payload, m_placement.placement.toJson()},
                      {QStringLiteral("screen"), m_placement.screen.toJson()},
                      {QStringLiteral("bounds"), tavlo::toJson(m_placement.bounds)},
                      {QStringLiteral("inset"), json::number(m_placement.inset, {name, QStringLiteral("inset")})},
                  });
    case Kind::moveToScreen:
        // The namespace is spelled out because the member toJson would otherwise hide the free
        // function of that name.
        return json::caseObject(name, {
                                          {payload, tavlo::toJson(m_move.direction)},
                                          {QStringLiteral("keepRelativePosition"), m_move.keepRelativePosition},
                                      });
    case Kind::applyLayout:
        return json::caseObject(name, {{payload, m_layout.toJson()}});
    case Kind::setFocusedFullscreen:
        return json::caseObject(name, {{payload, m_fullscreen}});
    // Covers the kinds that carry no data: minimizeFocused, restoreFocused and
    // toggleFocusedFullscreen. A new kind with data needs its own case, or its data is silently
    // left out.
    default:
        return json::caseObject(name);
    }
}

// readCase matches the name against the list and yields its position, which becomes the kind. Each
// branch then rebuilds the action through its factory, so kind and data are set together here too.
template <> WindowRuleAction fromJson<WindowRuleAction>(const QJsonValue &value, const json::CodingPath &path) {
    const json::CaseReader found = json::readCase(value, path, actionCaseNames());
    const json::ObjectReader &object = found.payload;
    const QString payload = QStringLiteral("_0");
    switch (static_cast<WindowRuleAction::Kind>(found.index)) {
    case WindowRuleAction::Kind::applyPlacement: {
        const auto placement = object.decode<WindowPlacement>(payload);
        const auto screen = object.decode<WindowScreenRef>(QStringLiteral("screen"));
        const auto bounds = object.decode<WindowScreenBounds>(QStringLiteral("bounds"));
        const double inset =
            json::readDouble(object.require(QStringLiteral("inset")), object.pathOf(QStringLiteral("inset")));
        return WindowRuleAction::applyPlacement(placement, screen, bounds, inset);
    }
    case WindowRuleAction::Kind::moveToScreen: {
        const auto direction = object.decode<WindowScreenCycle>(payload);
        const bool keep = json::readBool(object.require(QStringLiteral("keepRelativePosition")),
                                         object.pathOf(QStringLiteral("keepRelativePosition")));
        return WindowRuleAction::moveToScreen(direction, keep);
    }
    case WindowRuleAction::Kind::applyLayout:
        return WindowRuleAction::applyLayout(object.decode<WindowLayout>(payload));
    case WindowRuleAction::Kind::setFocusedFullscreen:
        return WindowRuleAction::setFocusedFullscreen(json::readBool(object.require(payload), object.pathOf(payload)));
    case WindowRuleAction::Kind::minimizeFocused:
        return WindowRuleAction::minimizeFocused();
    case WindowRuleAction::Kind::restoreFocused:
        return WindowRuleAction::restoreFocused();
    case WindowRuleAction::Kind::toggleFocusedFullscreen:
        return WindowRuleAction::toggleFocusedFullscreen();
    }
    // Reached only if the position corresponds to no kind handled above.
    return WindowRuleAction::minimizeFocused();
}

} // namespace tavlo
