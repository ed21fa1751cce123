/*
 * Sets up the ModelTest fixture. SetUp builds a temporary home, a defaults file made the standard
 * store, and the quarantine path. makeModel fills an AppModel::Environment with the fixture's
 * clock, timers and fakes, then waits for start-up work to settle before returning. clean drives a
 * full select, ask and confirm cycle.
 */
#include "model_fixture.h"

#include "engine/prefs/prefs.h"
#include "support/waits.h"

void ModelTest::SetUp()
{
    m_home.emplace(m_tree.path(QStringLiteral("home")));
    m_tree.dir(QStringLiteral("home"));
    m_defaults = std::make_shared<Defaults>(m_tree.path(QStringLiteral("defaults.ini")));
    // Made the standard store so that texts built anywhere follow the language set here; TearDown
    // clears it before the file's directory goes away.
    Defaults::setStandard(m_defaults);
    setLanguage("en");
    m_quarantineRoot = m_tree.path(QStringLiteral("data/Tovalin/Cuarentena"));
}

void ModelTest::TearDown()
{
    Defaults::setStandard(nullptr);
    m_home.reset();
}

std::unique_ptr<AppModel> ModelTest::makeModel(AppModel::Environment env)
{
    env.defaults = m_defaults;
    env.quarantineRoot = m_quarantineRoot;
    // Captures this, so the model reads m_now on every call and a test can move time after
    // construction.
    env.clock = [this] { return m_now; };
    // A pickFolder the test supplied itself wins over m_chooseFolder.
    if (m_chooseFolder && !env.pickFolder) {
        env.pickFolder = [this](const FolderRequest& request, const FolderChosen& chosen) {
            chosen(m_chooseFolder(request.start, request.prompt));
        };
    }
    env.monotonic = m_monotonic;
    if (!env.after)
        env.after = m_timers.scheduler();
    // The desktop lets us notify unless a test says otherwise.
    if (!env.askNotices)
        env.askNotices = [](const std::function<void(bool)>& answer) { answer(true); };
    auto model = std::make_unique<AppModel>(env);
    // Waits for the start-up purge check, the first listing and the expiry purge, so tests begin
    // from a settled model.
    EXPECT_TRUE(Waits::until([&] { return model->lastPurgeCheck().has_value(); }));
    EXPECT_TRUE(await(model->firstListing()));
    EXPECT_TRUE(await(model->expiryPurge()));
    return model;
}

void ModelTest::clean(AppModel& model, const QStringList& paths)
{
    model.setSelected(PathSet(paths.begin(), paths.end()));
    ASSERT_TRUE(await(model.cleanSelected()));
    ASSERT_TRUE(model.pendingMove().has_value());
    // Copied before the model's pending move is cleared, so confirm runs on a move the model no
    // longer holds.
    const PendingMove move = *model.pendingMove();
    model.setPendingMove(std::nullopt);
    move.confirm();
    ASSERT_TRUE(awaitMove(model));
}

void ModelTest::setLanguage(const char* raw)
{
    m_defaults->set(Prefs::Key::language, QString::fromLatin1(raw));
}

QString ModelTest::home(const QString& relative) const
{
    // An empty relative path gives the home folder itself, with no trailing slash.
    return relative.isEmpty() ? m_tree.path(QStringLiteral("home"))
                              : m_tree.path(QStringLiteral("home/") + relative);
}

Quarantine ModelTest::quarantine() const
{
    return Quarantine(m_quarantineRoot, Quarantine::defaultAllowedRoots());
}
