/*
 * Describes where a window should go as one of 22 kinds, of which grid, custom and centered carry
 * data and the rest are just a name. The factories set the kind together with its matching data,
 * and the accessors return that data only for the same kind. Equality, hashing and JSON all branch
 * on the kind first and then look at the data belonging to it. One table of names links kinds to
 * their JSON spelling in both directions.
 */
#include "tavlo/window_placement.h"

#include <array>

namespace tavlo {

namespace {

// The position of a name is the numeric value of its Kind, so the order must match the enum. If
// two names were swapped, stored placements would load as the wrong kind. The kinds that carry
// data stand last, at indices 19 to 21, and fixed relies on them following the plain ones.
const std::array<const char16_t *, 22> caseNames = {
    u"maximize",        u"leftHalf",    u"rightHalf",   u"topHalf",       u"bottomHalf",     u"topLeft",
    u"topRight",        u"bottomLeft",  u"bottomRight", u"leftThird",     u"centerThird",    u"rightThird",
    u"topThird",        u"middleThird", u"bottomThird", u"leftTwoThirds", u"rightTwoThirds", u"topTwoThirds",
    u"bottomTwoThirds", u"grid",        u"custom",      u"centered",
};

QStringList allCaseNames() {
    QStringList names;
    for (const auto *name : caseNames) {
        names.append(QString::fromUtf16(name));
    }
    return names;
}

} // namespace

WindowPlacement WindowPlacement::fixed(Kind kind) {
    WindowPlacement placement;
    // Kinds from grid onwards need data that this factory does not receive, so they fall back to
    // maximize. For example fixed(Kind::leftHalf) keeps its kind, while fixed(Kind::custom)
    // becomes maximize.
    placement.m_kind = kind < Kind::grid ? kind : Kind::maximize;
    return placement;
}

WindowPlacement WindowPlacement::grid(qint64 columns, qint64 rows, qint64 column, qint64 row, qint64 columnSpan,
                                      qint64 rowSpan) {
    return grid(WindowPlacementGrid{columns, rows, column, row, columnSpan, rowSpan});
}

// Cells are stored as given, with no range check here: zero columns or a column beyond the grid
// are kept, so code that computes a frame has to deal with them.
WindowPlacement WindowPlacement::grid(const WindowPlacementGrid &cells) {
    WindowPlacement placement;
    placement.m_kind = Kind::grid;
    placement.m_grid = cells;
    return placement;
}

WindowPlacement WindowPlacement::custom(const Rect &frame) {
    WindowPlacement placement;
    placement.m_kind = Kind::custom;
    placement.m_custom = frame;
    return placement;
}

// The ratios are likewise kept unchanged, including values above 1 or below 0.
WindowPlacement WindowPlacement::centered(double widthRatio, double heightRatio) {
    WindowPlacement placement;
    placement.m_kind = Kind::centered;
    placement.m_ratios = {widthRatio, heightRatio};
    return placement;
}

// The kind guards the read, because a placement of another kind still has a grid member that means
// nothing. The two accessors below follow the same rule.
std::optional<WindowPlacementGrid> WindowPlacement::asGrid() const {
    return m_kind == Kind::grid ? std::optional(m_grid) : std::nullopt;
}

std::optional<Rect> WindowPlacement::asCustom() const {
    return m_kind == Kind::custom ? std::optional(m_custom) : std::nullopt;
}

std::optional<WindowPlacementRatios> WindowPlacement::asCentered() const {
    return m_kind == Kind::centered ? std::optional(m_ratios) : std::nullopt;
}

QString WindowPlacement::caseName(Kind kind) {
    // at throws std::out_of_range for a value cast from outside the table, where plain indexing
    // would be undefined behaviour.
    return QString::fromUtf16(caseNames.at(static_cast<std::size_t>(kind)));
}

std::optional<WindowPlacement::Kind> WindowPlacement::kindFromCaseName(const QString &name) {
    for (std::size_t i = 0; i < caseNames.size(); ++i) {
        // The match is exact and case-sensitive: "leftHalf" gives a kind and "lefthalf" gives
        // none.
        if (name == QStringView(caseNames.at(i))) {
            return static_cast<Kind>(i);
        }
    }
    return std::nullopt;
}

QList<WindowPlacement::Kind> WindowPlacement::allKinds() {
    QList<Kind> kinds;
    for (std::size_t i = 0; i < caseNames.size(); ++i) {
        kinds.append(static_cast<Kind>(i));
    }
    return kinds;
}

QJsonObject WindowPlacement::toJson() const {
    const QString name = caseName(m_kind);
    // The path begins with the case name, so a ratio that cannot be written is located as, for
    // instance, centered then widthRatio.
    const json::CodingPath path{name};
    switch (m_kind) {
    case Kind::grid:
        return json::caseObject(name, QJsonObject{
                                          {QStringLiteral("columns"), m_grid.columns},
                                          {QStringLiteral("rows"), m_grid.rows},
                                          {QStringLiteral("column"), m_grid.column},
                                          {QStringLiteral("row"), m_grid.row},
                                          {QStringLiteral("columnSpan"), m_grid.columnSpan},
                                          {QStringLiteral("rowSpan"), m_grid.rowSpan},
                                      });
    case Kind::custom:
        // The frame has no label of its own in the payload, hence the positional key, which
        // fromJson has to use as well.
        return json::caseObject(name, QJsonObject{{QStringLiteral("_0"),
                                                   json::rect(m_custom, json::appended(path, QStringLiteral("_0")))}});
    case Kind::centered:
        return json::caseObject(
            name, QJsonObject{
                      {QStringLiteral("widthRatio"),
                       json::number(m_ratios.widthRatio, json::appended(path, QStringLiteral("widthRatio")))},
                      {QStringLiteral("heightRatio"),
                       json::number(m_ratios.heightRatio, json::appended(path, QStringLiteral("heightRatio")))},
                  });
    // Plain kinds are fully described by their name. A new kind with data needs its own case, or
    // its data would be silently left out here.
    default:
        return json::caseObject(name);
    }
}

bool operator==(const WindowPlacement &a, const WindowPlacement &b) {
    // Past this point both sides have the same kind, which is what makes it valid to dereference
    // both optionals below.
    if (a.kind() != b.kind()) {
        return false;
    }
    switch (a.kind()) {
    case WindowPlacement::Kind::grid:
        return a.asGrid() == b.asGrid();
    case WindowPlacement::Kind::custom:
        return *a.asCustom() == *b.asCustom();
    case WindowPlacement::Kind::centered:
        // Ratios are compared exactly, without a tolerance: 0.3 and 0.1 + 0.2 make different
        // placements.
        return a.asCentered()->widthRatio == b.asCentered()->widthRatio &&
               a.asCentered()->heightRatio == b.asCentered()->heightRatio;
    default:
        // Plain kinds have no data, so having the same kind is enough.
        return true;
    }
}

// Equal placements must hash equally, so each branch mixes in only the fields that operator==
// compares for that kind. Data added to one of the two functions has to be added to the other.
size_t qHash(const WindowPlacement &placement, size_t seed) {
    size_t hash = ::qHash(static_cast<int>(placement.kind()), seed);
    if (const auto cells = placement.asGrid()) {
        // The values are combined one after another in a fixed order, which has to stay the same
        // for both placements being compared.
        for (const qint64 value :
             {cells->columns, cells->rows, cells->column, cells->row, cells->columnSpan, cells->rowSpan}) {
            hash = hashCombine(hash, ::qHash(value));
        }
    } else if (const auto frame = placement.asCustom()) {
        hash = hashCombine(hash, qHash(*frame));
    } else if (const auto ratios = placement.asCentered()) {
        hash = hashCombine(hash, hashDouble(ratios->widthRatio));
        hash = hashCombine(hash, hashDouble(ratios->heightRatio));
    }
    return hash;
}

template <> WindowPlacement fromJson<WindowPlacement>(const QJsonValue &value, const json::CodingPath &path) {
    // Built on the first call and reused, as the names do not change while the program runs.
    static const QStringList names = allCaseNames();
    const json::CaseReader found = json::readCase(value, path, names);
    // The cast is valid because names has the same order as the table, so index 19 is grid.
    const auto kind = static_cast<WindowPlacement::Kind>(found.index);
    const json::ObjectReader &payload = found.payload;
    // Fetches a field and hands on its path with it, so a bad value is reported under its own key.
    // All fields of a payload are required.
    auto integer = [&payload](const QString &key) {
        return json::readInt64(payload.require(key), payload.pathOf(key));
    };
    auto real = [&payload](const QString &key) { return json::readDouble(payload.require(key), payload.pathOf(key)); };
    switch (kind) {
    case WindowPlacement::Kind::grid: {
        WindowPlacementGrid cells;
        // Read into named members, not passed as six arguments in a row, where column and row
        // could be swapped without the compiler noticing.
        cells.columns = integer(QStringLiteral("columns"));
        cells.rows = integer(QStringLiteral("rows"));
        cells.column = integer(QStringLiteral("column"));
        cells.row = integer(QStringLiteral("row"));
        cells.columnSpan = integer(QStringLiteral("columnSpan"));
        cells.rowSpan = integer(QStringLiteral("rowSpan"));
        return WindowPlacement::grid(cells);
    }
    case WindowPlacement::Kind::custom:
        return WindowPlacement::custom(
            json::readRect(payload.require(QStringLiteral("_0")), payload.pathOf(QStringLiteral("_0"))));
    case WindowPlacement::Kind::centered: {
        const double width = real(QStringLiteral("widthRatio"));
        const double height = real(QStringLiteral("heightRatio"));
        return WindowPlacement::centered(width, height);
    }
    default:
        // Only plain kinds get here, since the three with data are handled above, so the fallback
        // to maximize inside fixed does not apply.
        return WindowPlacement::fixed(kind);
    }
}

} // namespace tavlo
