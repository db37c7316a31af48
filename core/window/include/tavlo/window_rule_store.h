#pragma once

#include "tavlo/json_array_file.h"
#include "tavlo/window_rule.h"

namespace tavlo {

// Storage of window rules. Every operation may throw (file and JSON errors, passed on unchanged). The store
// orders, filters and validates nothing.
class WindowRuleStore {
public:
    virtual ~WindowRuleStore() = default;
    virtual QList<WindowRule> list() const = 0;
    // The first rule with the id.
    virtual std::optional<WindowRule> load(const QUuid &id) const = 0;
    // Replaces the first rule with the same id in place, or appends.
    virtual void save(const WindowRule &rule) = 0;
    // Makes the list the whole content, without reading first.
    virtual void saveAll(const QList<WindowRule> &rules) = 0;
    // Removes every rule with the id; writes even when nothing was removed.
    virtual void deleteById(const QUuid &id) = 0;
    virtual void deleteAll() = 0;
};

// Rules in one JSON file that the owner names: an array of rules, indented with sorted keys. A damaged file makes
// list, load, save and deleteById fail without writing; saveAll and deleteAll replace it.
class JSONWindowRuleStore final : public WindowRuleStore {
public:
    explicit JSONWindowRuleStore(QString path) : m_file(std::move(path)) {}

    const QString &path() const { return m_file.path(); }

    QList<WindowRule> list() const override;
    std::optional<WindowRule> load(const QUuid &id) const override;
    void save(const WindowRule &rule) override;
    void saveAll(const QList<WindowRule> &rules) override;
    void deleteById(const QUuid &id) override;
    void deleteAll() override;

private:
    JsonArrayFile m_file;
};

} // namespace tavlo
