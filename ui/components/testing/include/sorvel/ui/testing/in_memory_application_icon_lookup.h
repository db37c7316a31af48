#pragma once

#include "sorvel/ui/application_icon_lookup.h"

#include <QHash>
#include <QStringList>

namespace sorvel::ui::testing {

// Answers from a table and records every question, so tests can see how often the installed applications were
// consulted.
class InMemoryApplicationIconLookup final : public ApplicationIconLookup {
public:
    QHash<QString, QIcon> icons;
    QStringList queries;

    QIcon iconForApplication(const QString &bundleIdentifier) override {
        queries.append(bundleIdentifier);
        return icons.value(bundleIdentifier);
    }
};

} // namespace sorvel::ui::testing
