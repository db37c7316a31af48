/*
 * Builds the display components, lays them out without putting a window on screen, and checks
 * their child widgets, spacing and colours against exact numbers. Geometry is read after layOut
 * has resized and shown the widget, since a layout places its children only then. Colour tests go
 * on to paint the laid-out widget into an image and sample single pixels away from text and, where
 * the fill is meant, away from the edge. The screenshot test compares nothing: it composes a page
 * in componentsPage and saves pictures for people to look at.
 */
#include "sorvel/ui/app_appearance.h"
#include "sorvel/ui/badge_label.h"
#include "sorvel/ui/card_surface.h"
#include "sorvel/ui/empty_state_card.h"
#include "sorvel/ui/section_header.h"
#include "sorvel/ui/settings_info_row.h"
#include "sorvel/ui/symbol_icons.h"
#include "sorvel/ui/symbol_image.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace sorvel::ui {
namespace {

// Lays a widget out at a given width as a window would, without showing anything on screen.
void layOut(QWidget &widget, int width) {
    // heightForWidth is -1 for a widget whose height does not depend on its width, so the size
    // hint's height stands in. A widget with wrapping text gets the height that its text needs at
    // this width instead.
    widget.resize(width, widget.heightForWidth(width) > 0 ? widget.heightForWidth(width) : widget.sizeHint().height());
    // Has to be set before show(): the widget then counts as shown and its layout runs, but no
    // window appears.
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    // Delivers the layout requests still queued, so that the geometry read by the caller is final.
    QApplication::processEvents();
}

// Renders only what the widget paints, on a transparent image.
QImage render(QWidget &widget) {
    // One image pixel per widget unit, so a pixel position in a test is also a position in the
    // widget.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Leaving out DrawWindowBackground keeps the palette's window colour from being filled in
    // first, so a pixel nobody painted stays transparent.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Unlike render, grab() takes the widget together with its background, as it would look on screen.
// The folder is a string literal supplied by the build as a macro, and mkpath also succeeds when
// it exists already.
void saveScreenshot(QWidget &widget, const QString &name) {
    const QString folder = QStringLiteral(SORVEL_TEST_ARTIFACTS_DIR);
    QDir().mkpath(folder);
    widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// The label has no parent yet, so the widget it is placed in has to take it over.
QLabel *label(const QString &text) {
    return new QLabel(text);
}

TEST(EmptyStateCard, WithoutActionsShowsTheSymbolTitleAndMessageOnly) {
    EmptyStateCard card(QStringLiteral("No gestures"), QStringLiteral("Draw one to begin."),
                        QStringLiteral("scribble.variable"));
    // No button was passed, so the pointer stays null, and the count of two makes sure that no
    // empty slot is left in the card's layout.
    EXPECT_EQ(card.actions(), nullptr);
    EXPECT_EQ(card.card()->layout()->count(), 2);
    EXPECT_EQ(card.titleLabel()->text(), u"No gestures");
    EXPECT_EQ(card.messageLabel()->text(), u"Draw one to begin.");
    EXPECT_EQ(card.symbol()->symbolName(), u"scribble.variable");
    EXPECT_EQ(card.symbol()->pixelSize(), 48);
    // The title doubles as the name that assistive technology reads for the whole card.
    EXPECT_EQ(card.accessibleName(), u"No gestures");
}

TEST(EmptyStateCard, PutsItsActionsSixteenPixelsBelowTheMessage) {
    EmptyStateCard card(QStringLiteral("No apps yet"), QStringLiteral("Add an application to get started."),
                        QStringLiteral("rectangle.badge.plus"), new QPushButton(QStringLiteral("Add App")));
    layOut(card, 500);
    const QRect message = card.messageLabel()->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a message ending at
    // row 99 and a button starting at row 116 are 116 - 99 - 1 = 16 apart.
    EXPECT_EQ(card.actions()->geometry().top() - message.bottom() - 1, 16);
    EXPECT_EQ(card.symbol()->geometry().top(), 30);
}

TEST(EmptyStateCard, IsAtMost380WideAndCentredInTheWidthOffered) {
    EmptyStateCard card(QStringLiteral("No selection"), QStringLiteral("Select a gesture from the list."),
                        QStringLiteral("hand.draw"));
    layOut(card, 1000);
    const QRect column = card.card()->geometry();
    EXPECT_EQ(column.width(), 380);
    // Compares the left margin with the right one. A 380 wide card in 1000 leaves 620, so it spans
    // 310 to 689, and 1000 - 689 - 1 is 310 again. The tolerance of 1 allows for a remainder that
    // does not halve evenly.
    EXPECT_NEAR(column.left(), 1000 - column.right() - 1, 1);
}

TEST(CardSurface, DrawsItsOutlineAtTheGivenOpacity) {
    const QColor fill(200, 230, 255);
    // The left edge, halfway down, rendered over white.
    const auto edgePixel = [&](double opacity) {
        // Each call builds its own content and card, so the two opacities are measured on widgets
        // that share nothing but the fill.
        auto *content = new QWidget;
        content->setFixedHeight(80);
        CardSurface card(fill, opacity, content);
        layOut(card, 200);
        // An opaque white ground, not the transparent one of render: a half-covered edge pixel
        // then blends to a plain colour whose lightness can be compared.
        QImage image(card.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The content is 80 high and the card adds no padding, so row 40 is the middle, clear of
        // the rounded corners, and column 0 is where the outline runs.
        return image.pixelColor(0, 40);
    };
    const QColor without = edgePixel(0.0);
    const QColor with = edgePixel(1.0);
    // The fill has blue 255 against red 200, and blending it with white keeps blue ahead, so a
    // grey outline drawn at opacity 0 would show up here.
    EXPECT_GT(without.blue(), without.red()) << "only the fill's light-blue edge";
    // White can only lighten the fill, whose own lightness is (255 + 200) / 2, about 227.
    EXPECT_GE(without.lightness(), fill.lightness());
    EXPECT_LT(with.lightness(), without.lightness() - 10) << "the outline darkens the edge";
}

TEST(CardSurface, ItsDesktopColoursFollowAChangeOfPalette) {
    auto *content = new QWidget;
    content->setFixedHeight(40);
    CardSurface card(AppAppearance::Colors::controlBackground, 0.12, content);
    layOut(card, 100);
    QPalette palette = card.palette();
    palette.setColor(QPalette::Base, Qt::white);
    // The palette changes after the card was built and laid out, so the expected colours appear
    // only if the card looks its fill up again when the palette changes or when it paints.
    card.setPalette(palette);
    // The card is 100 by 40, which makes (50, 20) its centre, far from the outline. An exact match
    // on a transparent image also means that the fill is opaque.
    EXPECT_EQ(render(card).pixelColor(50, 20), QColor(Qt::white));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    card.setPalette(palette);
    EXPECT_EQ(render(card).pixelColor(50, 20), QColor(0x1e, 0x1e, 0x1e));
}

TEST(CardSurface, AddsNoPaddingAroundItsContent) {
    auto *content = label(QStringLiteral("Inside"));
    CardSurface card(AppAppearance::Colors::controlBackground, 0.12, content);
    layOut(card, 300);
    // A child's geometry is relative to its parent, so it equals rect() only if the content starts
    // at (0, 0) and covers the card's full size.
    EXPECT_EQ(content->geometry(), card.rect());
}

TEST(SectionHeader, WithoutSubtitleShowsTheTitleAcrossTheOfferedWidth) {
    SectionHeader header(QStringLiteral("Recognition"));
    EXPECT_EQ(header.subtitleLabel(), nullptr);
    layOut(header, 600);
    EXPECT_EQ(header.width(), 600);
    EXPECT_EQ(header.titleLabel()->x(), 0);
    EXPECT_EQ(header.titleLabel()->font().weight(), QFont::DemiBold);

    SectionHeader withSubtitle(QStringLiteral("Recognition"), QStringLiteral("How strokes are read"));
    // Stops the test on a null label, which the lines below would dereference.
    ASSERT_NE(withSubtitle.subtitleLabel(), nullptr);
    layOut(withSubtitle, 600);
    // The gap between the two labels, counted as for the card above: rows strictly between the
    // title's last and the subtitle's first.
    EXPECT_EQ(withSubtitle.subtitleLabel()->y() - withSubtitle.titleLabel()->geometry().bottom() - 1, 4);
}

TEST(SettingsInfoRow, WrapsALongSubtitleUnderTheTitleWithTheSymbolAtTheTop) {
    SettingsInfoRow row(QStringLiteral("Export"),
                        QStringLiteral("Writes every gesture and application to a file that another computer can "
                                       "import, keeping their order, patterns, actions and modifier keys."),
                        QStringLiteral("square.and.arrow.up"));
    layOut(row, 260);
    const int lineHeight = QFontMetrics(row.subtitleLabel()->font()).height();
    // Taller than two lines means that the text wrapped onto at least three at this width, and
    // that the row gave it the height for them.
    EXPECT_GT(row.subtitleLabel()->height(), 2 * lineHeight);
    EXPECT_EQ(row.symbol()->width(), 24);
    EXPECT_EQ(row.symbol()->y(), 0);
    EXPECT_GT(row.subtitleLabel()->y(), row.titleLabel()->y());
    // Free columns between symbol and title. A 24 wide symbol at x 0 ends at column 23, so the
    // title would start at 36: 36 - 23 - 1 = 12.
    EXPECT_EQ(row.titleLabel()->x() - row.symbol()->geometry().right() - 1, 12);
}

TEST(BadgeLabel, TintsItsTextAndSymbolButNotItsCapsule) {
    const QColor tint(0xd0, 0x30, 0x30);
    BadgeLabel badge(QStringLiteral("Inherited"), QStringLiteral("square.stack.3d.up"), tint);
    BadgeLabel plain(QStringLiteral("Inherited"), std::nullopt, tint);
    // Laid out at its own hint, so no spare width can shift the title away from the padding
    // measured below.
    layOut(badge, badge.sizeHint().width());
    layOut(plain, plain.sizeHint().width());

    EXPECT_EQ(badge.titleLabel()->palette().color(QPalette::WindowText), tint);
    ASSERT_NE(badge.symbol(), nullptr);
    EXPECT_EQ(badge.symbol()->color(), AppColor(tint));
    EXPECT_EQ(plain.symbol(), nullptr);
    // Without a symbol nothing comes before the title, so its x is the bare horizontal padding.
    EXPECT_EQ(plain.titleLabel()->x(), BadgeLabel::horizontalPadding);
    EXPECT_EQ(plain.height(), badge.titleLabel()->height() + 2 * BadgeLabel::verticalPadding);

    const QImage image = render(plain);
    // Half way along row 1 lies inside the top padding: above the text and away from the capsule's
    // rounded ends, so only the capsule's own colour is there.
    const QColor capsule = image.pixelColor(image.width() / 2, 1);
    // QColor::rgb() reports full opacity whatever the colour's alpha is, so this compares hue and
    // brightness only. The colour is resolved against the badge's own palette because it depends
    // on the desktop.
    EXPECT_EQ(capsule.rgb(), AppAppearance::Colors::controlBackground.resolved(plain.palette()).rgb());
}

// A page made of every component, as the settings and main windows compose them.
std::unique_ptr<QWidget> componentsPage() {
    // The caller owns the page, and the page owns everything added to its layouts, so the bare new
    // expressions below need no cleanup.
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page.get());
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *cardContent = new QWidget;
    auto *cardColumn = new QVBoxLayout(cardContent);
    cardColumn->setContentsMargins(24, 16, 24, 16);
    cardColumn->setSpacing(12);
    cardColumn->addWidget(
        new SectionHeader(QStringLiteral("Quick start"), QStringLiteral("Three steps to your first gesture")));
    cardColumn->addWidget(new SettingsInfoRow(
        QStringLiteral("Draw with the right button"),
        QStringLiteral("Hold the right mouse button and draw a stroke anywhere on the desktop; release it to run the "
                       "gesture's actions."),
        QStringLiteral("hand.draw")));
    cardColumn->addWidget(new SettingsInfoRow(QStringLiteral("Export your gestures"),
                                              QStringLiteral("Keep a copy or move them to another computer."),
                                              QStringLiteral("square.and.arrow.up")));
    column->addWidget(new CardSurface(AppAppearance::Colors::controlBackground, 1.0, cardContent));

    auto *badges = new QHBoxLayout;
    badges->setSpacing(8);
    badges->addWidget(new BadgeLabel(QStringLiteral("Inherited"), QStringLiteral("square.stack.3d.up"),
                                     AppColor::SystemRole::accent));
    badges->addWidget(new BadgeLabel(QStringLiteral("Global"), std::nullopt, QColor(0x2e, 0x8b, 0x57)));
    badges->addWidget(
        new BadgeLabel(QStringLiteral("Disabled"), QStringLiteral("slash.circle"), AppColor::SystemRole::secondary));
    for (const char16_t *name : {u"arrow.up", u"arrow.right", u"arrow.down.left", u"command", u"shift", u"plus",
                                 u"trash", u"gearshape", u"doc.on.doc"}) {
        badges->addWidget(new SymbolImage(QString::fromUtf16(name), 16, AppColor::SystemRole::secondary));
    }
    // Takes up the spare width, so badges and symbols keep their natural size at the left.
    badges->addStretch(1);
    column->addLayout(badges);

    column->addWidget(
        new EmptyStateCard(QStringLiteral("No apps yet"), QStringLiteral("Add an application to get started."),
                           QStringLiteral("rectangle.badge.plus"), new QPushButton(QStringLiteral("Add App"))));
    layOut(*page, 640);
    // The size hint is read again after layOut has shown and settled the children, and it replaces
    // the height of the first pass while the width stays 640.
    page->resize(640, page->sizeHint().height());
    return page;
}

TEST(Components, Screenshot) {
    // The temporary unique_ptr lives until the end of this full statement, so the page is still
    // there while it is grabbed.
    saveScreenshot(*componentsPage(), QStringLiteral("components"));

    EmptyStateCard empty(QStringLiteral("No selection"), QStringLiteral("Select a gesture from the list."),
                         QStringLiteral("hand.draw"));
    empty.setAutoFillBackground(true);
    layOut(empty, 600);
    saveScreenshot(empty, QStringLiteral("empty_state_card"));
    SUCCEED();
}

} // namespace
} // namespace sorvel::ui
