// The first run's pictures: the four onboarding scenes and the guided tour's
// seven steps over the real window, each the real widget over a FixtureWorld.
#include "gallery_pages.h"
#include "screen_shots.h"

#include "canvas.h"
#include "fixture_world.h"

#include "app/screens.h"

#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/tour_progress.h"
#include "shell/main_window.h"
#include "shell/onboarding_view.h"
#include "shell/tour_overlay.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <memory>

namespace {

// Every page in this file shares the world held here; it lives until releaseFirstRunPages resets
// it.
std::unique_ptr<FixtureWorld> fixture;

FixtureWorld& world() { return pageWorld(fixture); }

// The gallery's language, in the world's own defaults.
void followLanguage()
{
    // The world is shared, so its defaults carry over from one page to the next; each page calls
    // this first to match the gallery's current language.
    world().defaults().set(Prefs::Key::language, Text::isSpanish() ? QStringLiteral("es") : QStringLiteral("en"));
}

// Scene `scene`, with a stored name or none, and the quarantine's days.
GalleryPage onboardingPage(const QString& state, int scene, const QString& name, int days,
                           QSize size = MainWindow::kDefaultSize)
{
    // The view starts at scene 0 and is stepped forward `scene` times, so scene 2 means two calls
    // to stepForward.
    return {QStringLiteral("onboarding-") + state, [=](const QString& path) {
                followLanguage();
                world().defaults().set(Prefs::Key::profileName, name);
                world().model().setQuarantineDays(days);
                OnboardingView view(world().model());
                view.resize(size);
                for (int i = 0; i < scene; ++i)
                    view.stepForward();
                const bool ok = Canvas::renderWidget(view).save(path, "PNG");
                // Puts back the default quarantine days so later pages in the same world do not
                // inherit a value such as 14.
                world().model().setQuarantineDays(Prefs::kDefaultQuarantineDays);
                return ok;
            }};
}

// The tour at `step` over the whole window of `size`; without rows, the
// scrim alone (before the sidebar is laid out).
GalleryPage tourPage(const QString& state, int step, QSize size, bool rows = true)
{
    return {QStringLiteral("tour-") + state, [=](const QString& path) {
                followLanguage();
                // The module is set before the window is built.
                world().model().setModule(Module::OneTap);
                MainWindow window(world().model(), makeScreenFactory(world().model()));
                window.resize(size);
                // With this attribute, show() lays the window out without putting it on screen;
                // settleEvents then lets that layout run before the tour starts.
                window.setAttribute(Qt::WA_DontShowOnScreen);
                window.show();
                settleEvents();
                if (rows) {
                    world().model().startTour();
                    // startTour followed by `step` calls to nextTourStep: step 3 means three
                    // advances.
                    for (int i = 0; i < step; ++i)
                        world().model().nextTourStep();
                }
                QImage image = Canvas::renderWidget(window);
                if (!rows) {
                    // With no rows, a separate overlay is painted over the window image at index
                    // `step`, with a lookup that returns an empty rectangle for every module.
                    TourOverlay scrim({[](Module) { return QRectF(); }, {}, {}, {}});
                    scrim.resize(size);
                    scrim.setIndex(step);
                    QPainter painter(&image);
                    scrim.render(&painter, {}, {}, QWidget::DrawChildren);
                }
                // The tour is ended on every page, so the next tour page starts again from
                // startTour.
                world().model().endTour();
                return image.save(path, "PNG");
            }};
}

} // namespace

QList<GalleryPage> firstRunPages()
{
    QList<GalleryPage> pages{
        onboardingPage(QStringLiteral("scene0"), 0, QString(), Prefs::kDefaultQuarantineDays),
        onboardingPage(QStringLiteral("scene0-name"), 0, QStringLiteral("Ana"), Prefs::kDefaultQuarantineDays),
        onboardingPage(QStringLiteral("scene1"), 1, QString(), Prefs::kDefaultQuarantineDays),
        onboardingPage(QStringLiteral("scene2-14days"), 2, QString(), 14),
        onboardingPage(QStringLiteral("scene3"), 3, QString(), Prefs::kDefaultQuarantineDays),
        // Long Spanish texts in the smallest window.
        onboardingPage(QStringLiteral("scene2-small"), 2, QString(), 14, MainWindow::kMinimumSize),
    };
    // One page per tour step, then step 5 at the smallest window and the scrim alone.
    for (int step = 0; step < kTourStepCount; ++step)
        pages.append(tourPage(QStringLiteral("step%1").arg(step), step, MainWindow::kDefaultSize));
    pages.append(tourPage(QStringLiteral("step5-small"), 5, MainWindow::kMinimumSize));
    pages.append(tourPage(QStringLiteral("scrim"), 0, MainWindow::kDefaultSize, false));
    return pages;
}

void releaseFirstRunPages() { fixture.reset(); }
