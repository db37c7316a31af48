#pragma once

#include "tavlo/window_rule.h"
#include "tavlo/window_rule_context.h"

#include <QList>

#include <optional>

namespace tavlo {

// Decides which rules apply to a context. Pure: no state, no desktop access; any thread may use it.
class WindowRuleEngine {
public:
    // The enabled rules whose predicate holds, higher priority first, then by the upper-case text of the id.
    QList<WindowRule> matchingRules(const QList<WindowRule> &rules, const WindowRuleContext &context) const;
    std::optional<WindowRule> firstMatchingRule(const QList<WindowRule> &rules, const WindowRuleContext &context) const;
    // The predicate alone; the enabled flag is not consulted.
    bool ruleMatches(const WindowRule &rule, const WindowRuleContext &context) const;
    // `all` of nothing holds, `any` of nothing does not; evaluation stops once the answer is known.
    bool predicateMatches(const WindowRulePredicate &predicate, const WindowRuleContext &context) const;
    bool conditionMatches(const WindowRuleCondition &condition, const WindowRuleContext &context) const;
};

} // namespace tavlo
