/*
 * Tests the sidebar's badge rules as a pure function of BadgeFacts, then SidebarRow pictures, then
 * a whole Sidebar over a model from ShellTest. Badge tests build facts by hand and compare the
 * result with Text::bytes or a literal, in both languages. Row and sidebar tests use advance from
 * the fixture to finish animations before comparing pictures, highlight geometry or icon scale.
 * Sidebar tests go through mouse clicks, key presses, model setters and the defaults, then read
 * back the module, the selection and the row state.
 */
#include "shell_fixture.h"

#include "design/components/avatar.h"
#include "design/tokens/brand.h"
#include "design/motion/motion_gate.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "shell/sidebar.h"
#include "shell/sidebar_badge.h"
#include "shell/sidebar_rows.h"
#include "platform/volume.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>

#include <memory>

namespace {

// A finding that carries only a size, which is all the badge rules read.
Finding finding(qint64 bytes)
{
    Finding f;
    f.bytes = bytes;
    return f;
}

InstalledApp app(const QString& name, std::optional<QDateTime> lastUsed, bool isApple = false)
{
    InstalledApp a;
    a.name = name;
    a.lastUsed = lastUsed;
    a.isApple = isApple;
    return a;
}

class BadgeTest : public ShellTest {};

TEST_F(BadgeTest, FollowsEachRowsRule)
{
    const QDateTime now = m_now;
    BadgeFacts fresh;
    // Before any scan, with all facts at their defaults, no module shows a badge.
    for (const Module module : Module::allCases())
        EXPECT_FALSE(badge(module, fresh, now).has_value()) << module.rawValue().toStdString();

    BadgeFacts facts;
    facts.scannedOnce = true;
    facts.findings = {finding(1'000'000), finding(500'000)};
    facts.clutterDone = true;
    DuplicateSet set;
    set.files = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    set.bytesEach = 2'000'000;
    facts.duplicates = {set};
    facts.mediaExtraBytes = 3'000'000;
    facts.mapRootBytes = 7'000'000;
    // Two apps count as unused: the ones 91 and 400 days idle. The one used yesterday does not,
    // and the system app is left out though it is 200 days idle.
    facts.apps = {app(QStringLiteral("Old"), now.addDays(-91)), app(QStringLiteral("New"), now.addDays(-1)),
                  app(QStringLiteral("System"), now.addDays(-200), true),
                  app(QStringLiteral("Older"), now.addDays(-400))};
    facts.hasBatches = true;
    facts.quarantined = 0;

    // 1,000,000 + 500,000 bytes of findings.
    EXPECT_EQ(badge(Module::Cleanup, facts, now), Text::bytes(1'500'000));
    // Three copies of 2,000,000 bytes each, of which two are extra: 2 × 2,000,000 = 4,000,000.
    EXPECT_EQ(badge(Module::Clutter, facts, now), Text::bytes(4'000'000));
    EXPECT_EQ(badge(Module::Media, facts, now), Text::bytes(3'000'000));
    EXPECT_EQ(badge(Module::Lens, facts, now), Text::bytes(7'000'000));
    EXPECT_EQ(badge(Module::Apps, facts, now), QStringLiteral("2 unused"));
    // Batches holding nothing measurable still show "0 KB".
    EXPECT_EQ(badge(Module::Quarantine, facts, now), QStringLiteral("0 KB"));
    for (const Module module : {Module::OneTap, Module::Speed, Module::Security, Module::Cloud, Module::Activity,
                                Module::Settings})
        EXPECT_FALSE(badge(module, facts, now).has_value());

    setLanguage("es");
    EXPECT_EQ(badge(Module::Apps, facts, now), QStringLiteral("2 sin usar"));
}

// A row standing still copies its picture; every change it shows paints it
// anew, so it always looks as a row made fresh in the same state would.
TEST_F(BadgeTest, ARowsRestingPictureFollowsEveryChangeItShows)
{
    // Renders at pixel ratio 2, so the comparison sees the same detail a high-density screen
    // would.
    const auto picture = [](SidebarRow& row) {
        QImage image(row.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        row.render(&image);
        return image;
    };
    // Builds a row straight into the given state, then lets its animations finish so the picture
    // is the resting one.
    const auto made = [&](const std::optional<QString>& badge, bool selected) {
        auto row = std::make_unique<SidebarRow>(Module::Quarantine);
        row->resize(236, SidebarRow::heightFor(false));
        row->setBadge(badge);
        row->setSelected(selected);
        advance(2000);
        return row;
    };
    const auto fresh = [&](const std::optional<QString>& badge, bool selected) {
        return picture(*made(badge, selected));
    };
    const std::unique_ptr<SidebarRow> row = made(std::nullopt, false);
    const QImage plain = picture(*row);
    // Two renders of a row at rest must be identical.
    EXPECT_EQ(picture(*row), plain);
    row->setBadge(QStringLiteral("3"));
    advance(2000);
    EXPECT_NE(picture(*row), plain);
    EXPECT_EQ(picture(*row), fresh(QStringLiteral("3"), false));
    row->setBadge(QStringLiteral("12"));
    advance(2000);
    EXPECT_EQ(picture(*row), fresh(QStringLiteral("12"), false));
    row->setSelected(true);
    advance(2000);
    EXPECT_EQ(picture(*row), fresh(QStringLiteral("12"), true));
    setLanguage("es");
    // A language change, with no time allowed to pass, must already repaint the row.
    EXPECT_EQ(picture(*row), fresh(QStringLiteral("12"), true));
    Theme::forceDark(true);
    // The same holds for a theme change.
    EXPECT_EQ(picture(*row), fresh(QStringLiteral("12"), true));
    Theme::forceDark(false);
    row->setBadge(std::nullopt);
    advance(2000);
    EXPECT_EQ(picture(*row), fresh(std::nullopt, true));
}

TEST_F(BadgeTest, LookAlikesWithoutDuplicatesBadgeOnlyMedia)
{
    BadgeFacts facts;
    facts.clutterDone = true;
    facts.mediaExtraBytes = 42'000;
    // Look-alike media without any duplicate set badge only Media, not Clutter.
    EXPECT_FALSE(badge(Module::Clutter, facts, m_now).has_value());
    EXPECT_TRUE(badge(Module::Media, facts, m_now).has_value());
    // Before the scan finishes, neither.
    facts.clutterDone = false;
    EXPECT_FALSE(badge(Module::Media, facts, m_now).has_value());
}

class SidebarTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_model = makeModel();
        // The sidebar lays out and samples as if shown, without appearing on screen.
        m_window.setAttribute(Qt::WA_DontShowOnScreen);
        m_sidebar = new Sidebar(*m_model, &m_window);
        m_window.resize(Sidebar::kWidth, 900);
        m_sidebar->resize(Sidebar::kWidth, 900);
        m_window.show();
        // Lets the show and resize events reach the sidebar before the tests read its state.
        QCoreApplication::processEvents();
    }

    std::unique_ptr<AppModel> m_model;
    QWidget m_window;
    Sidebar* m_sidebar = nullptr;
};

TEST_F(SidebarTest, HasElevenRowsAndSelectingOnlySetsTheModule)
{
    int rows = 0;
    for (const Module module : Module::worlds())
        rows += m_sidebar->row(module) != nullptr;
    // Eleven module rows; Settings has none and is reached only through the profile row.
    EXPECT_EQ(rows, 11);
    EXPECT_EQ(m_sidebar->row(Module::Settings), nullptr);
    QTest::mouseClick(m_sidebar->row(Module::Speed), Qt::LeftButton);
    EXPECT_EQ(m_model->module(), Module::Speed);
    EXPECT_TRUE(m_sidebar->row(Module::Speed)->selected());
    QTest::mouseClick(m_sidebar->profileRow(), Qt::LeftButton);
    EXPECT_EQ(m_model->module(), Module::Settings);
    EXPECT_TRUE(m_sidebar->profileRow()->selected());
    EXPECT_FALSE(m_sidebar->row(Module::Speed)->selected());
    // Clicking the disk gauge opens Lens.
    QTest::mouseClick(m_sidebar->disk(), Qt::LeftButton);
    EXPECT_EQ(m_model->module(), Module::Lens);
    // No control offers a permission Linux does not have, nor names another
    // system's products.
    static const QRegularExpression foreign(
        QStringLiteral("Full Disk Access|acceso total al disco|iPhone|\\bMail\\b|Finder|iCloud"));
    // Checks the tooltip, accessible name and, for buttons, the label of every widget in the
    // sidebar.
    for (const QWidget* widget : m_sidebar->findChildren<QWidget*>()) {
        for (const QString& text : {widget->toolTip(), widget->accessibleName(),
                                    qobject_cast<const QAbstractButton*>(widget)
                                        ? qobject_cast<const QAbstractButton*>(widget)->text()
                                        : QString()})
            EXPECT_FALSE(text.contains(foreign)) << text.toStdString();
    }
}

TEST_F(SidebarTest, TheHighlightFollowsTheModuleFromElsewhere)
{
    m_model->setModule(Module::Cloud);
    advance(2000);
    const QRectF cloud(QRect(m_sidebar->row(Module::Cloud)->mapTo(m_sidebar, QPoint()),
                             m_sidebar->row(Module::Cloud)->size()));
    // After the animations finish, the highlight lies exactly on the Cloud row, in the sidebar's
    // coordinates.
    EXPECT_EQ(m_sidebar->highlightRect(), cloud);
}

TEST_F(SidebarTest, KeysMoveFocusAndReturnSelects)
{
    SidebarRow* first = m_sidebar->row(Module::OneTap);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Down);
    EXPECT_EQ(m_window.focusWidget(), m_sidebar->row(Module::Cleanup));
    QTest::keyClick(m_sidebar->row(Module::Cleanup), Qt::Key_Return);
    EXPECT_EQ(m_model->module(), Module::Cleanup);
    // Up from Cleanup moves focus back to the first row, where Space selects it just as Return
    // does.
    QTest::keyClick(m_sidebar->row(Module::Cleanup), Qt::Key_Up);
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_EQ(m_model->module(), Module::OneTap);
}

TEST_F(SidebarTest, TheVariantFollowsTheHeightNeverTheWidth)
{
    EXPECT_FALSE(m_sidebar->tight());
    // The same width at 640 high turns tight; at 900 it was not.
    m_sidebar->resize(Sidebar::kWidth, 640);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_sidebar->tight());
    // Still tight however wide (the column's width is fixed; asking changes nothing).
    m_window.resize(3000, 640);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_sidebar->tight());
    m_sidebar->resize(Sidebar::kWidth, 900);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_sidebar->tight());
    // Very short: the tight rows scroll, the quarantine row may be out of sight.
    m_sidebar->resize(Sidebar::kWidth, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_sidebar->tight());
}

TEST_F(SidebarTest, OnlyTheQuarantineRowGlowsAndPopsPerLanding)
{
    QHash<int, int> pops;
    // Pop counts are recorded before any landing, because they are compared as differences below.
    for (const Module module : Module::worlds())
        pops.insert(module.position(), m_sidebar->row(module)->pops());
    m_model->setArrivals(m_model->arrivals() + 1);
    m_model->setArrivals(m_model->arrivals() + 1);
    for (const Module module : Module::worlds()) {
        SidebarRow* row = m_sidebar->row(module);
        // Two landings: the Quarantine row glows and pops twice, and every other row does neither.
        const int expected = module == Module::Quarantine ? 2 : 0;
        EXPECT_EQ(row->glows(), expected) << module.rawValue().toStdString();
        EXPECT_EQ(row->pops() - pops.value(module.position()), expected) << module.rawValue().toStdString();
    }
}

TEST_F(SidebarTest, TheIconGrowsUnderThePointerUnlessSelected)
{
    SidebarRow* row = m_sidebar->row(Module::Media);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row, &enter);
    advance(2000);
    // The pointer enlarges the icon to 1.06; once the row becomes selected it goes back to 1.0
    // even with the pointer still over it.
    EXPECT_NEAR(row->iconScale(), 1.06, 1e-9);
    m_model->setModule(Module::Media);
    advance(2000);
    EXPECT_NEAR(row->iconScale(), 1.0, 1e-9);
}

TEST_F(SidebarTest, TheProfileRowShowsTheFirstNameOrYourProfile)
{
    ProfileRow* profile = m_sidebar->profileRow();
    EXPECT_EQ(profile->displayName(), QStringLiteral("Your profile"));
    EXPECT_EQ(profile->toolTip(), QStringLiteral("Profile & settings (Ctrl+,)"));
    m_defaults->set(Prefs::Key::profileName, QStringLiteral("  <b>Ana</b> & co  "));
    m_sidebar->refreshProfile();
    // The name is trimmed and only its first word is shown, markup included as plain text.
    EXPECT_EQ(profile->displayName(), QStringLiteral("<b>Ana</b>"));
    setLanguage("es");
    m_defaults->set(Prefs::Key::profileName, QStringLiteral("   "));
    m_sidebar->refreshProfile();
    // A name of spaces only falls back to the default in the current language.
    EXPECT_EQ(profile->displayName(), QStringLiteral("Tu perfil"));
}

TEST_F(SidebarTest, AnyStoredColourDrawsAnAvatar)
{
    const QList<GradientPair>& palette = Prefs::avatarColors();
    // An index below the palette gives its first colour pair, and one past its end gives the last
    // pair.
    for (const auto& [stored, expected] : {std::pair{-3, 0}, std::pair{99, int(palette.size()) - 1}}) {
        m_defaults->set(Prefs::Key::profileColor, stored);
        m_sidebar->refreshProfile();
        auto* avatar = m_sidebar->profileRow()->findChild<Avatar*>();
        ASSERT_NE(avatar, nullptr);
        const GradientPair pair = palette.at(expected);
        EXPECT_EQ(avatar->colors(), (QList<QColor>{Brand::toColor(pair[0]), Brand::toColor(pair[1])})) << stored;
    }
}

TEST_F(SidebarTest, TheDiskGaugeReadsWhenShownAndSamplesOnlyWhileShown)
{
    DiskMini* disk = m_sidebar->disk();
    // The gauge samples while shown, and its used fraction always lies between 0 and 1.
    EXPECT_TRUE(disk->sampling());
    EXPECT_GE(disk->usedFraction(), 0.0);
    EXPECT_LE(disk->usedFraction(), 1.0);
    EXPECT_EQ(disk->toolTip(), QStringLiteral("See your disk's map"));
    m_window.hide();
    EXPECT_FALSE(disk->sampling());
}

TEST_F(SidebarTest, TheDiskGaugeShowsTheModelsReadingAndAsksForANewOne)
{
    qint64 free = 38;
    // The replaced reader captures free by reference, so a later change is seen on the next
    // reading.
    const Volume::ScopedSpace space([&free](const QString&) { return Volume::Space{500, free}; });
    DiskMini* disk = m_sidebar->disk();
    m_model->readVolume();
    EXPECT_EQ(disk->total(), 500);
    EXPECT_EQ(disk->free(), 38);
    free = 30;
    // The gauge's request for a sample makes the model read the volume again, and the gauge shows
    // the new 30.
    emit disk->sampleDue();
    EXPECT_EQ(m_model->volume(), (Volume::Space{500, 30}));
    EXPECT_EQ(disk->free(), 30);
}

TEST_F(SidebarTest, BadgesAreSummedOncePerModelChange)
{
    const int before = m_sidebar->badgeRounds();
    m_model->setModule(Module::Apps);
    // One model change sums the badges exactly once.
    EXPECT_EQ(m_sidebar->badgeRounds(), before + 1);
}

} // namespace
