/*
 * Checks how a list of gesture actions travels through a pasteboard. A copy writes the same JSON
 * twice, under the program's own type and as plain text, and a paste prefers the own type and
 * falls back to the text. The parameterized cases pin down which error each unusable content
 * gives. An in-memory pasteboard answers at once, while the last test goes through the desktop
 * clipboard.
 */
#include "features/gesture_detail/action_clipboard.h"

#include "sorvel/core/app_configuration.h"

#include <gtest/gtest.h>

using namespace sorvel;
using namespace sorvel::features;

namespace {

// A core action without a parameter, one with a parameter and a custom action, so that a round
// trip covers each of these forms.
const QList<GestureAction> sample{GestureAction::core(ordane::Action::copy()),
                                  GestureAction::core(ordane::Action::openURL(QStringLiteral("https://example.org"))),
                                  GestureAction::custom(AppConfiguration::GestureActions::openMainWindow)};

// One clipboard content and its outcome. An unset ownType or text means that representation is
// absent, and an unset expected means the paste has to yield actions.
struct ReadRow {
    const char *name;
    std::optional<QByteArray> ownType;
    std::optional<QString> text;
    std::optional<ActionClipboardError> expected;
};

// GoogleTest finds this overload by argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const ReadRow &row, std::ostream *out) {
    *out << row.name;
}

class ActionClipboardRead : public ::testing::TestWithParam<ReadRow> {};

// What a paste found, from a clipboard that answers before the read returns.
std::variant<QList<GestureAction>, ActionClipboardError> readNow(ActionPasteboard &pasteboard) {
    std::optional<std::variant<QList<GestureAction>, ActionClipboardError>> found;
    // The callback writes to a local by reference, so the pasteboard has to answer before this
    // function returns.
    readActionsFromPasteboard(pasteboard, [&](auto result) { found = std::move(result); });
    EXPECT_TRUE(found) << "answered at once";
    // A failed EXPECT does not leave the function, so a fallback value is needed when no answer
    // came.
    return found.value_or(ActionClipboardError::empty);
}

} // namespace

TEST(ActionClipboardTest, ACopyOffersBothRepresentationsAndEitherPastesTheSameActions) {
    InMemoryActionPasteboard pasteboard;
    copyActionsToPasteboard(sample, pasteboard);
    ASSERT_TRUE(pasteboard.data(AppConfiguration::Import::sorvelActionsUTTypeIdentifier));
    ASSERT_TRUE(pasteboard.text);
    EXPECT_EQ(pasteboard.text->toUtf8(), *pasteboard.data(actionClipboardType()));
    EXPECT_FALSE(pasteboard.text->contains(QLatin1Char('\n')));
    EXPECT_EQ(std::get<QList<GestureAction>>(readNow(pasteboard)), sample);

    // With the typed items gone, only the text is left to paste from.
    pasteboard.items.clear();
    EXPECT_EQ(std::get<QList<GestureAction>>(readNow(pasteboard)), sample);
    // Neither representation is taken in past the payload's bound.
    EXPECT_EQ(pasteboard.boundedReads,
              (QList<qint64>{ActionClipboardPayload::maximumSize, ActionClipboardPayload::maximumSize}));
}

TEST(ActionClipboardTest, CopyingNothingLeavesThePasteboardAlone) {
    InMemoryActionPasteboard pasteboard;
    pasteboard.text = QStringLiteral("keep me");
    copyActionsToPasteboard({}, pasteboard);
    // No clear at all shows that an empty copy stops before it touches the pasteboard, so the
    // user's earlier content survives.
    EXPECT_EQ(pasteboard.clears, 0);
    EXPECT_EQ(pasteboard.text, QStringLiteral("keep me"));
}

TEST_P(ActionClipboardRead, ReportsWhyNothingCanBePasted) {
    const auto &row = GetParam();
    InMemoryActionPasteboard pasteboard;
    // Inserted only when set, because an item with empty data is not the same case as a missing
    // item.
    if (row.ownType) {
        pasteboard.items.insert(actionClipboardType(), *row.ownType);
    }
    pasteboard.text = row.text;
    const auto result = readNow(pasteboard);
    if (row.expected) {
        ASSERT_TRUE(std::holds_alternative<ActionClipboardError>(result));
        EXPECT_EQ(std::get<ActionClipboardError>(result), *row.expected);
    } else {
        EXPECT_TRUE(std::holds_alternative<QList<GestureAction>>(result));
    }
}

// The version is judged before the list: no actions under version 1 is empty, but under version 2
// it is unsupported. A version given as the string "1" is invalid and is not converted. Own-type
// data that does not decode ends the paste, even with valid text beside it. The oversized rows are
// one unit past maximumSize. Unknown keys such as "from" are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionClipboardRead,
    ::testing::Values(
        ReadRow{"empty pasteboard", std::nullopt, std::nullopt, ActionClipboardError::empty},
        ReadRow{"text that is not JSON", std::nullopt, QStringLiteral("hello"), ActionClipboardError::invalid},
        ReadRow{"version 1 without actions", std::nullopt, QStringLiteral(R"({"version":1,"actions":[]})"),
                ActionClipboardError::empty},
        ReadRow{"version 2 without actions", std::nullopt, QStringLiteral(R"({"version":2,"actions":[]})"),
                ActionClipboardError::unsupported},
        ReadRow{"version as a string", std::nullopt, QStringLiteral(R"({"version":"1","actions":[]})"),
                ActionClipboardError::invalid},
        ReadRow{"missing actions", std::nullopt, QStringLiteral(R"({"version":1})"), ActionClipboardError::invalid},
        ReadRow{"an action that does not decode", std::nullopt,
                QStringLiteral(R"({"version":1,"actions":[{"core":{"_0":{"type":"teleport"}}}]})"),
                ActionClipboardError::invalid},
        ReadRow{"a JSON array", std::nullopt, QStringLiteral("[1,2]"), ActionClipboardError::invalid},
        ReadRow{"own type that does not decode wins over valid text", QByteArrayLiteral("{broken"),
                QStringLiteral(R"({"version":1,"actions":[{"custom":{"_0":"x"}}]})"), ActionClipboardError::invalid},
        ReadRow{"oversized data", QByteArray(ActionClipboardPayload::maximumSize + 1, ' '), std::nullopt,
                ActionClipboardError::invalid},
        ReadRow{"oversized text", std::nullopt, QString(ActionClipboardPayload::maximumSize + 1, u' '),
                ActionClipboardError::invalid},
        ReadRow{"text with extra keys", std::nullopt,
                QStringLiteral(R"({"actions":[{"custom":{"_0":"x"}}],"version":1,"from":"elsewhere"})"),
                std::nullopt}));

TEST(ActionClipboardTest, AlertsAreNewEachTimeAndCarryTheErrorsMessage) {
    // This lookup answers with the key itself, so the expected texts below are keys.
    KeyStringLookup strings;
    const auto first = ActionClipboardAlertMessage::forError(ActionClipboardError::unsupported, strings);
    const auto second = ActionClipboardAlertMessage::forError(ActionClipboardError::unsupported, strings);
    // The same error gives a new id each time, so a repeated alert can be told from the one
    // before.
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.title, QStringLiteral("gestures.actions.clipboard.error.title"));
    EXPECT_EQ(first.message, QStringLiteral("gestures.actions.clipboard.error.unsupported"));
}

TEST(ActionClipboardTest, TheDesktopClipboardCarriesBothRepresentationsToAnotherReader) {
    SystemActionPasteboard writer;
    copyActionsToPasteboard(sample, writer);
    // A second object, so the content has to come from the clipboard and not from anything the
    // writer keeps.
    SystemActionPasteboard reader;
    ASSERT_TRUE(reader.data(actionClipboardType()));
    ASSERT_TRUE(reader.string());
    EXPECT_EQ(reader.string()->toUtf8(), *reader.data(actionClipboardType()));
    EXPECT_EQ(std::get<QList<GestureAction>>(readNow(reader)), sample);
}
