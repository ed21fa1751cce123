#include "screen_shots.h"

#include "fixture_world.h"

#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "platform/system_locale.h"
#include "screens/apps/app_icons.h"
#include "screens/common/thumbnails.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>
#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <vector>

namespace {

// Kept here, not only in the standard store: a page's world that goes puts
// no store back, and the next one made knows no language.
bool g_passSpanish = false;
// The slots of the worlds made during the page being drawn, oldest first:
// they go with the page, so the next one starts from a fresh world.
std::vector<std::unique_ptr<FixtureWorld>*> g_pageSlots;

} // namespace

void setPassSpanish(bool spanish) { g_passSpanish = spanish; }

FixtureWorld& pageWorld(std::unique_ptr<FixtureWorld>& slot)
{
    const QString language = g_passSpanish ? QStringLiteral("es") : QStringLiteral("en");
    if (!slot) {
        slot = std::make_unique<FixtureWorld>();
        g_pageSlots.push_back(&slot);
    }
    // Worlds made since (other pages') took the standard store: the screens
    // read this world's again, in the second appearance as in the first.
    Defaults::setStandard(std::shared_ptr<Defaults>(&slot->defaults(), [](Defaults*) {}));
    slot->defaults().set(Prefs::Key::language, language);
    return *slot;
}

void settleEvents()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    if (!waitUntil([] { return !Thumbnails::instance().busy() && !AppIcons::instance().busy(); }))
        QTextStream(stderr) << "tovalin-gallery: a thumbnail or an app's icon never came back\n";
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

bool waitUntil(const std::function<bool()>& done)
{
    constexpr qint64 kPatienceMs = 300'000;
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < kPatienceMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (done())
        return true;
    QTextStream(stderr) << "tovalin-gallery: gave up waiting after " << kPatienceMs / 1000 << " s\n";
    return false;
}

void playMotion(qint64 ms)
{
    const qint64 from = MotionClock::nowMs();
    for (qint64 t = AnimationDriver::kFrameMs; t < ms + AnimationDriver::kFrameMs; t += AnimationDriver::kFrameMs) {
        MotionClock::setFakeNow(from + std::min(t, ms));
        AnimationDriver::instance().tick();
        QCoreApplication::processEvents();
    }
}

QImage shotImage(QWidget& widget)
{
    constexpr qreal kRatio = 2;
    QImage image(widget.size() * kRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    image.fill(Theme::color(Adaptive::Ground));
    widget.render(&image);
    return image;
}

bool saveShot(QWidget& widget, const QString& path) { return shotImage(widget).save(path, "PNG"); }

void showOffscreen(QWidget& widget)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    widget.show();
    settleEvents();
}

bool showAndSave(QWidget& widget, const QString& path)
{
    showOffscreen(widget);
    return saveShot(widget, path);
}

void screenFrame(QWidget& frame, QSize size)
{
    frame.setAttribute(Qt::WA_DontShowOnScreen);
    frame.resize(size);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, Theme::color(Adaptive::Ground));
    frame.setPalette(palette);
}

AppearanceScope::AppearanceScope(bool dark) : m_palette(QApplication::palette())
{
    Theme::forceDark(dark);
    Theme::applyPalette();
}

AppearanceScope::~AppearanceScope()
{
    Theme::forceDark(std::nullopt);
    QApplication::setPalette(m_palette);
}

PageScope::PageScope(const QString& ini, bool dark, bool spanish)
    : m_appearance(dark), m_oldStore(Defaults::standardStore()), m_home(qgetenv("HOME")),
      m_cache(qgetenv("XDG_CACHE_HOME"))
{
    MotionClock::setFakeNow(kPageMotionMs);
    // The dates that follow the machine's formats follow a machine set to
    // the pass's language, whatever this one's.
    SystemLocale::set(spanish ? QLocale(QLocale::Spanish, QLocale::Spain)
                              : QLocale(QLocale::English, QLocale::UnitedStates));
    // Thumbnails made for an earlier page (or the first drawing of this
    // one) would show at once where this page waits for them.
    Thumbnails::instance().clear();
    // The same for the apps' icons, which a page may also draw from files of
    // its own world.
    AppIcons::instance().waitForReads();
    QCoreApplication::processEvents();
    AppIcons::instance().clear();
    QFile::remove(ini);
    auto store = std::make_shared<Defaults>(ini);
    store->set(Prefs::Key::language, spanish ? QStringLiteral("es") : QStringLiteral("en"));
    Defaults::setStandard(std::move(store));
}

PageScope::~PageScope()
{
    settleEvents();
    // Newest first: each world puts back the store it found.
    for (auto it = g_pageSlots.rbegin(); it != g_pageSlots.rend(); ++it)
        (*it)->reset();
    g_pageSlots.clear();
    settleEvents();
    Defaults::setStandard(m_oldStore);
    qputenv("HOME", m_home);
    if (m_cache.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_cache);
    MotionClock::setFakeNow(std::nullopt);
    SystemLocale::set(std::nullopt);
}
