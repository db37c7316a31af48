#pragma once

#include "grantel/permission_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace sorvel {

// Declaration order is the order of the requirement groups and of the display sort.
enum class PermissionRequirement { required, recommended, optional };

QString rawValue(PermissionRequirement requirement);
std::optional<PermissionRequirement> permissionRequirementFromRawValue(const QString &raw);
QList<PermissionRequirement> allPermissionRequirements();

// Declaration order is the order of the category groups.
enum class PermissionCategory { input, capture, personalData, system, communications, automation };

QString rawValue(PermissionCategory category);
std::optional<PermissionCategory> permissionCategoryFromRawValue(const QString &raw);
QList<PermissionCategory> allPermissionCategories();

// What the dashboard shows for a permission when the host says nothing else.
struct PermissionDisplayMetadata {
    QString titleKey;
    std::optional<QString> descriptionKey;
    std::optional<QString> systemImageName;
    int sortOrder = 0;
    PermissionRequirement defaultRequirement = PermissionRequirement::optional;
    PermissionCategory category = PermissionCategory::system;

    friend bool operator==(const PermissionDisplayMetadata &, const PermissionDisplayMetadata &) = default;
};

PermissionDisplayMetadata displayMetadata(const grantel::PermissionType &type);

} // namespace sorvel
