/*
 * Creates dashboard items from permission types, filling in whatever the caller leaves open from
 * the type's display metadata. The constructor takes resolved texts, fromKeys() resolves keys
 * chosen by the caller, and items() turns a whole list of types into sorted, filtered items. Both
 * factories end in the constructor, which settles the requirement and category.
 */
#include "permissions_dashboard/permissions_dashboard_item.h"

#include <algorithm>

namespace sorvel {

PermissionsDashboardItem::PermissionsDashboardItem(grantel::PermissionType id, LocalizedResource title,
                                                   std::optional<LocalizedResource> description,
                                                   std::optional<QString> systemImage,
                                                   std::optional<PermissionRequirement> requirement,
                                                   std::optional<PermissionCategory> category)
    : id(std::move(id)), title(std::move(title)), description(std::move(description)),
      systemImage(std::move(systemImage)), requirement(PermissionRequirement::optional),
      category(PermissionCategory::system) {
    // The parameter id has been moved from by now, so the lookup must go through the member. The
    // requirement and category set in the initializer list are only placeholders until the two
    // lines below replace them.
    const auto meta = displayMetadata(this->id);
    this->requirement = requirement.value_or(meta.defaultRequirement);
    this->category = category.value_or(meta.category);
}

PermissionsDashboardItem PermissionsDashboardItem::fromKeys(grantel::PermissionType id,
                                                            const DashboardLocalization &localization,
                                                            const Keys &keys) {
    // Read before id is moved into the item at the end.
    const auto meta = displayMetadata(id);
    const auto title = localization.resolveLocalizedResource(keys.titleKey.value_or(meta.titleKey));

    auto descriptionKey = keys.descriptionKey;
    // An explicit key wins whatever the flag says; the flag only decides whether a missing key
    // falls back to the metadata. With neither, the item has no description. The symbol below
    // follows the same rule.
    if (!descriptionKey && keys.usesDefaultDescription) {
        descriptionKey = meta.descriptionKey;
    }
    std::optional<LocalizedResource> description;
    if (descriptionKey) {
        description = localization.resolveLocalizedResource(*descriptionKey);
    }

    auto systemImage = keys.systemImage;
    if (!systemImage && keys.usesDefaultSymbol) {
        systemImage = meta.systemImageName;
    }

    auto requirement = keys.requirement;
    if (!requirement) {
        // A value is settled here in every case, because passing an empty requirement on would
        // make the constructor apply the metadata default even when usesDefaultRequirement is
        // false.
        requirement = keys.usesDefaultRequirement ? meta.defaultRequirement : PermissionRequirement::optional;
    }
    return PermissionsDashboardItem(std::move(id), title, description, systemImage, requirement,
                                    keys.category.value_or(meta.category));
}

QList<PermissionsDashboardItem> PermissionsDashboardItem::items(const QList<grantel::PermissionType> &types,
                                                                const DashboardLocalization &localization,
                                                                bool includesDescriptions, bool includesSymbols,
                                                                RequirementFilter filter) {
    auto sorted = types;
    // Orders by default requirement first and by sortOrder within it, so sort orders 20 and 10
    // under the same requirement come out as 10, 20. The stable sort keeps the caller's order for
    // full ties, and repeated types stay in the list.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &left, const auto &right) {
        const auto a = displayMetadata(left);
        const auto b = displayMetadata(right);
        if (a.defaultRequirement != b.defaultRequirement) {
            return a.defaultRequirement < b.defaultRequirement;
        }
        return a.sortOrder < b.sortOrder;
    });

    QList<PermissionsDashboardItem> result;
    for (const auto &type : std::as_const(sorted)) {
        const auto meta = displayMetadata(type);
        std::optional<LocalizedResource> description;
        if (includesDescriptions && meta.descriptionKey) {
            description = localization.resolveLocalizedResource(*meta.descriptionKey);
        }
        PermissionsDashboardItem item(type, localization.resolveLocalizedResource(meta.titleKey), description,
                                      includesSymbols ? meta.systemImageName : std::nullopt, meta.defaultRequirement,
                                      meta.category);
        // The item was given the metadata's default requirement, so that is what the filter
        // judges.
        if (selects(filter, item)) {
            result.append(std::move(item));
        }
    }
    return result;
}

bool selects(RequirementFilter filter, const PermissionsDashboardItem &item) {
    switch (filter) {
    case RequirementFilter::all:
        return true;
    case RequirementFilter::requiredOnly:
        return item.isRequired();
    case RequirementFilter::recommendedOnly:
        return item.isRecommended();
    case RequirementFilter::optionalOnly:
        return item.isOptional();
    // Takes in recommended and optional items alike, unlike the two filters above, which pick out
    // one level each.
    case RequirementFilter::nonRequired:
        return !item.isRequired();
    }
    return false;
}

} // namespace sorvel
