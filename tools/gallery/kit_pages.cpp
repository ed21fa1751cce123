// The component kit's gallery sheets, built from the real widgets.
#include "gallery_pages.h"
#include "kit_sheet.h"
#include "screen_shots.h"

#include "design/components/adaptive_grid_layout.h"
#include "design/components/buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/dashboard.h"
#include "design/components/fit_label.h"
#include "design/components/folder_access_card.h"
#include "design/components/keyed_column.h"
#include "design/components/lazy_column.h"
#include "design/components/module_icon.h"
#include "design/components/painted.h"
#include "design/components/progress_ring.h"
#include "design/components/pulse.h"
#include "design/components/scan_cards.h"
#include "design/components/segmented_control.h"
#include "design/components/switch.h"
#include "design/components/world_header.h"
#include "design/motion/animated_value.h"
#include "design/motion/animation_driver.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/prefs/text.h"

#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>

namespace {

// Returns whichever of the English or Spanish strings Text::pick chooses, so every page title,
// caption and sample text follows the same language setting.
QString pick(const char* en, const char* es)
{
    return Text::pick(en, es);
}

// Sets the width and hands back the same pointer, so a widget can be built, sized and passed to
// captioned or addWidget in one expression.
QWidget* fixedWidth(QWidget* w, int width)
{
    w->setFixedWidth(width);
    return w;
}

// Lays out a primary row in four states, a second primary row of hard cases (long titles in a 250
// px box, markup and an ampersand in a title), and a ghost row in four states, then returns
// whether render saved the PNG.
bool buttonsPage(const QString& path)
{
    KitSheet s(pick("Buttons", "Botones"), pick("Primary and ghost buttons in every state; long titles shrink to 12 px, then elide",
                                                 "Botones principales y secundarios en cada estado; los títulos largos se reducen a 12 px y luego se recortan"));
    s.section(pick("Primary", "Principal"));
    QHBoxLayout* r = s.row(24);
    r->addWidget(KitSheet::captioned(new PrimaryButton(pick("Free up space", "Liberar espacio"), QStringLiteral("sparkles")),
                                     pick("enabled", "activo")));
    auto* hovered = new PrimaryButton(pick("Scan", "Analizar"), QStringLiteral("magnifyingglass"));
    // Forces the hover look directly, because the sheet's page is never on screen and no real
    // pointer can reach it.
    hovered->setHovered(true);
    r->addWidget(KitSheet::captioned(hovered, pick("hovered", "con el puntero")));
    r->addWidget(KitSheet::captioned(new PrimaryButton(pick("Scan", "Analizar")), pick("no symbol", "sin símbolo")));
    auto* disabled = new PrimaryButton(pick("Move to quarantine", "Mover a cuarentena"), QStringLiteral("sparkles"));
    disabled->setEnabled(false);
    r->addWidget(KitSheet::captioned(disabled, pick("disabled", "desactivado")));
    r->addStretch(1);
    QHBoxLayout* r2 = s.row(24);
    // The Spanish title is a literal rather than picked, so the long-title case appears in both
    // languages; the fixed 250 px leaves the title too little room at its normal size.
    r2->addWidget(KitSheet::captioned(fixedWidth(new PrimaryButton(QStringLiteral("Mover todo a la cuarentena")), 250),
                                      pick("long Spanish title, shrunk", "título largo, reducido")));
    // A still longer title plus a symbol in the same 250 px, so the caption's expected result
    // (elided once the title is at 12 px) can be compared with what the button actually draws.
    r2->addWidget(KitSheet::captioned(
        fixedWidth(new PrimaryButton(QStringLiteral("Mover todos los elementos seleccionados a la cuarentena"),
                                     QStringLiteral("sparkles")),
                   250),
        pick("longer still: elided at 12 px", "aún más largo: recortado a 12 px")));
    // The title holds HTML tags and a bare ampersand; the caption states that both should appear
    // as literal characters, so any markup parsing or mnemonic handling would be visible on the
    // sheet.
    r2->addWidget(KitSheet::captioned(new PrimaryButton(QStringLiteral("Save & <b>quit</b>")),
                                      pick("markup and & stay text", "el marcado y & quedan como texto")));
    r2->addStretch(1);
    s.section(pick("Ghost", "Secundario"));
    QHBoxLayout* r3 = s.row(24);
    r3->addWidget(KitSheet::captioned(new GhostButton(pick("Search again", "Buscar otra vez"), QStringLiteral("arrow.clockwise")),
                                      pick("idle", "en reposo")));
    auto* ghostHover = new GhostButton(pick("Compress", "Comprimir"), QStringLiteral("externaldrive"));
    ghostHover->setHovered(true);
    r3->addWidget(KitSheet::captioned(ghostHover, pick("hovered", "con el puntero")));
    auto* ghostOff = new GhostButton(pick("Compress", "Comprimir"), QStringLiteral("externaldrive"));
    ghostOff->setEnabled(false);
    // Caption describes the disabled ghost state as it appears when an action bar turns the button
    // off.
    r3->addWidget(KitSheet::captioned(ghostOff, pick("disabled by an action bar", "desactivado por la barra")));
    r3->addWidget(KitSheet::captioned(new GhostButton(pick("Details", "Detalles")), pick("no symbol", "sin símbolo")));
    r3->addStretch(1);
    return s.render(path);
}

// Builds a 200 by 90 painted block with a translucent diagonal gradient (alpha 60 of 255) and the
// given text centred in the ink colour, used as filler so a card's padding shows against it.
QWidget* swatchBlock(const QString& text)
{
    auto* block = new Painted(QSize(200, 90), [text](QPainter& p, const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor(0x5E, 0x8B, 0xFF, 60));
        g.setColorAt(1, QColor(0x3F, 0xD0, 0xE0, 60));
        p.fillRect(r, g);
        p.setPen(Theme::color(Adaptive::Ink));
        p.setFont(systemFont(13));
        p.drawText(r, Qt::AlignCenter, text);
    });
    // Keeps the block at least 90 px tall inside the card's layout, so both cards on the cards
    // page show their content at the same height.
    block->setMinimumHeight(90);
    return block;
}

// Places three cards in a row: padding 0 and padding 18 around the same kind of swatch, then a
// padded card of wrapped text, at fixed widths of 300, 300 and 380 px.
bool cardsPage(const QString& path)
{
    KitSheet s(pick("Cards", "Tarjetas"), pick("The card at padding 0 (content against the hairline) and 18",
                                               "La tarjeta con margen 0 (contenido contra el borde) y 18"));
    QHBoxLayout* r = s.row(28);
    auto* flush = new Card(0);
    flush->body()->addWidget(swatchBlock(pick("padding 0", "margen 0")));
    auto* padded = new Card(18);
    padded->body()->addWidget(swatchBlock(pick("padding 18", "margen 18")));
    auto* text = new Card(18);
    auto* words = new QLabel(pick("A card holds a block of a screen: a rounded surface, a hairline inside its edge and a faint shadow.",
                                  "Una tarjeta reúne un bloque de la pantalla: una superficie redondeada, un filo fino y una sombra tenue."));
    // Without word wrap, the label would ask for its whole sentence on one line and push the card
    // past its fixed 380 px.
    words->setWordWrap(true);
    words->setFont(systemFont(14));
    text->body()->addWidget(words);
    r->addWidget(fixedWidth(flush, 300));
    r->addWidget(fixedWidth(padded, 300));
    r->addWidget(fixedWidth(text, 380));
    r->addStretch(1);
    return s.render(path);
}

// Renders three module banners: Cleanup with a pill, Media with a very long Spanish description,
// and Security with an overlong title and an explicit pose; the first two pass std::nullopt for
// the pose.
bool headersPage(const QString& path)
{
    KitSheet s(pick("World headers", "Cabeceras"), pick("The banner at the top of a module screen", "La cabecera de cada pantalla"));
    const World& cleanup = World::of(Module::Cleanup);
    s.add(new WorldHeader(cleanup, Module(Module::Cleanup).title(),
                          pick("Caches, logs and leftovers you can let go of.", "Cachés, registros y restos que puedes soltar."),
                          std::nullopt, 150, new WorldPill(pick("12.4 GB found", "12,4 GB encontrados"))));
    // Uses a literal Spanish title and description in both languages, so the longest body text is
    // always exercised whatever the language setting.
    s.add(new WorldHeader(World::of(Module::Media), QStringLiteral("Fotos y videos"),
                          QStringLiteral("Aquí aparecen los duplicados, las fotos parecidas, las capturas de pantalla "
                                         "antiguas y los videos más grandes de tu carpeta personal; nada se borra sin "
                                         "que lo confirmes, y todo pasa antes por la cuarentena para que puedas "
                                         "recuperarlo si cambias de idea. Revisa con calma: los grupos se ordenan por "
                                         "el espacio que liberan."),
                          std::nullopt, 150));
    // The subtitle states the rule under test: the title wraps onto more lines at its fixed size
    // rather than shrinking to fit.
    s.add(new WorldHeader(World::of(Module::Security),
                          pick("A title far too long to fit on a single line of the header",
                               "Un título demasiado largo para caber en una sola línea de la cabecera"),
                          pick("The title wraps at 38 px; it never shrinks.", "El título se parte a 38 px; nunca se reduce."),
                          Pose::Celebrando, 150, new WorldPill(pick("pose: celebrating", "pose: celebrando"))));
    return s.render(path);
}

// Shows each safety chip and both risk pills in one row, header pills on a painted module
// backdrop, icon chips in four brand colours, and two section titles.
bool chipsPage(const QString& path)
{
    KitSheet s(pick("Chips, pills and titles", "Etiquetas, píldoras y títulos"),
               pick("Safety chips, the header pill, risk pills, icon chips and section titles",
                    "Etiquetas de seguridad, la píldora de cabecera, píldoras de riesgo, fichas de icono y títulos"));
    s.section(pick("Safety", "Seguridad"));
    QHBoxLayout* r = s.row(12);
    // One chip per listed Safety value, in the order Safe, Review, Never.
    for (Safety safety : {Safety::Safe, Safety::Review, Safety::Never})
        r->addWidget(new SafetyChip(safety));
    r->addSpacing(24);
    r->addWidget(new RiskPill(true));
    r->addWidget(new RiskPill(false));
    r->addStretch(1);
    s.section(pick("On a header", "Sobre una cabecera"));
    // Paints the Apps module's backdrop into a fixed 600 by 80 block, so the pills laid over it
    // show on the surface they are drawn for.
    auto* ground = new Painted(QSize(600, 80), [](QPainter& p, const QRectF& rect) {
        WorldBackdrop::paint(p, rect, World::of(Module::Apps), 20, 0);
    });
    ground->setFixedSize(600, 80);
    // Giving the painted block its own layout puts the pills inside it, on top of the backdrop,
    // instead of beside it in the sheet.
    auto* pills = new QHBoxLayout(ground);
    pills->setContentsMargins(20, 0, 20, 0);
    pills->addWidget(new WorldPill(pick("3 apps unused for a year", "3 apps sin usar desde hace un año")));
    // Markup and an ampersand again, this time inside a pill, to show whether they stay literal
    // text.
    pills->addWidget(new WorldPill(QStringLiteral("<b>x</b> & y")));
    pills->addStretch(1);
    s.add(ground);
    s.section(pick("Icon chips", "Fichas de icono"));
    QHBoxLayout* r2 = s.row(12);
    r2->addWidget(new IconChip(QStringLiteral("sparkles"), Brand::blue(), 42));
    r2->addWidget(new IconChip(QStringLiteral("trash.fill"), Brand::danger(), 42));
    r2->addWidget(new IconChip(QStringLiteral("checkmark.shield.fill"), Brand::success(), 42));
    // A symbol name that matches none of the others, so the sheet shows what IconChip draws when
    // the name is not found.
    r2->addWidget(new IconChip(QStringLiteral("no.such.symbol"), Brand::warning(), 42));
    r2->addStretch(1);
    s.section(pick("Section titles", "Títulos de sección"));
    s.add(new SectionTitle(pick("latest cleanups", "últimas limpiezas")));
    // Text with ß and a digraph letter, which shows the result of any case conversion the section
    // title applies to non-ASCII text.
    s.add(new SectionTitle(QStringLiteral("straße — ǆ")));
    return s.render(path);
}

// Draws rings at 0, 0.25, 0.75 and 1 with a blue-to-cyan gradient over a faint blue track, then
// one ring fed NaN, each 110 px square and captioned with its value.
bool ringsPage(const QString& path)
{
    KitSheet s(pick("Progress rings", "Anillos de progreso"),
               pick("From twelve o'clock, clockwise; 0 is a dot, 1 a closed ring", "Desde las doce, en sentido horario; 0 es un punto, 1 un anillo cerrado"));
    QHBoxLayout* r = s.row(36);
    QColor track = Brand::blue();
    // A track at 12% alpha of the brand blue, shared by every ring, so the unfilled part stays
    // visible but faint.
    track.setAlphaF(0.12f);
    for (double f : {0.0, 0.25, 0.75, 1.0}) {
        auto* ring = new ProgressRing(f, 12, {Brand::blue(), Brand::cyan()}, track);
        ring->setFixedSize(110, 110);
        r->addWidget(KitSheet::captioned(ring, QString::number(f)));
    }
    // std::nan("") gives a quiet NaN, so the sheet shows how ProgressRing draws a fraction that
    // compares false with every number.
    auto* nan = new ProgressRing(std::nan(""), 12, {Brand::success(), Brand::cyan()}, track);
    nan->setFixedSize(110, 110);
    r->addWidget(KitSheet::captioned(nan, QStringLiteral("NaN")));
    r->addStretch(1);
    return s.render(path);
}

// For each of four sizes, adds a section and a row with one icon for every module in
// Module::allCases.
bool iconsPage(const QString& path)
{
    KitSheet s(pick("Module icons", "Iconos de módulo"),
               pick("The twelve modules at 28, 32, 40 and 42, with their coloured shadows",
                    "Los doce módulos a 28, 32, 40 y 42, con su sombra de color"));
    for (double size : {28.0, 32.0, 40.0, 42.0}) {
        s.section(QStringLiteral("%1 px").arg(size));
        // Row spacing grows with the icon size and is truncated to int: 28 gives 19 px, 32 gives
        // 22, 40 gives 28 and 42 gives 29.
        QHBoxLayout* r = s.row(int(size * 0.7));
        for (Module m : Module::allCases())
            r->addWidget(new ModuleIcon(m, size));
        r->addStretch(1);
    }
    return s.render(path);
}

// Freezes three pulse effects at one chosen moment by driving the motion clock by hand, renders
// the page, then lets the animations finish and restores the shared motion state for the pages
// rendered after it.
bool effectsPage(const QString& path)
{
    KitSheet s(pick("Pulse effects", "Efectos de pulso"),
               pick("Each effect at its peak: the glow, the ring and the sheen", "Cada efecto en su punto álgido: el brillo, el anillo y el destello"));
    QHBoxLayout* r = s.row(60);
    r->addSpacing(24);
    auto* tile = new Card(18);
    tile->setFixedSize(260, 120);
    auto* tileText = new QLabel(pick("New items arrived", "Llegaron elementos nuevos"));
    tileText->setFont(systemFont(15, QFont::DemiBold));
    tile->body()->addWidget(tileText);
    r->addWidget(tile);
    auto* ring = new PulseRing(90);
    r->addWidget(ring);
    auto* number = new QLabel(QStringLiteral("12.4 GB"));
    number->setFont(Font::geist(52, QFont::Bold));
    QPalette palette = number->palette();
    palette.setColor(QPalette::WindowText, Theme::color(Adaptive::Ink));
    number->setPalette(palette);
    r->addWidget(number);
    r->addStretch(1);
    // Lays the page out first, so the tile and the number already have their final sizes and
    // positions when the glow and sheen are attached to them.
    s.settle();
    auto* glow = new PulseGlow(tile, Card::kRadius, 0);
    auto* sheen = new NumberSheen(number, 0);
    // The motion gate is a shared instance; turning its instant override off here lets the
    // triggers run real animations, and the override is turned back on before returning.
    MotionGate::instance().setInstantOverride(false);
    // Every trigger below starts at fake time 100000, so the render at 100220 catches all three
    // effects 220 ms into their run.
    MotionClock::setFakeNow(100000);
    glow->setTrigger(1);
    ring->setTrigger(1);
    sheen->setTrigger(1);
    MotionClock::setFakeNow(100220); // the glow's peak; the ring is bright, the band mid-number
    // The result is stored first, so the clean-up steps below run whether or not the save
    // succeeded.
    const bool ok = s.render(path);
    // Jumping far ahead and ticking the driver once carries the started animations past their end,
    // so none is still running when the clock is reset.
    MotionClock::setFakeNow(200000);
    AnimationDriver::instance().tick();
    // Puts the fake clock back at kPageMotionMs and switches instant motion back on, the state
    // these pages otherwise render in.
    MotionClock::setFakeNow(kPageMotionMs);
    MotionGate::instance().setInstantOverride(true);
    return ok;
}

// Shows the start card with a no-op action, a scanning card at 37 %, one with no known progress
// (std::nullopt), and the empty card in the celebrating pose.
bool scanPage(const QString& path)
{
    KitSheet s(pick("Scan cards", "Tarjetas de análisis"), pick("Start, scanning (37 % and unknown), empty", "Inicio, analizando (37 % y sin medida), vacío"));
    s.add(new StartCard(pick("I'll look for caches, logs and leftovers. Nothing is removed without asking.",
                             "Buscaré cachés, registros y restos. No se elimina nada sin preguntar."),
                        pick("Scan", "Analizar"), [] {}));
    s.add(new ScanningCard(0.37, pick("Reading the caches of 14 apps…", "Leyendo las cachés de 14 apps…")));
    s.add(new ScanningCard(std::nullopt, pick("Counting files in Downloads…", "Contando archivos en Descargas…")));
    s.add(new EmptyCard(Pose::Celebrando, pick("All clean: nothing to remove here.", "Todo limpio: aquí no hay nada que quitar.")));
    return s.render(path);
}

// Builds three action bars: enabled with a secondary action, disabled with the same secondary, and
// enabled with no secondary; every callback is a no-op.
bool actionBarPage(const QString& path)
{
    KitSheet s(pick("Action bar", "Barra de acción"), pick("Enabled, disabled, and without a secondary action",
                                                            "Activa, desactivada y sin acción secundaria"));
    const auto secondary = ActionBar::Secondary{pick("Compress", "Comprimir"), [] {}};
    s.add(new ActionBar(pick("12 items selected · 3.2 GB", "12 elementos seleccionados · 3,2 GB"),
                        pick("Move to quarantine", "Mover a cuarentena"), true, secondary, [] {}));
    s.add(new ActionBar(pick("Nothing selected", "Nada seleccionado"), pick("Move to quarantine", "Mover a cuarentena"), false,
                        secondary, [] {}));
    s.add(new ActionBar(pick("4 items selected · 820 MB", "4 elementos seleccionados · 820 MB"),
                        pick("Move to quarantine", "Mover a cuarentena"), true, std::nullopt, [] {}));
    return s.render(path);
}

// Shows the folder-access card with no blocked folders, one, and three; the three-folder case adds
// a trailing slash and a name holding markup and an ampersand.
bool folderPage(const QString& path)
{
    KitSheet s(pick("Folder access", "Acceso a carpetas"), pick("With 0, 1 and 3 blocked folders", "Con 0, 1 y 3 carpetas bloqueadas"));
    const QString home = QStringLiteral("/home/ana/");
    // The empty list gives the card's zero-folder state.
    s.add(new FolderAccessCard({}, [] {}, [] {}));
    s.add(new FolderAccessCard({home + QStringLiteral("Documents")}, [] {}, [] {}));
    s.add(new FolderAccessCard({home + QStringLiteral("Desktop"), home + QStringLiteral("Downloads/"),
                                home + QStringLiteral("<b>Projects & more")},
                               [] {}, [] {}));
    return s.render(path);
}

// Puts three dashboard cards in a row (found items, score meters, share bars), then a section of
// recommendation tiles in an adaptive grid, one of them shown hovered.
bool dashboardPage(const QString& path)
{
    KitSheet s(pick("Dashboard kit", "Piezas del panel"), pick("Cards, lines, bars, the score meter and recommendation tiles",
                                                              "Tarjetas, líneas, barras, el medidor y las recomendaciones"));
    QHBoxLayout* r = s.row(20);
    auto* found = new DashCard({QStringLiteral("sparkles"), Brand::blue(), std::nullopt, pick("What I found", "Lo que encontré"),
                                pick("Sizes are what each item takes on disk.", "Los tamaños son lo que ocupa cada elemento en disco.")},
                               [] {});
    found->content()->setSpacing(8);
    // Each found line gets a symbol, a count string, a label and a byte size; the last one passes
    // a zero count and size with the final flag set, for comparison with the two non-zero lines.
    found->content()->addWidget(new FoundLine(QStringLiteral("trash.fill"), QString::number(1204), pick("junk files", "archivos basura"), 3'400'000'000, false));
    found->content()->addWidget(new FoundLine(QStringLiteral("doc.on.doc"), QStringLiteral("38"), pick("duplicates", "duplicados"), 820'000'000, false));
    found->content()->addWidget(new FoundLine(QStringLiteral("photo"), QStringLiteral("0"), pick("similar photos", "fotos parecidas"), 0, true));
    found->content()->addWidget(new ShareBar(0.62));
    found->content()->addStretch(1);
    r->addWidget(fixedWidth(found, 360));
    // This card leaves the symbol and colour fields empty and passes a module instead, in the
    // third field of the same initializer the other cards use.
    auto* score = new DashCard({{}, {}, Module::OneTap, pick("Tovalin score", "Puntaje Tovalin"), std::nullopt});
    score->content()->setSpacing(10);
    // The big number matches the first meter's 72; the next three meters at 9, 59 and 85 show
    // other positions of the meter.
    auto* value = plainLabel(QStringLiteral("72"), Font::geist(40, QFont::Bold), Adaptive::Ink);
    score->content()->addWidget(value);
    score->content()->addWidget(new ScoreMeter(72));
    for (int v : {9, 59, 85})
        score->content()->addWidget(new ScoreMeter(v));
    score->content()->addStretch(1);
    r->addWidget(fixedWidth(score, 300));
    auto* bars = new DashCard({QStringLiteral("chart.bar.xaxis"), Brand::warning(), std::nullopt, pick("Share bars", "Barras"), std::nullopt});
    bars->content()->setSpacing(10);
    // The fractions run from 0 to 2, so the last bar shows how ShareBar draws a value above 1.
    for (double f : {0.0, 0.1, 0.5, 1.0, 2.0})
        bars->content()->addWidget(new ShareBar(f));
    bars->content()->addStretch(1);
    r->addWidget(fixedWidth(bars, 300));
    r->addStretch(1);
    s.section(pick("Recommendations", "Recomendaciones"));
    auto* grid = new QWidget;
    auto* layout = new AdaptiveGridLayout(grid);
    layout->addWidget(new RecommendTile(Module::Cleanup, pick("Clear app caches", "Vaciar cachés de apps"), 2'100'000'000, true, [] {}));
    // A long Spanish literal title and a 14 GB size, to check wrapping and large sizes in a tile.
    layout->addWidget(new RecommendTile(Module::Media, QStringLiteral("Revisar los videos más grandes de la carpeta personal"), 14'000'000'000, false, [] {}));
    // A zero size, to show the tile with nothing to free.
    layout->addWidget(new RecommendTile(Module::Clutter, pick("Old downloads", "Descargas antiguas"), 0, false, [] {}));
    auto* hovered = new RecommendTile(Module::Apps, pick("Unused apps", "Apps sin usar"), 640'000'000, false, [] {});
    hovered->setHovered(true);
    layout->addWidget(hovered);
    s.add(grid);
    return s.render(path);
}

// Covers fitted labels at 200 px, a two-line label, a segmented control and two switches, a
// seven-tile adaptive grid, a 100 000-row lazy column and a keyed column.
bool helpersPage(const QString& path)
{
    KitSheet s(pick("Helpers", "Ayudantes"), pick("Fitted labels, the adaptive grid, controls and long columns",
                                                  "Etiquetas ajustadas, la rejilla adaptable, controles y columnas largas"));
    s.section(pick("Fitted labels (200 px)", "Etiquetas ajustadas (200 px)"));
    QHBoxLayout* r = s.row(24);
    // Three lengths against the same 200 px width: one that fits, one that should need shrinking,
    // and one too long even at the 0.75 minimum scale.
    const QString texts[] = {pick("Fits", "Cabe"), QStringLiteral("Liberar espacio ahora"),
                             QStringLiteral("Liberar todo el espacio ocupado ahora mismo")};
    for (const QString& t : texts) {
        auto* label = new FitLabel(t);
        label->setFont(Font::geist(16, QFont::DemiBold));
        label->setMinimumScale(0.75);
        label->setFixedWidth(200);
        r->addWidget(label);
    }
    auto* two = new FitLabel(QStringLiteral("Dos líneas como mucho: un texto largo se parte y la segunda línea se recorta al final"));
    two->setMaxLines(2);
    two->setFixedWidth(200);
    r->addWidget(two);
    r->addStretch(1);
    s.section(pick("Controls", "Controles"));
    QHBoxLayout* r2 = s.row(24);
    auto* segments = new SegmentedControl({pick("Light", "Claro"), pick("Dark", "Oscuro"), pick("Like the system", "Como el sistema")});
    // Index 2 picks the third segment; Anim::Instant sets the final state at once, so no animation
    // is mid-way when the page is captured.
    segments->setCurrent(2, Anim::Instant);
    r2->addWidget(segments);
    auto* on = new Switch;
    on->setOn(true, Anim::Instant);
    r2->addWidget(on);
    r2->addWidget(new Switch);
    r2->addStretch(1);
    s.section(pick("Adaptive grid", "Rejilla adaptable"));
    auto* grid = new QWidget;
    auto* layout = new AdaptiveGridLayout(grid);
    for (int i = 0; i < 7; ++i) {
        auto* card = new Card(14);
        card->body()->addWidget(new QLabel(pick("Tile %1", "Ficha %1").arg(i + 1)));
        layout->addWidget(card);
    }
    s.add(grid);
    s.section(pick("Lazy column of 100 000 rows, at row 52 000", "Columna perezosa de 100 000 filas, en la fila 52 000"));
    // Paints each row on demand: its label inset 12 px and a 1 px hairline along the bottom edge,
    // inset 12 px on both sides; the bool argument is ignored.
    auto* column = new LazyColumn(32, [](QPainter& p, const QRectF& rect, int row, bool) {
        p.setPen(Theme::color(Adaptive::Ink));
        p.setFont(systemFont(13));
        p.drawText(rect.adjusted(12, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter, Text::pick("Row %1", "Fila %1").arg(row));
        p.fillRect(QRectF(rect.left() + 12, rect.bottom() - 1, rect.width() - 24, 1), Theme::color(Adaptive::Hairline));
    });
    column->setCount(100000);
    column->setFixedHeight(160);
    // At 32 px per row, the 160 px height shows five rows starting around row 52000, which checks
    // that only the visible rows are painted and that they are placed correctly far down the list.
    column->scrollToRow(52000);
    auto* frame = new Card(0);
    frame->body()->addWidget(column);
    s.add(frame);
    s.section(pick("Keyed column", "Columna por clave"));
    auto* keyed = new KeyedColumn<QString>([](const QString& key, QWidget* parent) {
        auto* l = new QLabel(key, parent);
        // Plain text, so the key "<b>Projects</b>" shows its tags instead of bold text.
        l->setTextFormat(Qt::PlainText);
        return l;
    });
    keyed->setKeys({QStringLiteral("Downloads"), QStringLiteral("Desktop"), QStringLiteral("<b>Projects</b>")});
    s.add(keyed);
    return s.render(path);
}

} // namespace

// Maps each page name to the function that builds it; every function takes the output path and
// reports whether the PNG was written.
QList<GalleryPage> kitPages()
{
    return {
        {QStringLiteral("kit-buttons"), buttonsPage},     {QStringLiteral("kit-cards"), cardsPage},
        {QStringLiteral("kit-headers"), headersPage},     {QStringLiteral("kit-chips"), chipsPage},
        {QStringLiteral("kit-rings"), ringsPage},         {QStringLiteral("kit-icons"), iconsPage},
        {QStringLiteral("kit-effects"), effectsPage},     {QStringLiteral("kit-scan"), scanPage},
        {QStringLiteral("kit-actionbar"), actionBarPage}, {QStringLiteral("kit-folder"), folderPage},
        {QStringLiteral("kit-dashboard"), dashboardPage}, {QStringLiteral("kit-helpers"), helpersPage},
    };
}
