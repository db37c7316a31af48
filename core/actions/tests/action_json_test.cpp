/*
 * Checks that actions, window requests and windowing executions survive the way to JSON and back,
 * and that malformed input fails with the expected error kind and coding path. Most reads go
 * through a helper that parses and decodes one action; a second helper turns the thrown error into
 * its kind, so a failure can be compared in one line. A parameterized suite walks the kinds by
 * index, which ties the sample actions to the order of the kind list. Further tests cover equality
 * together with hashing, the single-case form of an execution, and the versioned envelope with its
 * migrations.
 */
#include "ordane/action.h"
#include "ordane/action_codec.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace ordane;
using tavlo::JsonDecodingError;

// One action of every kind, with payloads that exercise the request forms.
QList<Action> everyAction() {
    // Built by walking allActionKinds(), so entry i has the kind at index i. The suite below uses
    // one index for both lists and depends on this.
    QList<Action> actions;
    for (auto kind : allActionKinds()) {
        switch (kind) {
        case ActionKind::keyboardShortcut:
            actions.append(Action::keyboardShortcut(QStringLiteral("⌃ + ⇧ + ⇥")));
            break;
        case ActionKind::openURL:
            actions.append(Action::openURL(QStringLiteral("https://example.org/a?b=c")));
            break;
        case ActionKind::launchApplication:
            actions.append(Action::launchApplication(QStringLiteral("org.gnome.Nautilus")));
            break;
        case ActionKind::runShortcut:
            // An empty text is still a payload: it has to be written as a "value" and read back,
            // unlike a kind that carries none.
            actions.append(Action::runShortcut(QString()));
            break;
        case ActionKind::openFolder:
            actions.append(Action::openFolder(QStringLiteral("~/Documents")));
            break;
        case ActionKind::windowPlacement:
            // The negative coordinate and the fractional negative inset show that signs and
            // fractions survive, not just whole positive numbers.
            actions.append(Action::windowPlacement({tavlo::WindowPlacement::grid(3, 2, 1, 0, 2, 1),
                                                    tavlo::WindowScreenRef::point({10, -20}),
                                                    tavlo::WindowScreenBounds::full, -4.5}));
            break;
        case ActionKind::windowMove:
            actions.append(Action::windowMove({tavlo::WindowScreenCycle::previous, false}));
            break;
        default:
            // A new kind with a payload would land here too and be tested only with what the kind
            // alone gives it, so it needs a case of its own.
            actions.append(Action(kind));
        }
    }
    return actions;
}

Action read(const QByteArray &json) {
    return tavlo::fromJson<Action>(tavlo::json::parse(json));
}

// Returns the kind of the error thrown while reading. When nothing is thrown it still has to
// return something, and that dataCorrupted could satisfy the caller's comparison; the failure
// recorded before it is what fails the test. Exceptions of other types pass through to the test
// framework.
JsonDecodingError::Kind failureOf(const QByteArray &json) {
    try {
        read(json);
    } catch (const JsonDecodingError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "read without error: " << json.constData();
    return JsonDecodingError::Kind::dataCorrupted;
}

// The parameter is an index into the lists, not an ActionKind.
class EveryAction : public ::testing::TestWithParam<int> {};

TEST_P(EveryAction, survivesWritingAndReading) {
    const Action action = everyAction().at(GetParam());
    // Confirms the index pairing first, as otherwise the checks below could run on another kind
    // than the parameter stands for.
    EXPECT_EQ(rawValue(action.kind()), rawValue(allActionKinds().at(GetParam())));
    // toJson() without an argument writes the indented layout, while the codec check below uses
    // the compact one, so both layouts are read.
    const QByteArray bytes = QJsonDocument(action.toJson()).toJson();
    const Action back = read(bytes);
    EXPECT_EQ(back, action) << bytes.constData();
    // Equal actions must hash alike, or a QHash or QSet keyed by actions could miss one that was
    // read back.
    EXPECT_EQ(qHash(back), qHash(action));
    EXPECT_EQ(ActionCodec::decode(ActionCodec::encode(action, ActionSchemaVersion::v1, QJsonDocument::Compact), {}),
              action);
    // Kinds without payload write no "value", not even null.
    EXPECT_EQ(action.toJson().contains(QStringLiteral("value")), isTextKind(action.kind()) ||
                                                                     action.kind() == ActionKind::windowPlacement ||
                                                                     action.kind() == ActionKind::windowMove);
}

// Range leaves out its end, so the indexes run from 0 to actionKindCount - 1, which has to match
// the length of the lists.
INSTANTIATE_TEST_SUITE_P(AllKinds, EveryAction, ::testing::Range(0, actionKindCount));

TEST(ActionKind, listsTheKindsInDeclarationOrderWithExactRawTexts) {
    // The count, the entry at index 24 and the two ends pin the order. A kind inserted before
    // missionControlAppExpose, for example, moves it to 25 and fails here.
    ASSERT_EQ(allActionKinds().size(), 42);
    EXPECT_EQ(rawValue(allActionKinds().first()), QStringLiteral("copy"));
    EXPECT_EQ(rawValue(allActionKinds().at(24)), QStringLiteral("missionControlAppExpose"));
    EXPECT_EQ(rawValue(allActionKinds().last()), QStringLiteral("windowMove"));
    EXPECT_EQ(actionKindFromRaw(QStringLiteral("keyboardShortcut")), ActionKind::keyboardShortcut);
    // Raw texts match by exact case; a near match gives an empty result instead of a kind.
    EXPECT_FALSE(actionKindFromRaw(QStringLiteral("KeyboardShortcut")));
}

TEST(ActionJson, payloadlessKindsIgnoreAnyValue) {
    EXPECT_EQ(read(R"({"type": "copy", "value": "anything", "extra": 1})"), Action::copy());
    EXPECT_EQ(read(R"({"type": "copy", "value": null})"), Action::copy());
    // QString() is null while the JSON text is merely empty, yet the two have to count as the same
    // payload.
    EXPECT_EQ(read(R"({"type": "openURL", "value": ""})"), Action::openURL(QString()));
}

TEST(ActionJson, rejectsMalformedObjects) {
    // The error kinds separate the causes: an absent key is keyNotFound, an explicit null is
    // valueNotFound, a wrong JSON type is typeMismatch, and a text that names no kind is
    // dataCorrupted.
    EXPECT_EQ(failureOf(R"({"value": "x"})"), JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(failureOf(R"({"type": 3})"), JsonDecodingError::Kind::typeMismatch);
    EXPECT_EQ(failureOf(R"({"type": "OpenURL", "value": "x"})"), JsonDecodingError::Kind::dataCorrupted);
    EXPECT_EQ(failureOf(R"({"type": "openURL"})"), JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(failureOf(R"({"type": "openURL", "value": null})"), JsonDecodingError::Kind::valueNotFound);
    EXPECT_EQ(failureOf(R"({"type": "openURL", "value": 4})"), JsonDecodingError::Kind::typeMismatch);
    EXPECT_EQ(failureOf(R"({"type": "windowMove", "value": "next"})"), JsonDecodingError::Kind::typeMismatch);
    // The nested request follows the same rules: keepRelativePosition has no default when it is
    // absent, and the number 1 is not taken for true.
    EXPECT_EQ(failureOf(R"({"type": "windowMove", "value": {"direction": {"next": {}}}})"),
              JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(failureOf(R"({"type": "windowMove", "value": {"direction": {"next": {}}, "keepRelativePosition": 1}})"),
              JsonDecodingError::Kind::typeMismatch);
}

TEST(ActionJson, placementRequestNeedsEveryKeyInOrder) {
    const QByteArray withoutInset =
        R"({"type": "windowPlacement", "value": {"placement": {"maximize": {}}, "screen": {"main": {}},
            "bounds": {"full": {}}}})";
    try {
        read(withoutInset);
        FAIL();
    } catch (const JsonDecodingError &error) {
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::keyNotFound);
        // The path ends in the missing key itself, not in the object that should have held it.
        EXPECT_EQ(error.codingPath().last(), QStringLiteral("inset"));
    }
    // An inset of 0 has to be spelled out to be accepted, as it is not what a missing key means.
    // The JSON integer reads as the double 0.0.
    const Action zero = read(R"({"type": "windowPlacement", "value": {"placement": {"maximize": {}},
        "screen": {"main": {}}, "bounds": {"full": {}}, "inset": 0}})");
    EXPECT_EQ(zero.placementRequest()->inset, 0.0);
}

TEST(ActionEquality, distinguishesKindsAndPayloads) {
    EXPECT_NE(Action::openURL(QStringLiteral("x")), Action::launchApplication(QStringLiteral("x")));
    // Different values may share a hash in general. Here the texts are equal, so a hash that left
    // out the kind would collide.
    EXPECT_NE(qHash(Action::openURL(QStringLiteral("x"))), qHash(Action::launchApplication(QStringLiteral("x"))));
    EXPECT_NE(Action::windowMove({tavlo::WindowScreenCycle::next, true}),
              Action::windowMove({tavlo::WindowScreenCycle::next, false}));
    // Placement requests compare by what they ask for, whether the actions share one or not.
    const WindowPlacementRequest maximized{tavlo::WindowPlacement::maximize(), tavlo::WindowScreenRef::main(),
                                           tavlo::WindowScreenBounds::full, 0.0};
    auto inset = maximized;
    // One changed field, 8 against 0.0, is enough to make the requests differ.
    inset.inset = 8;
    const auto placement = Action::windowPlacement(maximized);
    const auto copied = placement;
    EXPECT_EQ(copied, placement);
    EXPECT_EQ(Action::windowPlacement(maximized), placement);
    EXPECT_NE(Action::windowPlacement(inset), placement);
    EXPECT_NE(Action::windowPlacement(inset), Action::windowMove({tavlo::WindowScreenCycle::next, true}));
    // Has to hold before the next line dereferences the pointer.
    ASSERT_NE(placement.placementRequest(), nullptr);
    EXPECT_EQ(*placement.placementRequest(), maximized);
    // Canonically equivalent texts are the same text.
    const auto composed = Action::openFolder(QStringLiteral("~/caf\u00e9"));
    // The first text holds the accented letter as one code point, this one as a plain e followed
    // by the combining accent, so they are 6 and 7 units long. A plain QString comparison would
    // call them different; equality and hash both have to see through that.
    const auto decomposed = Action::openFolder(QStringLiteral("~/cafe\u0301"));
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
}

TEST(WindowRequests, zeroAndNegativeZeroInsetsAreEqualAndHashAlike) {
    const WindowPlacementRequest zero{tavlo::WindowPlacement::maximize(), tavlo::WindowScreenRef::main(),
                                      tavlo::WindowScreenBounds::full, 0.0};
    auto negative = zero;
    // The two zeros compare equal as doubles but differ in their sign bit, so a hash over the raw
    // bits would give equal requests different hashes.
    negative.inset = -0.0;
    EXPECT_EQ(zero, negative);
    EXPECT_EQ(qHash(zero), qHash(negative));
}

TEST(WindowingExecution, readsExactlyOneCase) {
    const auto place = WindowingExecution::placeFocusedWindow({tavlo::WindowPlacement::centered(0.5, 0.5),
                                                               tavlo::WindowScreenRef::focused(),
                                                               tavlo::WindowScreenBounds::visible, 8});
    EXPECT_EQ(tavlo::fromJson<WindowingExecution>(toJson(place)), place);

    const auto parse = [](const char *text) {
        return tavlo::fromJson<WindowingExecution>(tavlo::json::parse(QByteArray(text)));
    };
    // The key names the case and "_0" holds its payload. "other" names no case and is not counted,
    // or the object would fail for having two keys.
    const auto move = parse(R"({"moveFocusedWindow": {"_0": {"direction": {"previous": {}},
        "keepRelativePosition": true}}, "other": 1})");
    EXPECT_EQ(move, WindowingExecution::moveFocusedWindow({tavlo::WindowScreenCycle::previous, true}));

    // No case and two cases fail alike. The payloads in the second text are incomplete too, so the
    // expected message shows that the number of cases is what gets reported.
    for (const char *bad : {"{}", R"({"placeFocusedWindow": {"_0": {}}, "moveFocusedWindow": {"_0": {}}})"}) {
        try {
            parse(bad);
            ADD_FAILURE() << bad;
        } catch (const JsonDecodingError &error) {
            EXPECT_EQ(error.description(), QStringLiteral("Invalid number of keys found, expected one."));
        }
    }
    try {
        // One case is present, so the count passes and the error is about the missing payload key.
        parse(R"({"moveFocusedWindow": {}})");
        ADD_FAILURE();
    } catch (const JsonDecodingError &error) {
        EXPECT_EQ(error.kind(), JsonDecodingError::Kind::keyNotFound);
        EXPECT_EQ(error.codingPath().last(), QStringLiteral("_0"));
    }
}

TEST(ActionCodec, writesTheVersionedEnvelope) {
    const QByteArray bytes = ActionCodec::encode(Action::openURL(QStringLiteral("https://a")), ActionSchemaVersion::v1,
                                                 QJsonDocument::Compact);
    // Compares exact bytes, so key order and spacing count. QJsonObject keeps its keys sorted,
    // which puts "action" before "version" although the version decides how the action is read.
    EXPECT_EQ(bytes, QByteArray(R"({"action":{"type":"openURL","value":"https://a"},"version":1})"));
}

TEST(ActionCodec, runsOnlyTheMigrationOfTheStoredVersion) {
    // The migration turns copy into paste and counts its calls: the result shows that its return
    // value is used, the counter that it ran once. It holds the counter by reference, so it must
    // not outlive this test.
    int calls = 0;
    const ActionCodec::Migrations migrations{{ActionSchemaVersion::v1, [&](const Action &) {
                                                  ++calls;
                                                  return Action::paste();
                                              }}};
    EXPECT_EQ(ActionCodec::decode(R"({"version": 1, "action": {"type": "copy"}, "note": "x"})", migrations),
              Action::paste());
    EXPECT_EQ(calls, 1);
}

TEST(ActionCodec, rejectsUnknownVersionsAndIncompleteEnvelopes) {
    // The counterpart of failureOf for envelopes. Its value for a decode without error,
    // valueNotFound, is expected by none of the checks below, so the comparison fails as well.
    const auto kindOf = [](const QByteArray &bytes) {
        try {
            ActionCodec::decode(bytes, {});
        } catch (const JsonDecodingError &error) {
            return error.kind();
        }
        ADD_FAILURE() << bytes.constData();
        return JsonDecodingError::Kind::valueNotFound;
    };
    // The number 2 has the right type but is no known version, while "1" has the wrong type even
    // though the number in it is known.
    EXPECT_EQ(kindOf(R"({"version": 2, "action": {"type": "copy"}})"), JsonDecodingError::Kind::dataCorrupted);
    EXPECT_EQ(kindOf(R"({"version": "1", "action": {"type": "copy"}})"), JsonDecodingError::Kind::typeMismatch);
    EXPECT_EQ(kindOf(R"({"action": {"type": "copy"}})"), JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(kindOf(R"({"version": 1})"), JsonDecodingError::Kind::keyNotFound);
    // Bytes that are not JSON give the same exception type as a bad envelope, so one catch covers
    // both.
    EXPECT_EQ(kindOf("not json"), JsonDecodingError::Kind::dataCorrupted);
}

} // namespace
