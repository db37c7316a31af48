/*
 * Decides which window rules apply to a given context and in what order. A rule's predicate is
 * broken into conditions, and each condition compares one fact from the context with the text the
 * user entered. Helpers read that text as a number with an optional operator, a yes or no word, or
 * a whole number. The engine changes neither rules nor context, so the same input gives the same
 * result.
 */
#include "tavlo/window_rule_engine.h"

#include "tavlo/window_screen_selection.h"

#include "text_matching.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace tavlo {

namespace {

enum class NumericOperator { equal, greater, greaterOrEqual, less, lessOrEqual };

// strtod of the C locale, whatever locale the process runs in (the user's may use a decimal comma).
std::optional<double> cLocaleNumber(const QString &text) {
    // strtod skips leading white space, so it is refused here first. Empty text must be refused
    // too: the end pointer would equal the start, pass the check below and yield 0.
    if (text.isEmpty() || text::isWhiteSpace(text.at(0)) || text::isLineBreak(text.at(0))) {
        return std::nullopt;
    }
    const QByteArray bytes = text.toUtf8();
    // Created once and kept for the life of the process, since making a locale for each comparison
    // would be wasteful.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // The whole text has to be used up: 12px stops after two of its four bytes and is no number.
    // Other forms strtod knows, such as 1e3 or 0x10, are accepted.
    if (end != bytes.constData() + bytes.size()) {
        return std::nullopt;
    }
    return value;
}

// Compares source with a value such as >=800, taking plain 800 to mean equality. For the text >=
// 800, the operator is split off, the rest is trimmed to 800, and a source of 1024 matches. Text
// that holds no number never matches.
bool numericMatches(double source, const QString &value) {
    // Longer operators must come before their own first character. If > were tried before >=, the
    // text >=800 would leave =800, which is not a number.
    static const std::pair<QStringView, NumericOperator> prefixes[] = {
        {u">=", NumericOperator::greaterOrEqual}, {u"<=", NumericOperator::lessOrEqual},
        {u">", NumericOperator::greater},         {u"<", NumericOperator::less},
        {u"==", NumericOperator::equal},          {u"=", NumericOperator::equal},
    };
    const QString trimmed = text::trimmedWhiteSpaceAndLineBreaks(value);
    NumericOperator op = NumericOperator::equal;
    QString rest = trimmed;
    for (const auto &[prefix, prefixOperator] : prefixes) {
        if (trimmed.startsWith(prefix)) {
            op = prefixOperator;
            rest = text::trimmedWhiteSpace(trimmed.mid(prefix.size()));
            break;
        }
    }
    const auto number = cLocaleNumber(rest);
    if (!number) {
        return false;
    }
    const double n = *number;
    switch (op) {
    case NumericOperator::equal:
        // Exact comparison of doubles, so a width of 800.5 does not equal 800.
        return source == n;
    case NumericOperator::greater:
        return source > n;
    case NumericOperator::greaterOrEqual:
        return source >= n;
    case NumericOperator::less:
        return source < n;
    case NumericOperator::lessOrEqual:
        return source <= n;
    }
    return false;
}

// Case is ignored, but surrounding spaces are not removed.
std::optional<bool> booleanWord(const QString &value) {
    const QString lower = value.toLower();
    if (lower == u"true" || lower == u"yes" || lower == u"1") {
        return true;
    }
    if (lower == u"false" || lower == u"no" || lower == u"0") {
        return false;
    }
    return std::nullopt;
}

// An optional sign and decimal digits, nothing else, within 64 bits.
std::optional<qint64> strictInteger(const QString &value) {
    if (value.isEmpty()) {
        return std::nullopt;
    }
    qsizetype start = 0;
    bool negative = false;
    if (value.at(0) == u'+' || value.at(0) == u'-') {
        negative = value.at(0) == u'-';
        start = 1;
    }
    // A sign alone has no digits and would otherwise come out as 0.
    if (start == value.size()) {
        return std::nullopt;
    }
    // Accumulate towards the negative side, which holds one more value than the positive one.
    qint64 result = 0;
    for (qsizetype i = start; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        // Tests for overflow before multiplying. After 922337203685477580 has been read, a last
        // digit of 8 still fits and gives the 64-bit minimum, while 9 is refused.
        if (result < (std::numeric_limits<qint64>::min() + digit) / 10) {
            return std::nullopt;
        }
        result = result * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 is accepted only with a
        // minus sign.
        if (result == std::numeric_limits<qint64>::min()) {
            return std::nullopt;
        }
        result = -result;
    }
    return result;
}

// Compares the zero-based position of the screen under the window's center with the value. The
// screens are ordered the same way as for moving windows, so the numbers agree. Operators are not
// understood here: >0 is not an integer and never matches.
bool screenIndexMatches(const QString &value, const WindowRuleContext &context) {
    const auto index = strictInteger(value);
    if (!index || !context.focusedSnapshot) {
        return false;
    }
    const auto found = WindowScreenSelection::screenIndex(context.focusedSnapshot->bounds.center(),
                                                          WindowScreenSelection::orderedScreens(context.screens));
    return found && *found == *index;
}

} // namespace

// Keeps the enabled rules whose predicate holds and puts higher priorities first. Equal priorities
// are ordered by the text of their ids, so the result does not depend on the order of the input
// unless two rules share both.
QList<WindowRule> WindowRuleEngine::matchingRules(const QList<WindowRule> &rules,
                                                  const WindowRuleContext &context) const {
    QList<WindowRule> matching;
    for (const auto &rule : rules) {
        if (rule.isEnabled() && predicateMatches(rule.predicate(), context)) {
            matching.append(rule);
        }
    }
    std::stable_sort(matching.begin(), matching.end(), [](const WindowRule &a, const WindowRule &b) {
        if (a.priority() != b.priority()) {
            return a.priority() > b.priority();
        }
        return json::uuidText(a.id()) < json::uuidText(b.id());
    });
    return matching;
}

// First means first after sorting, so this is the matching rule with the highest priority and not
// the earliest in the list.
std::optional<WindowRule> WindowRuleEngine::firstMatchingRule(const QList<WindowRule> &rules,
                                                              const WindowRuleContext &context) const {
    const QList<WindowRule> matching = matchingRules(rules, context);
    return matching.isEmpty() ? std::nullopt : std::optional(matching.first());
}

// Does not look at isEnabled, so a disabled rule can match here although matchingRules leaves it
// out.
bool WindowRuleEngine::ruleMatches(const WindowRule &rule, const WindowRuleContext &context) const {
    return predicateMatches(rule.predicate(), context);
}

bool WindowRuleEngine::predicateMatches(const WindowRulePredicate &predicate, const WindowRuleContext &context) const {
    const auto holds = [this, &context](const WindowRuleCondition &condition) {
        return conditionMatches(condition, context);
    };
    // With no conditions, all_of gives true and any_of gives false, so an empty predicate matches
    // everything or nothing depending on its logic.
    if (predicate.logic == WindowRuleLogic::all) {
        return std::all_of(predicate.conditions.cbegin(), predicate.conditions.cend(), holds);
    }
    return std::any_of(predicate.conditions.cbegin(), predicate.conditions.cend(), holds);
}

bool WindowRuleEngine::conditionMatches(const WindowRuleCondition &condition, const WindowRuleContext &context) const {
    using Field = WindowRuleField;
    // The lambdas below hold references to this text and to the context, which is fine because
    // they are used only within this call.
    const QString &v = condition.value;
    const auto &application = context.frontmostApplication;
    const auto &window = context.focusedSnapshot;
    const std::optional<QString> bundleIdentifier = application ? application->bundleIdentifier : std::nullopt;
    const std::optional<QString> applicationName = application ? application->name : std::nullopt;
    const std::optional<QString> title = window ? window->title : std::nullopt;
    // Text that is missing from the context fails the condition, whatever the comparison.
    const auto test = [](const std::optional<QString> &source, auto &&predicate) {
        return source.has_value() && predicate(*source);
    };
    const auto contains = [&v](const QString &s) { return text::containsIgnoringCase(s, v); };
    const auto beginsWith = [&v](const QString &s) { return text::beginsWithIgnoringCaseAndDiacritics(s, v); };
    const auto endsWith = [&v](const QString &s) { return text::endsWithIgnoringCaseAndDiacritics(s, v); };
    const auto equal = [&v](const QString &s) { return text::canonicallyEqual(s, v); };
    // Without a focused window every geometry condition fails, even one such as <500.
    const auto frame = [&window, &v](auto &&read) {
        return window.has_value() && numericMatches(read(window->bounds), v);
    };
    const auto flag = [&v](std::optional<bool> state) { return booleanWord(v) == state; };

    switch (condition.field) {
    case Field::appBundleIdentifier:
        return test(bundleIdentifier, equal);
    case Field::appBundleIdentifierContains:
        return test(bundleIdentifier, contains);
    case Field::appBundleIdentifierBeginsWith:
        return test(bundleIdentifier, beginsWith);
    case Field::appBundleIdentifierEndsWith:
        return test(bundleIdentifier, endsWith);
    case Field::appName:
        return test(applicationName, equal);
    case Field::appNameContains:
        return test(applicationName, contains);
    case Field::appNameBeginsWith:
        return test(applicationName, beginsWith);
    case Field::appNameEndsWith:
        return test(applicationName, endsWith);
    case Field::titleContains:
        return test(title, contains);
    case Field::titleEquals:
        // Titles are compared more loosely than appName and appBundleIdentifier, which use the
        // equal lambda and so do not ignore case.
        return test(title, [&v](const QString &s) { return text::equalIgnoringCaseAndDiacritics(s, v); });
    case Field::titleBeginsWith:
        return test(title, beginsWith);
    case Field::titleEndsWith:
        return test(title, endsWith);
    case Field::minimized:
        return flag(context.focusedState ? context.focusedState->isMinimized : std::nullopt);
    case Field::fullscreen:
        return flag(context.focusedState ? context.focusedState->isFullscreen : std::nullopt);
    case Field::width:
        return frame([](const Rect &r) { return r.width(); });
    case Field::height:
        return frame([](const Rect &r) { return r.height(); });
    case Field::minX:
        return frame([](const Rect &r) { return r.minX(); });
    case Field::minY:
        return frame([](const Rect &r) { return r.minY(); });
    case Field::maxX:
        return frame([](const Rect &r) { return r.maxX(); });
    case Field::maxY:
        return frame([](const Rect &r) { return r.maxY(); });
    case Field::area:
        // Area is the product of both sides, so an 800 by 600 window satisfies >=480000.
        return frame([](const Rect &r) { return r.width() * r.height(); });
    case Field::screenIndex:
        return screenIndexMatches(v, context);
    case Field::screenCount:
        // Needs no focused window and accepts operators, unlike screenIndex.
        return numericMatches(static_cast<double>(context.screens.size()), v);
    }
    return false;
}

} // namespace tavlo
