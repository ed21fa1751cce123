/*
 * Draws the design system's reference sheets (brand and adaptive colours, world tiles, type roles,
 * symbols, robot poses, live robot eyes and motion) and saves each one as a PNG at the path it is
 * given. Each page function creates a Canvas with a fixed height, a title and a subtitle. It then
 * lays out cards in grids that start at Canvas::kMargin and the canvas's current c.y(), calls
 * c.advance to step past each section, and returns what c.save returns. The helpers swatch,
 * fillRounded and plot draw with the painter of the canvas they are passed. galleryPages lists the
 * six pages under their names and appends the kit sheets.
 */
#include "gallery_pages.h"

#include "canvas.h"

#include "design/mascot/eyes.h"
#include "design/mascot/robot.h"
#include "design/motion/bytes_ticker.h"
#include "design/motion/easing.h"
#include "design/motion/hover_lift.h"
#include "design/motion/keyframes.h"
#include "design/motion/transitions.h"
#include "design/painters/shadow.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "design/tokens/resources.h"
#include "design/tokens/type_role.h"
#include "design/tokens/world.h"
#include "engine/prefs/text.h"
#include "shell/screen_transition.h"

#include <QtCore/QLocale>
#include <QtGui/QPainterPath>

#include <algorithm>

#include <cmath>

namespace {

// Only the pose is set; every other field keeps RobotFrame's default, so each robot drawn here is
// in the same still frame.
RobotFrame restingFrame(Pose pose)
{
    RobotFrame frame;
    frame.pose = pose;
    return frame;
}

// Text colours come from the theme, so each page follows the current appearance.
QColor ink() { return Theme::color(Adaptive::Ink); }
QColor inkSoft() { return Theme::color(Adaptive::InkSoft); }

// Fills the shape without a stroke, using the same corner radius on both axes.
void fillRounded(QPainter& p, const QRectF& r, double radius, const QBrush& brush)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, brush);
}

// A 120-tall card: a 64-tall chip inset 8 px, the name at +80 and the detail at +97, so both lines
// fit inside the card.
void swatch(Canvas& c, const QRectF& r, const QBrush& brush, const QString& name, const QString& detail)
{
    c.card(r, 16);
    fillRounded(c.painter(), QRectF(r.left() + 8, r.top() + 8, r.width() - 16, 64), 11, brush);
    c.text(QRectF(r.left() + 12, r.top() + 80, r.width() - 20, 18), name, Type::kCaption.font(), ink());
    c.text(QRectF(r.left() + 12, r.top() + 97, r.width() - 20, 18), detail, Font::geist(11), inkSoft());
}

bool coloursPage(const QString& path)
{
    Canvas c(1075, Text::pick("Colours and worlds", "Colores y mundos"),
             Text::pick("Brand colours, the colours that follow the appearance, and the twelve worlds",
                        "Colores de marca, colores que siguen la apariencia y los doce mundos"));
    struct Named {
        const char* name;
        QColor color;
    };
    const Named brand[] = {{"blue", Brand::blue()},       {"cyan", Brand::cyan()},       {"navy", Brand::navy()},
                           {"success", Brand::success()}, {"warning", Brand::warning()}, {"danger", Brand::danger()},
                           {"gold", Brand::gold()}};
    c.section(Text::pick("Brand", "Marca"));
    // Eight columns (the seven brand colours plus the cta gradient) with seven 14-px gaps; for a
    // content width of 1084 each column is (1084 − 98) / 8 = 123.25.
    const double w = (c.contentWidth() - 7 * 14) / 8;
    double x = Canvas::kMargin;
    for (const Named& n : brand) {
        swatch(c, QRectF(x, c.y(), w, 120), n.color, QString::fromLatin1(n.name), n.color.name().toUpper());
        x += w + 14;
    }
    // x has already moved past all seven brand swatches, so the cta takes the eighth column. Its
    // gradient is sized to the chip rect so it spans the chip and not the whole card.
    const QRectF ctaRect(x, c.y(), w, 120);
    swatch(c, ctaRect, Brand::cta(QRectF(x + 8, c.y() + 8, w - 16, 64)), QStringLiteral("cta"),
           Text::pick("gradient", "degradado"));
    // The 120-px swatch row plus a 28-px gap before the next section.
    c.advance(148);

    c.section(Text::pick("Adaptive", "Adaptables"));
    const std::pair<Adaptive, const char*> adaptive[] = {{Adaptive::Ground, "ground"}, {Adaptive::Card, "card"},
                                                         {Adaptive::Ink, "ink"}, {Adaptive::InkSoft, "inkSoft"},
                                                         {Adaptive::Hairline, "hairline"}};
    x = Canvas::kMargin;
    const double aw = (c.contentWidth() - 4 * 14) / 5;
    for (const auto& [role, name] : adaptive) {
        const QColor col = Theme::color(role);
        QRectF r(x, c.y(), aw, 120);
        c.card(r, 16);
        // The ground colour goes under each chip first, so a translucent role such as the hairline
        // looks as it does over the ground. The HexArgb label shows that alpha.
        fillRounded(c.painter(), QRectF(r.left() + 8, r.top() + 8, r.width() - 16, 64), 11,
                    Theme::color(Adaptive::Ground));
        fillRounded(c.painter(), QRectF(r.left() + 8, r.top() + 8, r.width() - 16, 64), 11, col);
        c.text(QRectF(r.left() + 12, r.top() + 80, r.width() - 20, 18), QString::fromLatin1(name),
               Type::kCaption.font(), ink());
        c.text(QRectF(r.left() + 12, r.top() + 97, r.width() - 20, 18),
               col.name(QColor::HexArgb).toUpper(), Font::geist(11), inkSoft());
        x += aw + 14;
    }
    c.advance(148);

    c.section(Text::pick("Worlds", "Mundos"));
    // Four tiles per row with 18-px gaps; index i gives column i % 4 and row i / 4, so i = 5 lands
    // in column 1 of row 1.
    const double ww = (c.contentWidth() - 3 * 18) / 4;
    const double wh = 170;
    int i = 0;
    for (Module key : Module::allCases()) {
        const World& world = World::of(key);
        const QRectF r(Canvas::kMargin + (i % 4) * (ww + 18), c.y() + (i / 4) * (wh + 18), ww, wh);
        // The glow is the world's second colour at 35 % alpha, painted 10 px below the tile as its
        // shadow.
        QColor glow = world.colors[1];
        glow.setAlphaF(0.35f);
        Shadow::paintRoundedRect(c.painter(), r.translated(0, 10), 22, glow, 18);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, world.colors[0]);
        g.setColorAt(1, world.colors[1]);
        fillRounded(c.painter(), r, 22, g);
        // A soft light in the top-left corner gives the tile some depth.
        QRadialGradient shine(r.topLeft() + QPointF(40, 30), r.width() * 0.8);
        shine.setColorAt(0, QColor(255, 255, 255, 60));
        shine.setColorAt(1, QColor(255, 255, 255, 0));
        fillRounded(c.painter(), r, 22, shine);
        fillRounded(c.painter(), QRectF(r.left() + 16, r.top() + 16, 40, 40), 12, QColor(255, 255, 255, 46));
        Icons::paint(c.painter(), QRectF(r.left() + 24, r.top() + 24, 24, 24), world.symbol, Qt::white);
        // The title and colour lines are narrowed (by 122 and 110 px) to keep them clear of the
        // robot in the tile's bottom-right corner.
        c.text(QRectF(r.left() + 18, r.bottom() - 90, r.width() - 122, 50), key.title(),
               Type::kHeadline.font(), Qt::white, Qt::AlignLeft | Qt::AlignBottom);
        c.text(QRectF(r.left() + 18, r.bottom() - 38, r.width() - 110, 18),
               world.colors[0].name().toUpper() + QStringLiteral(" → ") + world.colors[1].name().toUpper(),
               Font::geist(11), QColor(255, 255, 255, 200));
        const double rw = 104;
        // The robot is 104 wide, 6 px from the tile's right edge and 8 px from its bottom; its
        // height depends on the pose.
        const QRectF robot(r.right() - rw - 6, r.bottom() - RobotPainter::heightFor(world.pose, rw) - 8, rw,
                           RobotPainter::heightFor(world.pose, rw));
        // Clipping to the tile's rounded shape keeps any robot part that reaches past the tile
        // edge off the card. restore removes the clip before the next tile.
        c.painter().save();
        QPainterPath clip;
        clip.addRoundedRect(r, 22, 22);
        c.painter().setClipPath(clip);
        RobotPainter::paint(c.painter(), robot, restingFrame(world.pose));
        c.painter().restore();
        ++i;
    }
    // Moves past three rows of four tiles each.
    c.advance(3 * (wh + 18));
    return c.save(path);
}

bool typePage(const QString& path)
{
    Canvas c(660, Text::pick("Type", "Tipografía"),
             Text::pick("Geist in three faces; sizes in logical pixels",
                        "Geist en tres pesos; tamaños en píxeles lógicos"));
    struct Role {
        const char* name;
        TypeRole role;
        QString sample;
    };
    const Role roles[] = {
        {"display", Type::kDisplay, BytesTicker::text(12'480'000'000)},
        {"title", Type::kTitle, Text::pick("Your computer is in great shape", "Tu equipo está en plena forma")},
        {"headline", Type::kHeadline, Text::pick("Caches and logs you can remove", "Cachés y registros que puedes quitar")},
        {"body", Type::kBody, Text::pick("Everything removed waits in the quarantine for a few days, from where it can be put back.",
                                         "Todo lo que se quita espera unos días en la cuarentena, desde donde se puede recuperar.")},
        {"caption", Type::kCaption, Text::pick("Last scan 2 minutes ago", "Último análisis hace 2 minutos")},
        {"button", Type::kButton, Text::pick("Free up space", "Liberar espacio")},
    };
    // One card holds six rows of 78 px plus 20 px of padding.
    const QRectF panel(Canvas::kMargin, c.y(), c.contentWidth(), 6 * 78 + 20);
    c.card(panel, 22);
    double y = panel.top() + 22;
    for (const Role& r : roles) {
        // Each row's label reads "name · px · face", taken from the role's own size and weight.
        const QString detail = QStringLiteral("%1 · %2 px · %3")
                                 .arg(QString::fromLatin1(r.name))
                                 .arg(r.role.pixelSize)
                                 .arg(Font::faceName(r.role.weight));
        c.text(QRectF(panel.left() + 28, y, 230, 56), detail, Type::kCaption.font(), inkSoft(),
               Qt::AlignLeft | Qt::AlignVCenter);
        // The button role is shown on a cta pill, as a button would be; every other role is shown
        // as plain text.
        if (QString::fromLatin1(r.name) == QLatin1String("button")) {
            const QRectF pill(panel.left() + 270, y + 4, 200, 48);
            fillRounded(c.painter(), pill, 24, Brand::cta(pill));
            c.text(pill, r.sample, r.role.font(), Qt::white, Qt::AlignCenter);
        } else {
            c.text(QRectF(panel.left() + 270, y, panel.width() - 300, 56), r.sample, r.role.font(), ink(),
                   Qt::AlignLeft | Qt::AlignVCenter);
        }
        y += 78;
        // A hairline sits in the gap 14 px above the next row; the check against roles[5] leaves
        // the last row without one.
        if (&r != &roles[5]) {
            c.painter().fillRect(QRectF(panel.left() + 28, y - 14, panel.width() - 56, 1),
                                 Theme::color(Adaptive::Hairline));
        }
    }
    return c.save(path);
}

bool iconsPage(const QString& path)
{
    const auto& table = Icons::table();
    const int columns = 8;
    // Ceiling division, so a partly filled last row still counts: 37 symbols gives (37 + 7) / 8 =
    // 5 rows.
    const int rows = int((table.size() + columns - 1) / columns);
    const double cell = 1084.0 / columns;
    // The canvas height is 130 px of header, 104 px per row and 30 px at the foot.
    Canvas c(130 + rows * 104 + 30, Text::pick("Symbols", "Símbolos"),
             Text::pick("Every symbol the screens name, tinted with the caller's colour",
                        "Cada símbolo que nombran las pantallas, teñido del color de quien lo usa"));
    int i = 0;
    for (const Icons::Entry& e : table) {
        const QRectF r(Canvas::kMargin + (i % columns) * cell, c.y() + (i / columns) * 104, cell - 12, 92);
        c.card(r, 14);
        // The tint cycles blue, ink, cyan by index, so the grid shows that symbols take the colour
        // they are given.
        const QColor tint = i % 3 == 0 ? Brand::blue() : (i % 3 == 1 ? ink() : Brand::cyan());
        Icons::paint(c.painter(), QRectF(r.center().x() - 14, r.top() + 16, 28, 28), QString::fromLatin1(e.symbol), tint);
        QString label = QString::fromLatin1(e.symbol);
        // A zero-width space after each dot lets long dotted names wrap at the dots inside the
        // narrow cell.
        label.replace(QLatin1Char('.'), QStringLiteral(".\u200B"));
        c.text(QRectF(r.left() + 6, r.top() + 52, r.width() - 12, 36), label, Font::geist(10),
               inkSoft(), Qt::AlignHCenter | Qt::AlignTop);
        ++i;
    }
    return c.save(path);
}

bool posesPage(const QString& path)
{
    Canvas c(1130, Text::pick("The robot's poses", "Las poses del robot"),
             Text::pick("Fourteen poses on one silhouette, so a change of pose reads as one robot",
                        "Catorce poses sobre una silueta, para que un cambio de pose sea el mismo robot"));
    const int columns = 5;
    // Five columns with 18-px gaps. The robot takes the card width less 24 px, and its height is
    // scaled for each pose.
    const double w = (c.contentWidth() - (columns - 1) * 18) / columns;
    const double h = 310;
    int i = 0;
    for (Pose pose : Poses::allCases()) {
        const QRectF r(Canvas::kMargin + (i % columns) * (w + 18), c.y() + (i / columns) * (h + 18), w, h);
        c.card(r, 22);
        const double rw = w - 24;
        const double rh = RobotPainter::heightFor(pose, rw);
        RobotPainter::paint(c.painter(), QRectF(r.left() + 12, r.top() + 12, rw, rh), restingFrame(pose));
        c.text(QRectF(r.left(), r.bottom() - 38, r.width(), 24), Poses::rawValue(pose), Type::kHeadline.font(), ink(),
               Qt::AlignHCenter | Qt::AlignTop);
        ++i;
    }
    // The eyeless head the live robot draws its eyes on.
    const QRectF r(Canvas::kMargin + (i % columns) * (w + 18), c.y() + (i / columns) * (h + 18), w, h);
    c.card(r, 22);
    const double rw = w - 24;
    const std::optional<QImage> visor = Resources::image(QStringLiteral("visor"), QStringLiteral("Poses"));
    // The image is drawn only if the resource loads; the label is drawn either way.
    if (visor)
        c.painter().drawImage(QRectF(r.left() + 12, r.top() + 12, rw, LiveRobotPainter::heightFor(rw)), *visor);
    c.text(QRectF(r.left(), r.bottom() - 38, r.width(), 24), QStringLiteral("visor"), Type::kHeadline.font(), inkSoft(),
           Qt::AlignHCenter | Qt::AlignTop);
    return c.save(path);
}

bool liveRobotPage(const QString& path)
{
    // Seven sample points, one per column, each printed under its robot as "t = …".
    const double phases[] = {0.2, 0.38, 0.42, 0.5, 0.6, 0.7, 0.9};
    Canvas c(940, Text::pick("Live robot", "Robot en vivo"),
             Text::pick("The visor with live eyes, by mood, across the 8-second look cycle",
                        "El visor con ojos en vivo, por estado, a lo largo del ciclo de 8 segundos"));
    const std::pair<EyeMood, QString> moods[] = {{EyeMood::Happy, Text::pick("happy", "contento")},
                                                 {EyeMood::Scanning, Text::pick("scanning", "analizando")},
                                                 {EyeMood::Surprised, Text::pick("surprised", "sorprendido")}};
    const double w = 138;
    // 110 px on the left is kept for the mood name; the rest is split into seven cells, and cx is
    // the centre of cell i.
    const double cellW = (c.contentWidth() - 110) / 7;
    for (const auto& [mood, name] : moods) {
        const QRectF row(Canvas::kMargin, c.y(), c.contentWidth(), 238);
        c.card(row, 22);
        c.text(QRectF(row.left() + 20, row.top() + 20, 100, 24), name, Type::kHeadline.font(), ink());
        int i = 0;
        for (double phase : phases) {
            const double cx = row.left() + 110 + i * cellW + cellW / 2;
            LiveRobotFrame frame;
            frame.mood = mood;
            frame.phase = phase;
            LiveRobotPainter::paint(c.painter(), QRectF(cx - w / 2, row.top() + 14, w, LiveRobotPainter::heightFor(w)),
                                    frame);
            c.text(QRectF(cx - 60, row.bottom() - 32, 120, 20), QStringLiteral("t = %1").arg(phase, 0, 'f', 2),
                   Type::kCaption.font(), inkSoft(), Qt::AlignHCenter | Qt::AlignTop);
            ++i;
        }
        // The 238-px row plus an 18-px gap.
        c.advance(238 + 18);
    }
    return c.save(path);
}

// Draws f over u in [0, 1]: u maps left to right across the inner area, and v maps so that lo is
// at the bottom and hi at the top. With lo = −0.1 and hi = 1.2, v = 0 sits 0.1 / 1.3 ≈ 7.7 % up
// from the bottom.
void plot(Canvas& c, const QRectF& r, const QString& title, const std::function<double(double)>& f, double lo,
          double hi, const QColor& color)
{
    c.card(r, 16);
    c.text(QRectF(r.left() + 14, r.top() + 10, r.width() - 28, 20), title, Type::kCaption.font(), ink());
    const QRectF area(r.left() + 16, r.top() + 40, r.width() - 32, r.height() - 56);
    QPainter& p = c.painter();
    auto map = [&](double u, double v) {
        return QPointF(area.left() + u * area.width(), area.bottom() - (v - lo) / (hi - lo) * area.height());
    };
    p.save();
    // Values outside [lo, hi] are cut off at the card's edge.
    p.setClipRect(r);
    p.setPen(QPen(Theme::color(Adaptive::Hairline), 1, Qt::DashLine));
    // Dashed guides at v = 0 and v = 1 mark where a curve that runs from 0 to 1 starts and ends.
    p.drawLine(map(0, 0), map(1, 0));
    p.drawLine(map(0, 1), map(1, 1));
    // The fill drops to v = 0 when 0 lies in [lo, hi], and otherwise to lo. For the scale plot
    // over 0.97–1.06, clamp gives 0.97, so the fill goes down to the bottom edge.
    const double base = std::clamp(0.0, lo, hi) == 0.0 ? 0.0 : lo;
    QPainterPath curve;
    QPainterPath fill;
    fill.moveTo(map(0, base));
    // 201 samples from u = 0 to u = 1; the curve is only stroked, while the fill path follows the
    // same points and is closed down to the base.
    for (int i = 0; i <= 200; ++i) {
        const double u = i / 200.0;
        const QPointF pt = map(u, f(u));
        if (i == 0)
            curve.moveTo(pt);
        else
            curve.lineTo(pt);
        fill.lineTo(pt);
    }
    fill.lineTo(map(1, base));
    QColor soft = color;
    soft.setAlphaF(0.12f);
    p.fillPath(fill, soft);
    p.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
    p.restore();
}

bool motionPage(const QString& path)
{
    Canvas c(1290, Text::pick("Motion", "Movimiento"),
             Text::pick("Named animations, the hop and the pop, transitions and pointer feedback",
                        "Animaciones con nombre, el salto y el pop, transiciones y respuesta al puntero"));
    c.section(Text::pick("Named animations", "Animaciones con nombre"));
    const std::pair<const char*, Curve> curves[] = {
        {"snappy", Motion::snappy()}, {"soft", Motion::soft()},   {"bouncy", Motion::bouncy()},
        {"world", Motion::world()},   {"count", Motion::count()}, {"draw", Motion::draw()},
        {"settle", Motion::settle()}, {"reduced", Motion::reduced()}};
    const double w = (c.contentWidth() - 3 * 16) / 4;
    int i = 0;
    for (const auto& [name, curve] : curves) {
        const QRectF r(Canvas::kMargin + (i % 4) * (w + 16), c.y() + (i / 4) * 186, w, 170);
        const QString title = QStringLiteral("%1 · %2 s").arg(QString::fromLatin1(name)).arg(curve.seconds, 0, 'f', 2);
        // The lambda captures its own copy of the curve to evaluate.
        const Curve copy = curve;
        plot(c, r, title, [copy](double u) { return copy.value(u); }, -0.1, 1.2,
             curve.kind == Curve::Kind::Spring ? Brand::blue() : Brand::cyan());
        ++i;
    }
    c.advance(2 * 186 + 10);

    c.section(Text::pick("Hop and pop", "Salto y pop"));
    const KeyframeTrack y = Hops::yTrack();
    const KeyframeTrack s = Hops::scaleTrack();
    const KeyframeTrack pop = Hops::popTrack();
    const double w3 = (c.contentWidth() - 2 * 16) / 3;
    plot(c, QRectF(Canvas::kMargin, c.y(), w3, 170), Text::pick("hop · height (px)", "salto · altura (px)"),
         [y](double u) { return y.value(u * y.seconds()); }, -16, 2, Brand::blue());
    plot(c, QRectF(Canvas::kMargin + w3 + 16, c.y(), w3, 170), Text::pick("hop · scale", "salto · escala"),
         [s](double u) { return s.value(u * s.seconds()); }, 0.97, 1.06, Brand::gold());
    plot(c, QRectF(Canvas::kMargin + 2 * (w3 + 16), c.y(), w3, 170), Text::pick("pop · scale", "pop · escala"),
         [pop](double u) { return pop.value(u * pop.seconds()); }, 0.95, 1.2, Brand::danger());
    c.advance(196);

    c.section(Text::pick("Screen change, frame by frame", "Cambio de pantalla, fotograma a fotograma"));
    // Double-size pixmaps with a device pixel ratio of 2 keep the 300×200 logical faces sharp when
    // they are scaled into the cards.
    QPixmap before(QSize(300, 200) * 2);
    QPixmap after(QSize(300, 200) * 2);
    for (auto [pix, key] : {std::pair{&before, Module(Module::Cleanup)}, std::pair{&after, Module(Module::Media)}}) {
        pix->setDevicePixelRatio(2);
        pix->fill(Qt::transparent);
        QPainter p(pix);
        p.setRenderHint(QPainter::Antialiasing);
        const World& world = World::of(key);
        QLinearGradient g(0, 0, 300, 200);
        g.setColorAt(0, world.colors[0]);
        g.setColorAt(1, world.colors[1]);
        fillRounded(p, QRectF(0, 0, 300, 200), 18, g);
        p.setFont(Type::kTitle.font());
        p.setPen(Qt::white);
        p.drawText(QRectF(20, 20, 260, 40), key.title());
        RobotPainter::paint(p, QRectF(190, 60, 100, RobotPainter::heightFor(world.pose, 100)), restingFrame(world.pose));
    }
    const Transition t = Transition::world(1, false);
    const auto faces = ScreenTransition::faces(before, after, t);
    const double fw = (c.contentWidth() - 4 * 16) / 5;
    const double run = Motion::world().seconds;
    // Frames at fixed milliseconds plus the end of the run. Progress is ms / (run · 1000), so the
    // last frame's progress is about 1, not exactly 1, because lround rounds the run to whole ms.
    const int frameMs[] = {0, 60, 120, 200, int(std::lround(run * 1000))};
    for (int f = 0; f < 5; ++f) {
        const double progress = frameMs[f] / (run * 1000);
        const QRectF r(Canvas::kMargin + f * (fw + 16), c.y(), fw, fw * 2 / 3 + 40);
        c.card(r, 16);
        const QRectF stage(r.left() + 10, r.top() + 10, r.width() - 20, (r.width() - 20) * 2 / 3);
        c.painter().save();
        c.painter().setClipRect(stage.adjusted(-4, -4, 4, 4));
        // The raw progress passes through the world curve before painting, as a live transition
        // would.
        const double eased = Motion::world().value(progress);
        c.painter().translate(stage.topLeft());
        // Scales the 300×200 face space to fit the stage, so paintFrame works in the same units
        // the faces were drawn in.
        c.painter().scale(stage.width() / 300, stage.height() / 200);
        ScreenTransition::paintFrame(c.painter(), QRectF(0, 0, 300, 200), faces.first, faces.second, t, eased);
        c.painter().restore();
        c.text(QRectF(r.left(), r.bottom() - 26, r.width(), 20), QStringLiteral("%1 ms").arg(frameMs[f]),
               Type::kCaption.font(), inkSoft(), Qt::AlignHCenter | Qt::AlignTop);
    }
    c.advance(fw * 2 / 3 + 40 + 26);

    c.section(Text::pick("Pointer and counting", "Puntero y recuento"));
    const double w4 = (c.contentWidth() - 3 * 16) / 4;
    const std::pair<QString, HoverLift::Look> lifts[] = {
        {Text::pick("resting", "en reposo"), HoverLift::lookFor(0, true, false)},
        {Text::pick("hovered", "con el puntero"), HoverLift::lookFor(1, true, false)},
    };
    for (int k = 0; k < 2; ++k) {
        const QRectF base(Canvas::kMargin + k * (w4 + 16), c.y() + 6, w4, 110);
        const HoverLift::Look look = lifts[k].second;
        QRectF r = base;
        // Grows or shrinks the card about its own centre by the look's scale.
        r.setSize(base.size() * look.scale);
        r.moveCenter(base.center());
        QColor shade = Brand::navy();
        // The shadow's opacity is tripled in the dark theme.
        shade.setAlphaF(float(look.shadowOpacity * (Theme::isDark() ? 3.0 : 1.0)));
        Shadow::paintRoundedRect(c.painter(), r.translated(0, 10), 18, shade, 18);
        fillRounded(c.painter(), r, 18, Theme::color(Adaptive::Card));
        c.painter().save();
        c.painter().setPen(QPen(Theme::color(Adaptive::Hairline), 1));
        c.painter().drawRoundedRect(r, 18, 18);
        c.painter().restore();
        c.text(r.adjusted(18, 18, -18, -18), lifts[k].first, Type::kHeadline.font(), ink());
    }
    const std::pair<QString, PressStyle::Look> presses[] = {
        {Text::pick("pressed", "pulsado"), PressStyle::lookFor(1, false)},
        {Text::pick("pressed, reduce motion", "pulsado, menos movimiento"), PressStyle::lookFor(1, true)},
    };
    for (int k = 0; k < 2; ++k) {
        // The two press samples fill the third and fourth columns, 30 px lower than the hover
        // cards, with their captions 12 px below.
        const QRectF base(Canvas::kMargin + (2 + k) * (w4 + 16), c.y() + 30, w4, 52);
        const PressStyle::Look look = presses[k].second;
        QRectF r = base;
        r.setSize(base.size() * look.scale);
        r.moveCenter(base.center());
        c.painter().save();
        c.painter().setOpacity(look.opacity);
        fillRounded(c.painter(), r, r.height() / 2, Brand::cta(r));
        c.text(r, Text::pick("Free up space", "Liberar espacio"), Type::kButton.font(), Qt::white, Qt::AlignCenter);
        c.painter().restore();
        c.text(QRectF(base.left(), base.bottom() + 12, base.width(), 20), presses[k].first, Type::kCaption.font(),
               inkSoft(), Qt::AlignHCenter | Qt::AlignTop);
    }
    c.advance(140);
    const double tw = (c.contentWidth() - 3 * 16) / 4;
    // Values from below one byte to tens of gigabytes. The caption shows the raw count: a value
    // below 1 is written through the locale, so it gets a decimal comma in Spanish, and any other
    // value is a plain integer.
    const double values[] = {0.4, 512, 1'500'000, 48'213'000'000};
    const QLocale locale = Text::isSpanish() ? QLocale(QLocale::Spanish, QLocale::Spain) : QLocale(QLocale::English);
    for (int k = 0; k < 4; ++k) {
        const QRectF r(Canvas::kMargin + k * (tw + 16), c.y(), tw, 84);
        c.card(r, 16);
        BytesTicker::paintText(c.painter(), r.adjusted(18, 10, -18, -30), BytesTicker::text(values[k]),
                               Type::kDisplay.font(), ink(), Qt::AlignLeft | Qt::AlignVCenter);
        c.text(QRectF(r.left() + 18, r.bottom() - 28, r.width() - 36, 18),
               QStringLiteral("%1 bytes").arg(values[k] < 1 ? locale.toString(values[k], 'f', 1)
                                                            : QString::number(values[k], 'f', 0)),
               Type::kCaption.font(), inkSoft());
    }
    c.advance(100);
    return c.save(path);
}

} // namespace

// Order of the sheets: the six design pages, then the kit sheets, then the kit's controls.
QList<GalleryPage> galleryPages()
{
    return QList<GalleryPage>{
        {QStringLiteral("colours"), coloursPage},     {QStringLiteral("type"), typePage},
        {QStringLiteral("icons"), iconsPage},         {QStringLiteral("poses"), posesPage},
        {QStringLiteral("live-robot"), liveRobotPage}, {QStringLiteral("motion"), motionPage},
    } + kitPages() + kitControlPages();
}
