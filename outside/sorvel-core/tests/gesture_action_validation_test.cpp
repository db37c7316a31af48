#include "sorvel/core/gesture_action_validation.h"

#include "sorvel/core/app_configuration.h"

#include "ordane/action_catalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sorvel;

namespace {

// One row of the table. An empty expected value means the action must pass, and the name is
// printed when the comparison fails.
struct Case {
    const char *name;
    GestureAction action;
    std::optional<GestureActionProblem> expected;
};

GestureAction core(ordane::Action action) {
    return GestureAction::core(std::move(action));
}

} // namespace

TEST(GestureActionValidation, EveryPayloadRule) {
    // Removed with its contents when the test ends. It gives the folder rows a path that surely
    // exists, and a missing one next to it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One empty file serves two rows: its path must be refused both as an application, in spite of
    // the .desktop ending, and as a folder, because existing is not enough.
    const QString plainFile = folder.filePath(QStringLiteral("launcher.desktop"));
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Knows exactly one application identifier, so a path such as "/bin/sh" or the file above is
    // not installed by this answer.
    const auto installed = [](const QString &id) { return id == u"org.example.Editor"; };

    using P = GestureActionProblem;
    const std::vector<Case> cases{
        {"shortcut that parses", core(ordane::Action::keyboardShortcut(QStringLiteral("⌘⇧T"))), std::nullopt},
        {"shortcut text that does not parse", core(ordane::Action::keyboardShortcut(QStringLiteral("ctrl+banana"))),
         P::unreadableShortcut},
        {"empty shortcut", core(ordane::Action::keyboardShortcut(QString())), P::unreadableShortcut},
        {"https URL", core(ordane::Action::openURL(QStringLiteral("https://example.org"))), std::nullopt},
        {"mail URL", core(ordane::Action::openURL(QStringLiteral("mailto:a@example.org"))), std::nullopt},
        {"file URL", core(ordane::Action::openURL(QStringLiteral("file:///usr/share/applications/x.desktop"))),
         P::unsafeURL},
        {"file URL in capitals", core(ordane::Action::openURL(QStringLiteral("FILE:///tmp/a.sh"))), P::unsafeURL},
        {"javascript URL", core(ordane::Action::openURL(QStringLiteral("javascript:alert(1)"))), P::unsafeURL},
        {"data URL", core(ordane::Action::openURL(QStringLiteral("data:text/html,x"))), P::unsafeURL},
        {"URL without scheme", core(ordane::Action::openURL(QStringLiteral("example.org"))), P::unsafeURL},
        {"URL with a raw space", core(ordane::Action::openURL(QStringLiteral("https://example.org/a b"))),
         P::unsafeURL},
        {"installed application", core(ordane::Action::launchApplication(QStringLiteral("org.example.Editor"))),
         std::nullopt},
        {"application not installed", core(ordane::Action::launchApplication(QStringLiteral("org.example.Gone"))),
         P::applicationNotInstalled},
        {"executable path", core(ordane::Action::launchApplication(QStringLiteral("/bin/sh"))),
         P::applicationNotInstalled},
        {"desktop file outside the application folders", core(ordane::Action::launchApplication(plainFile)),
         P::applicationNotInstalled},
        {"existing folder", core(ordane::Action::openFolder(folder.path())), std::nullopt},
        {"plain file as folder", core(ordane::Action::openFolder(plainFile)), P::folderNotFound},
        {"missing folder", core(ordane::Action::openFolder(folder.filePath(QStringLiteral("gone")))),
         P::folderNotFound},
        {"relative folder", core(ordane::Action::openFolder(QStringLiteral("."))), P::folderNotFound},
        {"known custom action", GestureAction::custom(AppConfiguration::GestureActions::openMainWindow), std::nullopt},
        {"unknown custom action", GestureAction::custom(QStringLiteral("launchRockets")), P::unknownCustomAction},
        {"action without payload", core(ordane::Action::copy()), std::nullopt},
        {"window placement request", core(ordane::ActionRegistry::defaultAction(ordane::ActionKind::windowPlacement)),
         P::unofferedAction},
        {"window move request", core(ordane::ActionRegistry::defaultAction(ordane::ActionKind::windowMove)),
         P::unofferedAction},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the results of those after it.
    for (const auto &entry : cases) {
        EXPECT_EQ(validateGestureAction(entry.action, installed), entry.expected) << entry.name;
    }
    // Without a way to tell what is installed, no application passes.
    EXPECT_EQ(validateGestureAction(core(ordane::Action::launchApplication(QStringLiteral("org.example.Editor"))), {}),
              P::applicationNotInstalled);
}

TEST(GestureActionValidation, DescriptionNamesOnlyCustomActionsThisProgramDefines) {
    EXPECT_EQ(GestureAction::custom(AppConfiguration::GestureActions::openMainWindow).description(),
              QStringLiteral("custom(openMainWindow)"));
    // A custom name can come from stored or imported data and hold something private, here a path.
    // The description replaces it with "unknown" instead of repeating it.
    EXPECT_EQ(GestureAction::custom(QStringLiteral("/home/me/secret")).description(),
              QStringLiteral("custom(unknown)"));
}
