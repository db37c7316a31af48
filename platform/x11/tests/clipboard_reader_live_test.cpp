#include "x11support/clipboard_reader.h"

#include "testing/x11_clipboard_owner.h"

#include <gtest/gtest.h>

using namespace x11support;
using testing_support::clipboardContentOf;
using testing_support::X11ClipboardOwner;
using Outcome = ClipboardRead::Outcome;

namespace {

constexpr qint64 kibibyte = 1024;
constexpr qint64 mebibyte = 1024 * kibibyte;

ClipboardRead readUtf8(qint64 bound, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return readClipboard(QByteArrayLiteral("UTF8_STRING"), bound, {QByteArray(), limit, std::nullopt});
}

TEST(ClipboardReaderLive, ContentFarPastTheBoundIsRefusedWithoutBeingTransferred) {
    const qint64 bound = 256 * kibibyte;
    const auto huge = clipboardContentOf(8 * mebibyte);
    {
        // One plain property: its size is learnt and the property deleted unread.
        X11ClipboardOwner owner("UTF8_STRING", huge, X11ClipboardOwner::Offer::property);
        ASSERT_TRUE(owner.owns());
        const auto result = readUtf8(bound);
        EXPECT_EQ(result.outcome, Outcome::tooLarge);
        EXPECT_EQ(result.bytesFetched, 0);
    }
    {
        // An incremental transfer announcing its size: refused before the first chunk is asked for.
        X11ClipboardOwner owner("UTF8_STRING", huge, X11ClipboardOwner::Offer::incremental);
        ASSERT_TRUE(owner.owns());
        EXPECT_EQ(readUtf8(bound).outcome, Outcome::tooLarge);
        EXPECT_EQ(owner.sentBytes(), 0);
    }
    {
        // An incremental transfer understating its size: chunks are taken while counting, and no chunk is asked
        // for once the count passes the bound.
        const qint64 chunk = 64 * kibibyte;
        X11ClipboardOwner owner("UTF8_STRING", huge, X11ClipboardOwner::Offer::incremental, 1000, chunk);
        ASSERT_TRUE(owner.owns());
        const auto result = readUtf8(bound);
        EXPECT_EQ(result.outcome, Outcome::tooLarge);
        EXPECT_LE(result.bytesFetched, bound);
        EXPECT_LE(owner.sentBytes(), bound + chunk);
    }
}

TEST(ClipboardReaderLive, ContentWithinTheBoundIsReadWholeEitherWay) {
    const auto content = clipboardContentOf(300 * kibibyte + 7);
    for (const auto offer : {X11ClipboardOwner::Offer::property, X11ClipboardOwner::Offer::incremental}) {
        X11ClipboardOwner owner("UTF8_STRING", content, offer, -1, 50 * kibibyte);
        ASSERT_TRUE(owner.owns());
        const auto result = readUtf8(content.size());
        EXPECT_EQ(result.outcome, Outcome::content) << static_cast<int>(offer);
        EXPECT_EQ(result.bytes, content) << static_cast<int>(offer);
        EXPECT_EQ(result.bytesFetched, content.size());
    }
}

TEST(ClipboardReaderLive, NothingToReadWhenTheTargetIsMissingOrTheOwnerNeverAnswers) {
    {
        X11ClipboardOwner owner("application/json", QByteArrayLiteral("{}"), X11ClipboardOwner::Offer::property);
        ASSERT_TRUE(owner.owns());
        EXPECT_EQ(readUtf8(mebibyte).outcome, Outcome::absent);
        const auto json = readClipboard(QByteArrayLiteral("application/json"), mebibyte, {});
        EXPECT_EQ(json.outcome, Outcome::content);
        EXPECT_EQ(json.bytes, QByteArrayLiteral("{}"));
    }
    X11ClipboardOwner silent("UTF8_STRING", QByteArrayLiteral("never sent"), X11ClipboardOwner::Offer::never);
    ASSERT_TRUE(silent.owns());
    EXPECT_EQ(readUtf8(mebibyte, std::chrono::milliseconds(200)).outcome, Outcome::absent);
    // Reads that make up one paste share its deadline: once it has passed, a later read asks nothing.
    const auto passed = std::chrono::steady_clock::now();
    EXPECT_EQ(readClipboard(QByteArrayLiteral("UTF8_STRING"), mebibyte, {QByteArray(), std::chrono::hours(1), passed})
                  .outcome,
              Outcome::absent);
}

} // namespace
