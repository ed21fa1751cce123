#include "design/components/buttons.h"
#include "design/components/chips.h"
#include "design/components/dashboard.h"
#include "design/components/kit_style.h"
#include "design/components/segmented_control.h"
#include "design/components/switch.h"
#include "design/components/world_header.h"
#include "design/tokens/brand.h"
#include "design/tokens/standing_off.h"
#include "design/tokens/world.h"
#include "support/uitest.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

class ContrastTest : public UiTest {};

// A colour the kit draws, named, in a scheme.
struct Drawn {
    std::string name;
    std::function<QColor(bool dark)> color;
};

QColor adaptive(Adaptive role, bool dark) { return Theme::color(role, dark); }

Drawn token(const char* name, Adaptive role)
{
    return {name, [role](bool dark) { return adaptive(role, dark); }};
}

Drawn token(const char* name, Accent role)
{
    return {name, [role](bool dark) { return Theme::accent(role, dark); }};
}

Drawn fixed(const char* name, QColor color)
{
    return {name, [color](bool) { return color; }};
}

// `top` laid over `under` (each resolved in the scheme), named.
Drawn laid(const Drawn& top, double alpha, const Drawn& under)
{
    return {top.name + " at " + std::to_string(int(alpha * 100)) + "% on " + under.name,
            [top, alpha, under](bool dark) {
                QColor c = top.color(dark);
                c.setAlphaF(float(c.alphaF() * alpha));
                return Theme::over(c, under.color(dark));
            }};
}

struct Pair {
    Drawn ink;
    Drawn ground;
    double minimum; // 4.5 for text, 3 for large text and a control's edges and states
};

// Every pair below the minimum in either scheme, named: "Edge on card
// (dark): 2.10:1 < 3".
std::vector<std::string> failing(const std::vector<Pair>& pairs)
{
    std::vector<std::string> out;
    for (const bool dark : {false, true}) {
        for (const Pair& pair : pairs) {
            const QColor ground = pair.ground.color(dark);
            const QColor ink = Theme::over(pair.ink.color(dark), ground);
            const double ratio = Theme::contrast(ink, ground);
            if (ratio < pair.minimum) {
                char figure[64];
                std::snprintf(figure, sizeof figure, "%.2f:1 < %.1f", ratio, pair.minimum);
                out.push_back(pair.ink.name + " on " + pair.ground.name + (dark ? " (dark): " : " (light): ") +
                              figure);
            }
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "\n  " + line;
    return out;
}

// The texts and edges the kit draws, on the grounds it draws them on.
TEST_F(ContrastTest, everyTokenPairTheKitDrawsReadsInBothSchemes)
{
    const Drawn card = token("card", Adaptive::Card);
    const Drawn ground = token("ground", Adaptive::Ground);
    // The sidebar's material: the card at 0.85 over the ground.
    const Drawn sidebar = laid(card, 0.85, ground);
    const std::vector<Drawn> grounds{card, ground, sidebar};

    std::vector<Pair> pairs;
    for (const Drawn& under : grounds) {
        for (const Drawn& text : {token("ink", Adaptive::Ink), token("soft ink", Adaptive::InkSoft)})
            pairs.push_back({text, under, 4.5});
        for (const auto& [name, accent] : {std::pair{"blue", Accent::Blue}, std::pair{"success", Accent::Success},
                                           std::pair{"warning", Accent::Warning}, std::pair{"danger", Accent::Danger},
                                           std::pair{"gold", Accent::Gold}, std::pair{"cyan", Accent::Cyan}}) {
            const Drawn ink = token(name, accent);
            // Links, ghost buttons, symbols' words.
            pairs.push_back({ink, under, 4.5});
            // Chips and badges: the accent on its own tint, idle and hovered.
            for (const double tint : {0.12, 0.14, 0.16})
                pairs.push_back({ink, laid(ink, tint, under), 4.5});
        }
        // A symbol on the faint brand-blue tile it sits in: a stat tile's,
        // a file's placeholder, a scanning glass's disc.
        const Drawn blue = token("blue", Accent::Blue);
        for (const double tint : {0.05, 0.08})
            pairs.push_back({blue, laid(fixed("brand blue", Brand::blue()), tint, under), 3});
        pairs.push_back({blue, laid(blue, 0.1, under), 3});
        // A control's boundary, its focus ring and its on state.
        pairs.push_back({token("control edge", Adaptive::Edge), under, 3});
        pairs.push_back({token("focus ring", Accent::Focus), under, 3});
        pairs.push_back({fixed("checked fill", Brand::blue()), under, 3});
        // The chosen segment's edge on the capsule's tint, and its label on it.
        const Drawn capsule = laid(fixed("brand blue", Brand::blue()), SegmentedControl::kTrackTint, under);
        pairs.push_back({token("control edge", Adaptive::Edge), capsule, 3});
        pairs.push_back({token("ink", Adaptive::Ink), {"the chosen segment", &SegmentedControl::thumbFill}, 4.5});
        pairs.push_back({token("soft ink", Adaptive::InkSoft), capsule, 4.5});
        // A disabled control's words still read.
        pairs.push_back({token("disabled ink", Adaptive::DisabledInk), laid(token("disabled fill", Adaptive::DisabledFill), 1, under), 4.5});
    }
    // The empty part of the score meter is a boundary on its card.
    pairs.push_back({token("meter track", Adaptive::MeterTrack), card, 3});
    // White labels on the call to action, all along its gradient, and on
    // the checked box, the selected segment and the danger button.
    const QLinearGradient cta = Brand::cta(QRectF(0, 0, 100, 40));
    for (const QGradientStop& stop : cta.stops())
        pairs.push_back({fixed("white", Qt::white), fixed("the call to action", stop.second), 4.5});
    pairs.push_back({fixed("white", Qt::white), fixed("brand blue", Brand::blue()), 4.5});
    pairs.push_back({fixed("white", Qt::white), fixed("danger", Brand::danger()), 4.5});

    const std::vector<std::string> bad = failing(pairs);
    EXPECT_TRUE(bad.empty()) << "pairs below their minimum:" << joined(bad);
}

// Controls and symbols named one by one, on the grounds they sit on: the
// switch off (its track on the card and the ground, the white knob on its
// track) and on, and the quiet folder symbol before a path.
TEST_F(ContrastTest, switchesAndQuietSymbolsReadInBothSchemes)
{
    const Drawn card = token("card", Adaptive::Card);
    const Drawn ground = token("ground", Adaptive::Ground);
    const Drawn offTrack{"the switch's track off", [](bool dark) { return Switch::offTrack(dark); }};
    const Drawn onTrack = fixed("the switch's track on", Brand::blue());
    const Drawn knob = fixed("the switch's white knob", Qt::white);
    const Drawn folder{"the folder symbol", [](bool dark) { return Theme::quietBlue(dark); }};
    std::vector<Pair> pairs;
    for (const Drawn& under : {card, ground, laid(card, 0.85, ground)}) {
        pairs.push_back({offTrack, under, 3});
        pairs.push_back({onTrack, under, 3});
        pairs.push_back({folder, under, 3});
        // A copy row's hover and marked tints.
        pairs.push_back({folder, laid(fixed("brand blue", Brand::blue()), 0.03, under), 3});
        pairs.push_back({folder, laid(fixed("warning", Brand::warning()), 0.05, under), 3});
    }
    pairs.push_back({knob, offTrack, 3});
    pairs.push_back({knob, onTrack, 3});
    const std::vector<std::string> bad = failing(pairs);
    EXPECT_TRUE(bad.empty()) << "pairs below their minimum:" << joined(bad);
}

// What white words and the name field sit on where the backdrop is drawn
// without a header's shade (the first-run scenes): every ground the
// backdrop shows (along its gradient, under the glow's heart or not, under a
// bubble's or not) with the backing laid over it. The words read at 4.5:1;
// the field's edge stands off the gradient at 3:1, by its white rim where
// the gradient is dark and by its body where it is light.
TEST_F(ContrastTest, wordsAndTheFieldOnTheBackdropsBackingReadOnEveryFirstRunScene)
{
    const auto white = [](double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); };
    std::vector<std::string> bad;
    for (const Module module : {Module::OneTap, Module::Clutter, Module::Cleanup}) {
        const World world = World::of(module);
        for (int step = 0; step <= 20; ++step) {
            const double t = step / 20.0;
            const QColor& a = world.colors[0];
            const QColor& b = world.colors[1];
            const QColor along = QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * float(t),
                                                  a.greenF() + (b.greenF() - a.greenF()) * float(t),
                                                  a.blueF() + (b.blueF() - a.blueF()) * float(t));
            for (const double glow : {0.0, WorldBackdrop::kGlowPeak}) {
                for (const double bubble : {0.0, WorldBackdrop::kBubblePeak}) {
                    const QColor ground = Theme::over(white(bubble), Theme::over(white(glow), along));
                    const QColor backed = Theme::over(WorldBackdrop::backing(), ground);
                    struct Probe {
                        const char* what;
                        double ratio;
                        double minimum;
                    };
                    const Probe probes[] = {
                        {"Skip and a typed name", Theme::contrast(Qt::white, backed), 4.5},
                        {"the field's placeholder",
                         Theme::contrast(Theme::over(white(WorldBackdrop::kPlaceholderOnBacking), backed), backed),
                         4.5},
                        {"the field's edge",
                         std::max(Theme::contrast(backed, ground),
                                  Theme::contrast(Theme::over(white(WorldBackdrop::kEdgeOnBacking), ground), ground)),
                         3.0},
                    };
                    for (const Probe& probe : probes) {
                        if (probe.ratio < probe.minimum) {
                            char line[200];
                            std::snprintf(line, sizeof line, "%s on the %s backdrop over %s: %.2f:1", probe.what,
                                          module.rawValue().toUtf8().constData(),
                                          ground.name().toUtf8().constData(), probe.ratio);
                            bad.emplace_back(line);
                        }
                    }
                }
            }
        }
    }
    EXPECT_TRUE(bad.empty()) << "below their minimum:" << joined(bad);
}

// A colour brought to stand off a ground at 3:1 (an edge drawn beside a fill
// that does not): made more opaque first, so it keeps its hue, then darker on
// a light ground or lighter on a dark one, only as far as it takes; a colour
// that already stands off comes back as laid. On a card and the ground, in
// both schemes, including a colour on the near side of the ground (white on
// a light one), which must not stay near it.
TEST_F(ContrastTest, aColourIsBroughtToStandOffItsGroundNoFurtherThanItTakes)
{
    const auto at = [](QColor color, double alpha) {
        color.setAlphaF(float(alpha));
        return color;
    };
    const struct {
        const char* name;
        QColor color;
    } cases[] = {
        {"brand blue at 0.3", at(Brand::blue(), 0.3)}, {"brand blue", Brand::blue()},
        {"cyan", Brand::cyan()},                       {"cyan at 0.6", at(Brand::cyan(), 0.6)},
        {"grey at 0.45", at(Brand::systemGray(), 0.45)}, {"navy", Brand::navy()},
        {"white at 0.5", at(Qt::white, 0.5)},          {"danger at 0.3", at(Brand::danger(), 0.3)},
    };
    std::vector<std::string> bad;
    for (const bool dark : {false, true}) {
        for (const Adaptive role : {Adaptive::Ground, Adaptive::Card}) {
            const QColor ground = Theme::color(role, dark);
            for (const auto& c : cases) {
                const QColor laid = Theme::over(c.color, ground);
                const QColor got = Theme::standingOff(c.color, ground, 3);
                const double ratio = Theme::contrast(got, ground);
                const bool already = Theme::contrast(laid, ground) >= 3;
                // Where more opacity alone took it there, a colour (not a grey) keeps its hue.
                const int turn = std::abs(got.hsvHue() - c.color.hsvHue());
                const bool keepsHue = already || c.color.hsvSaturationF() < 0.3f ||
                                      Theme::contrast(QColor(c.color.rgb()), ground) < 3 ||
                                      std::min(turn, 360 - turn) <= 4;
                if (ratio < 3 || got.alpha() != 255 || (already ? got != laid : ratio >= 3.15) || !keepsHue) {
                    char line[160];
                    std::snprintf(line, sizeof line, "%s on %s (%s): %s at %.2f:1", c.name,
                                  role == Adaptive::Ground ? "ground" : "card", dark ? "dark" : "light",
                                  got.name().toUtf8().constData(), ratio);
                    bad.emplace_back(line);
                }
            }
        }
    }
    EXPECT_TRUE(bad.empty()) << "colours not brought to 3:1 as they should be:" << joined(bad);
}

// A disabled primary button recedes: its body barely stands off the card
// while the enabled one's gradient does, and its label is dimmer than the
// enabled one's: it has no colour of its own.
TEST_F(ContrastTest, aDisabledButtonLooksLessActiveThanAnEnabledOne)
{
    for (const bool dark : {false, true}) {
        const QColor card = Theme::color(Adaptive::Card, dark);
        const QColor body = Theme::over(PrimaryButton::disabledGrey(dark), card);
        const QColor label = Theme::color(Adaptive::DisabledInk, dark);
        EXPECT_LT(Theme::contrast(body, card), 1.5) << dark;
        EXPECT_GE(Theme::contrast(Brand::blue(), card), 3.0) << dark;
        EXPECT_GE(Theme::contrast(label, body), 4.5) << dark; // still legible
        // Greyer than the lively label: no chroma of its own.
        EXPECT_LT(label.hsvSaturationF(), 0.3) << dark;
    }
}

// A sheet's edge stands off the dimmed page under it: the card or its rim,
// whichever differs more, at 3:1 at least.
TEST_F(ContrastTest, sheetsStandOutFromTheDimmedPageInBothSchemes)
{
    for (const bool dark : {false, true}) {
        for (const Adaptive page : {Adaptive::Ground, Adaptive::Card}) {
            const QColor dimmed = Theme::over(Theme::color(Adaptive::Scrim, dark), Theme::color(page, dark));
            const QColor sheet = Theme::color(Adaptive::Card, dark);
            const QColor rim = Theme::over(Theme::color(Adaptive::SheetEdge, dark), sheet);
            const double edge = std::max(Theme::contrast(sheet, dimmed), Theme::contrast(rim, dimmed));
            EXPECT_GE(edge, 3.0) << (dark ? "dark" : "light") << " page " << int(page) << ": " << edge;
        }
    }
}

// The lightest pixel of `image` inside `area`.
QColor lightest(const QImage& image, const QRect& area)
{
    QColor best(Qt::black);
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (Theme::contrast(pixel, Qt::black) > Theme::contrast(best, Qt::black))
                best = pixel;
        }
    }
    return best;
}

// White words on every world's header: the title (large, 3:1), the
// subtitle (white at 0.9, 4.5:1) and a pill (white on its light capsule,
// 4.5:1), measured against the lightest pixel of the backdrop under each,
// with the bubbles at four points of their drift.
TEST_F(ContrastTest, whiteWordsReadOnEveryWorldsHeaderWhereverTheBubblesAre)
{
    std::vector<std::string> bad;
    for (const Module module : Module::allCases()) {
        const World world = World::of(module);
        auto* pill = new WorldPill(QStringLiteral("12 items · 3.4 GB"));
        WorldHeader header(world, QStringLiteral("Module title"),
                           QStringLiteral("A subtitle long enough to run over two lines of the header's text column, "
                                          "as most screens' subtitles do."),
                           std::nullopt, 150, pill);
        header.resize(868, WorldHeader::kMinHeight);
        header.setAttribute(Qt::WA_DontShowOnScreen);
        header.show();
        QApplication::processEvents();
        const auto areaOf = [&](const QWidget* w) { return QRect(w->mapTo(&header, QPoint(0, 0)), w->size()); };
        for (const double seconds : {0.0, 3.5, 7.0, 10.5}) {
            QImage backdrop(header.size(), QImage::Format_ARGB32_Premultiplied);
            backdrop.fill(Theme::color(Adaptive::Ground));
            {
                QPainter p(&backdrop);
                WorldBackdrop::paint(p, QRectF(header.rect()), world, 28, seconds);
            }
            struct Probe {
                const char* what;
                QRect area;
                std::function<double(const QColor&)> ratio;
                double minimum;
            };
            const Probe probes[] = {
                {"title", areaOf(header.titleLabel()), [](const QColor& g) { return Theme::contrast(Qt::white, g); },
                 3.0},
                {"subtitle", areaOf(header.subtitleLabel()),
                 [](const QColor& g) { return Theme::contrast(Theme::over(QColor(255, 255, 255, 230), g), g); }, 4.5},
                {"pill", areaOf(pill),
                 [](const QColor& g) { return Theme::contrast(Qt::white, Theme::over(WorldPill::styleFor().fill, g)); },
                 4.5},
            };
            for (const Probe& probe : probes) {
                const QColor under = lightest(backdrop, probe.area);
                const double ratio = probe.ratio(under);
                if (ratio < probe.minimum) {
                    char line[160];
                    std::snprintf(line, sizeof line, "%s on the %s header at %.1f s: %.2f:1 over %s", probe.what,
                                  module.rawValue().toUtf8().constData(), seconds, ratio,
                                  under.name().toUtf8().constData());
                    bad.emplace_back(line);
                }
            }
        }
    }
    EXPECT_TRUE(bad.empty()) << "white words below their minimum:" << joined(bad);
}

// The toolkit's controls in the kit's style: a checkbox's edge and a
// field's edge, sampled where they are painted, read at 3:1 on the card in
// both schemes.
TEST_F(ContrastTest, theToolkitsControlsDrawEdgesThatReadOnTheCard)
{
    KitStyle style;
    for (const bool dark : {false, true}) {
        setDark(dark);
        const QColor card = Theme::color(Adaptive::Card);
        QCheckBox box;
        QLineEdit field;
        for (QWidget* control : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&field)}) {
            control->setStyle(&style);
            control->resize(control == &box ? QSize(20, 20) : QSize(160, 30));
            QImage image(control->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(card);
            QPalette palette = control->palette();
            palette.setColor(QPalette::Base, card);
            control->setPalette(palette);
            control->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            double most = 1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    most = std::max(most, Theme::contrast(image.pixelColor(x, y), card));
            EXPECT_GE(most, 3.0) << control->metaObject()->className() << (dark ? " dark" : " light");
        }
    }
}

// The empty capsules of the score meter, painted after a scheme switch on
// the card, show an edge at 3:1 in the scheme of the moment; so does the
// empty part of the share bar beside it.
TEST_F(ContrastTest, theEmptyPartOfTheScoreMeterAndShareBarReadsOnTheCardInBothSchemes)
{
    for (const bool dark : {false, true}) {
        setDark(dark);
        const QColor card = Theme::color(Adaptive::Card);
        const auto most = [&](const std::function<void(QPainter&, const QRectF&)>& paint) {
            QImage image(QSize(200, 8) * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(card);
            {
                QPainter p(&image);
                paint(p, QRectF(0, 0, 200, 8));
            }
            // Only the right end, where nothing is lit.
            double best = 1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = image.width() * 4 / 5 + 4; x < image.width(); ++x)
                    best = std::max(best, Theme::contrast(image.pixelColor(x, y), card));
            return best;
        };
        EXPECT_GE(most([](QPainter& p, const QRectF& r) { ScoreMeter::paint(p, r, 40); }), 3.0) << dark;
        EXPECT_GE(most([](QPainter& p, const QRectF& r) { ShareBar::paint(p, r, 0.1); }), 3.0) << dark;
    }
}

} // namespace
