// The settings screen's timings, offscreen over the fixture machine:
//   a keystroke in the name field: the write, its notice, and the repaints of
//   the header, the avatar and the sidebar that follow it (budget 4 ms);
//   the first paint of a new screen at 916 × 780 (budget 30 ms).
//   tovalin-bench-settings [--benchmark_filter=...]
#include "widget_benchmark_main.h"

#include "design/components/avatar.h"
#include "design/components/world_header.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/prefs/prefs.h"
#include "fixture_world.h"
#include "screens/settings/settings_view.h"
#include "shell/sidebar.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <memory>

namespace {

std::unique_ptr<FixtureWorld> fixture;

FixtureWorld& world()
{
    if (!fixture)
        fixture = std::make_unique<FixtureWorld>();
    return *fixture;
}

QImage canvas(QSize logical)
{
    QImage image(logical, QImage::Format_ARGB32_Premultiplied);
    image.fill(Theme::color(Adaptive::Ground));
    return image;
}

void nameKeystroke(benchmark::State& state)
{
    FixtureWorld& w = world();
    SettingsView view(w.model());
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(916, 780);
    view.show();
    Sidebar sidebar(w.model());
    sidebar.setAttribute(Qt::WA_DontShowOnScreen);
    sidebar.resize(Sidebar::kWidth, 780);
    sidebar.show();
    // As the app wires it: the sidebar's profile follows the stored name.
    QObject::connect(&w.defaults(), &Defaults::changed, &sidebar, [&sidebar](const QString& key) {
        if (key == Prefs::Key::profileName)
            sidebar.refreshProfile();
    });
    auto* field = view.findChild<QLineEdit*>(QStringLiteral("profileNameField"));
    auto* avatar = view.findChild<Avatar*>(QStringLiteral("profileAvatar"));
    QImage header = canvas(view.header()->size());
    QImage face = canvas(avatar->size());
    QImage side = canvas(sidebar.size());
    int typed = 0;
    for (auto _ : state) {
        if (++typed > 40) {
            state.PauseTiming();
            field->clear();
            emit field->textEdited(QString());
            typed = 0;
            state.ResumeTiming();
        }
        QTest::keyClick(field, Qt::Key_A);
        view.header()->render(&header);
        avatar->render(&face);
        sidebar.render(&side);
    }
}
BENCHMARK(nameKeystroke)->Unit(benchmark::kMillisecond);

void firstPaint(benchmark::State& state)
{
    FixtureWorld& w = world();
    QImage image = canvas(QSize(916, 780));
    for (auto _ : state) {
        SettingsView view(w.model());
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(916, 780);
        view.show();
        view.render(&image);
    }
}
BENCHMARK(firstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runUiBenchmarks(argc, argv, [] { fixture.reset(); });
}
