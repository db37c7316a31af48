/*
 * Keeps window rules as one JSON array in a file. Each change to a single rule reads the whole
 * list, edits it in memory and writes all of it back through saveAll.
 */
#include "tavlo/window_rule_store.h"

#include <algorithm>

namespace tavlo {

QList<WindowRule> JSONWindowRuleStore::list() const {
    const auto array = m_file.read();
    // A file that yields no array counts as an empty store.
    return array ? json::readArray<WindowRule>(*array, {}) : QList<WindowRule>{};
}

std::optional<WindowRule> JSONWindowRuleStore::load(const QUuid &id) const {
    for (const auto &rule : list()) {
        if (rule.id() == id) {
            return rule;
        }
    }
    return std::nullopt;
}

void JSONWindowRuleStore::save(const WindowRule &rule) {
    QList<WindowRule> rules = list();
    const auto it =
        std::find_if(rules.begin(), rules.end(), [&rule](const WindowRule &r) { return r.id() == rule.id(); });
    // A known id is replaced where it stands, so the rule keeps its place; a new one goes last.
    if (it != rules.end()) {
        *it = rule;
    } else {
        rules.append(rule);
    }
    saveAll(rules);
}

void JSONWindowRuleStore::saveAll(const QList<WindowRule> &rules) {
    m_file.write(json::array(rules, [](const WindowRule &rule) { return rule.toJson(); }));
}

void JSONWindowRuleStore::deleteById(const QUuid &id) {
    QList<WindowRule> rules = list();
    // An unknown id removes nothing, yet the list is still written back.
    rules.removeIf([&id](const WindowRule &rule) { return rule.id() == id; });
    saveAll(rules);
}

void JSONWindowRuleStore::deleteAll() {
    saveAll({});
}

} // namespace tavlo
