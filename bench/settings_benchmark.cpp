// The settings screen's timings, offscreen over the fixture machine:
//   a keystroke in the name field: the write, its notice, and the repaints of
//   the header, the avatar and the sidebar that follow it, in a shown window
//   (budget 4 ms; the counters tell how often each repainted per key);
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
#include "shell/sidebar_rows.h"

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

// Counts the paint events of a widget and everything inside it.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* root)
    {
        root->installEventFilter(this);
        for (QWidget* child : root->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void nameKeystroke(benchmark::State& state)
{
    FixtureWorld& w = world();
    // The window as the app lays it out: the sidebar beside the screen,
    // shown, so a keystroke repaints what it changed and nothing else.
    QWidget window;
    window.resize(Sidebar::kWidth + 916, 780);
    auto* sidebar = new Sidebar(w.model(), &window);
    sidebar->setGeometry(0, 0, Sidebar::kWidth, 780);
    auto* view = new SettingsView(w.model(), &window);
    view->setGeometry(Sidebar::kWidth, 0, 916, 780);
    // As the app wires it: the sidebar's profile follows the stored name.
    QObject::connect(&w.defaults(), &Defaults::changed, sidebar, [sidebar](const QString& key) {
        if (key == Prefs::Key::profileName)
            sidebar->refreshProfile();
    });
    window.show();
    Q_UNUSED(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    auto* field = view->findChild<QLineEdit*>(QStringLiteral("profileNameField"));
    PaintCounter header(view->header());
    PaintCounter avatar(view->findChild<Avatar*>(QStringLiteral("profileAvatar")));
    PaintCounter side(sidebar->profileRow());
    // A name typed from its first letter: the first name changes the header,
    // the avatar (its first key) and the sidebar's row; the rest only the card.
    const QString name = QStringLiteral("Ana María López");
    qsizetype at = name.size();
    for (auto _ : state) {
        if (at == name.size()) {
            state.PauseTiming();
            const int counted[] = {header.paints, avatar.paints, side.paints};
            field->clear();
            emit field->textEdited(QString());
            QCoreApplication::processEvents();
            header.paints = counted[0]; // the clearing's repaints do not count
            avatar.paints = counted[1];
            side.paints = counted[2];
            at = 0;
            state.ResumeTiming();
        }
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(name.at(at++)), Qt::NoModifier);
        // What the event loop does next: the layouts asked for, then the
        // repaint of what changed.
        QCoreApplication::sendPostedEvents();
    }
    // Paint events per keystroke, children included.
    const double keys = double(state.iterations());
    state.counters["header_paints_per_key"] = header.paints / keys;
    state.counters["avatar_paints_per_key"] = avatar.paints / keys;
    state.counters["sidebar_paints_per_key"] = side.paints / keys;
    state.SetLabel("budget 4 ms");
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
    state.SetLabel("budget 30 ms");
}
BENCHMARK(firstPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runUiBenchmarks(argc, argv, [] { fixture.reset(); });
}
