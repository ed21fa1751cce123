// The quarantine's pictures: the screen empty, full and with five batches,
// its dialogs and a row in flight; the confirmation sheet; the celebration and its burst.
#include "gallery_pages.h"
#include "model/app_environment.h"
#include "screen_shots.h"

#include "canvas.h"
#include "fixture_world.h"

#include "design/components/buttons.h"
#include "design/components/confirm_dialog.h"
#include "design/components/confirm_move_sheet.h"
#include "design/components/glow_burst.h"
#include "design/components/overlay_host.h"
#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "screens/quarantine/quarantine_view.h"
#include "shell/celebration_sheet.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>

#include <memory>

namespace {

// The window size shared by every frame and view on these pages.
const QSize kScreen(916, 780);

// Shared by all the quarantine pages through world(), until releaseQuarantinePages() resets it.
std::unique_ptr<FixtureWorld> fixture;

FixtureWorld& world() { return pageWorld(fixture); }

// A window-sized frame with its overlay, the way the app shows sheets.
struct Frame {
    // The host is a Qt child of the widget, so it goes when the frame does.
    Frame()
    {
        widget.resize(kScreen);
        host = new OverlayHost(&widget);
    }
    QWidget widget;
    OverlayHost* host;
};

GalleryPage screenPage(const QString& state)
{
    return {QStringLiteral("quarantine-") + state, [state](const QString& path) {
                FixtureWorld& w = world();
                // The empty state builds its own model over a quarantine folder inside a fresh
                // temporary folder, taking only the world's defaults. The view has no frame, so no
                // overlay host.
                if (state == QStringLiteral("empty")) {
                    // A model over an empty quarantine of its own.
                    QTemporaryDir empty;
                    AppModel::Environment env;
                    env.defaults = std::shared_ptr<Defaults>(&w.defaults(), [](Defaults*) {});
                    env.quarantineRoot = empty.filePath(QStringLiteral("Cuarentena"));
                    AppModel model(env);
                    QuarantineView emptyView(model);
                    emptyView.resize(kScreen);
                    settleEvents();
                    return showAndSave(emptyView, path);
                }
                Frame frame;
                auto* view = new QuarantineView(w.model(), &frame.widget);
                view->resize(kScreen);
                // The view was created after the host, so without raising the host the view would
                // sit above any sheet.
                frame.host->raise();
                frame.widget.setAttribute(Qt::WA_DontShowOnScreen);
                frame.widget.show();
                settleEvents();
                const QStringList ids = view->rowIds();
                // Clicks the first row's "freeNow" button to bring up its dialog. With no rows the
                // page shows the plain screen.
                if (state == QStringLiteral("dialog") && !ids.isEmpty())
                    view->row(ids.first())->findChild<QAbstractButton*>(QStringLiteral("freeNow"))->click();
                if (state == QStringLiteral("freeall"))
                    view->freeAllButton()->click();
                const bool ok = showAndSave(frame.widget, path);
                // Closes whatever sheet the click opened before the frame and its host are
                // destroyed.
                frame.host->dismissAll();
                return ok;
            }};
}

// What the first row is doing when the shot is taken.
enum class Work { None, PutBack, Free };

// The screen over a quarantine of its own, so the shared world keeps its
// batches: `batches` moves of a day apart, each of its own files; with
// `work` a row in flight (a put back or a freeing running).
GalleryPage ownQuarantinePage(const QString& state, int batches, Work work)
{
    return {QStringLiteral("quarantine-") + state, [=](const QString& path) {
                FixtureWorld& w = world();
                QTemporaryDir dir;
                const QString home = dir.filePath(QStringLiteral("home"));
                QDir().mkpath(home);
                const QString root = dir.filePath(QStringLiteral("Cuarentena"));
                const QStringList names{QStringLiteral("informe final.pdf"), QStringLiteral("notas.txt"),
                                        QStringLiteral("Cache"), QStringLiteral("registro.log"),
                                        QStringLiteral("vacaciones 2019.mov"), QStringLiteral("instalador.deb")};
                // Batch b gets b % 3 + 2 files: 2, 3, 4, then 2 again. Names cycle from index b,
                // and each file name is prefixed with b + 1. Each file is 120,000 × (b + 1) × (i +
                // 1) bytes, so the fourth file of batch 3 is 1,440,000 bytes.
                for (int b = 0; b < batches; ++b) {
                    QList<Quarantine::Item> items;
                    for (int i = 0; i <= b % 3 + 1; ++i) {
                        const QString name = names.at((b + i) % names.size());
                        QFile file(home + QStringLiteral("/%1 %2").arg(b + 1).arg(name));
                        const qint64 bytes = 120'000 * (b + 1) * (i + 1);
                        if (file.open(QIODevice::WriteOnly))
                            file.write(QByteArray(bytes, 'x'));
                        // The item keeps its path and planned size even if the file could not be
                        // opened.
                        items.append({file.fileName(), bytes});
                    }
                    // Batch b is dated b − batches + 1 days from the world's now. The last batch
                    // is today and the first is batches − 1 days earlier.
                    Quarantine(root, {home}).move(items, w.now().addDays(b - batches + 1), 7);
                }
                AppModel::Environment env;
                env.defaults = std::shared_ptr<Defaults>(&w.defaults(), [](Defaults*) {});
                env.quarantineRoot = root;
                env.allowedRoots = {home};
                // The world's clock: no batch is yet due for the expiry purge.
                env.clock = [now = w.now()] { return now; };
                AppModel model(env);
                // The result of this wait is carried into the page's result, so a model that never
                // sees every batch fails the page.
                bool ok = waitUntil([&] { return model.batches().size() >= batches; });
                QuarantineView view(model);
                view.resize(kScreen);
                view.setAttribute(Qt::WA_DontShowOnScreen);
                view.show();
                settleEvents();
                // PutBack goes through the first row's button. Free calls purge on the first batch
                // directly.
                if (work != Work::None && !view.rowIds().isEmpty()) {
                    if (work == Work::PutBack)
                        view.row(view.rowIds().first())->findChild<QAbstractButton*>(QStringLiteral("putBack"))->click();
                    else
                        Q_UNUSED(model.purge(model.batches().first()));
                    // Drawn as the click leaves it: the put back's end comes
                    // through the event loop, which does not turn before the shot.
                    ok = saveShot(view, path) && ok;
                } else {
                    ok = showAndSave(view, path) && ok;
                }
                // Waits for every busy batch to finish before the model is destroyed at the end of
                // this scope. The page succeeds only if the wait also does.
                return waitUntil([&] { return model.busyBatches().isEmpty(); }) && ok;
            }};
}

GalleryPage confirmPage(const QString& state, int lines, bool handOff, qint64 bytes, bool leftOut = false)
{
    // world() is called only so the shared world exists. The sheet itself does not use it.
    return {QStringLiteral("confirm-") + state, [=](const QString& path) {
                world();
                Frame frame;
                ConfirmMoveSheet::Request request;
                // Line i is bytes × (lines − i), so lines come largest first: 3 lines at
                // 2,000,000,000 give 6, 4 and 2 billion. A `bytes` of zero makes every line zero.
                // The second line carries a long name with no breaks.
                for (int i = 0; i < lines; ++i)
                    request.lines.append({i == 1 ? QStringLiteral("com.example.ungrandísimonombredecaché")
                                                 : QStringLiteral("Cache %1").arg(i + 1),
                                          QStringLiteral("~/.cache/some/deeply/nested/folder/of/the/app/%1").arg(i),
                                          bytes * (lines - i)});
                if (handOff) {
                    // Text::pick chooses the English or Spanish text, so each language pass shows
                    // its own wording.
                    request.headline = Text::pick("Move 3 files to “Backup”?", "¿Pasar 3 archivos a «Backup»?");
                    request.note = Text::pick("I copy each one to “Backup”, check the copy is identical, and only "
                                              "then does the original wait 7 days in quarantine. If anything "
                                              "fails, the original stays.",
                                              "Copio cada uno a «Backup», compruebo que la copia es idéntica y solo "
                                              "entonces el original espera 7 días en la cuarentena. Si algo falla, "
                                              "el original se queda.");
                    request.action = Text::pick("Move to disk", "Pasar al disco");
                }
                if (leftOut)
                    request.leftOut = Text::pick(
                        "In use by programs open now, so I left them: 1 log, 1 emulator device, 1 chat folder.",
                        "En uso por programas abiertos ahora, así que los dejé: 1 registro, 1 dispositivo del "
                        "emulador, 1 carpeta de chat.");
                auto* sheet = new ConfirmMoveSheet(request, {});
                // The sheet's unanswered() value is handed to present() along with the sheet.
                frame.host->present(QStringLiteral("move"), sheet, sheet->unanswered());
                const bool ok = showAndSave(frame.widget, path);
                frame.host->dismissAll();
                return ok;
            }};
}

GalleryPage celebrationPage(const QString& state, bool withID, bool dialog)
{
    return {QStringLiteral("celebration-") + state, [=](const QString& path) {
                FixtureWorld& w = world();
                Frame frame;
                std::optional<QString> id;
                // An id is passed only when asked for and the world has at least one batch.
                // Otherwise the sheet gets none.
                if (withID && !w.model().batches().isEmpty())
                    id = w.model().batches().first().id;
                auto* sheet = new CelebrationSheet(w.model(), 1'250'000'000, id);
                frame.host->present(QStringLiteral("celebration"), sheet);
                frame.widget.setAttribute(Qt::WA_DontShowOnScreen);
                frame.widget.show();
                settleEvents();
                // The free button is clicked after events settle, so the dialog opens over a sheet
                // that is already laid out.
                if (dialog)
                    sheet->freeButton()->click();
                // The burst halfway through its rings, the count and the robot's cheer done.
                playMotion(450);
                const bool ok = showAndSave(frame.widget, path);
                frame.host->dismissAll();
                return ok;
            }};
}

GalleryPage burstPage()
{
    return {QStringLiteral("celebration-burst"), [](const QString& path) {
                Canvas c(420, Text::pick("Glow burst", "Destello"),
                         Text::pick("At 0, 0.45 and 0.9 seconds, on the card colour",
                                    "A los 0, 0,45 y 0,9 segundos, sobre el color de tarjeta"));
                // Three cards 340 wide, spaced 362 apart, leave 22 between cards.
                double x = Canvas::kMargin;
                for (const double t : {0.0, 0.45, 0.9}) {
                    const QRectF box(x, c.y() + 10, 340, 196);
                    c.card(box);
                    QPainter& p = c.painter();
                    p.save();
                    p.setClipRect(box);
                    // The translation puts the burst's point (260, 160) on the card's centre. The
                    // clip keeps the 520 × 300 burst inside the 340 × 196 card.
                    p.translate(box.center() - QPointF(260, 160));
                    GlowBurst::paint(p, QSizeF(520, 300), t);
                    p.restore();
                    x += 362;
                }
                return c.save(path);
            }};
}

} // namespace

// Drops the shared world once every pass has drawn its pages.
void releaseQuarantinePages() { fixture.reset(); }

QList<GalleryPage> quarantinePages()
{
    // Batches, empty, dialog and freeall use the shared world. The three own-quarantine pages
    // build theirs so the shared one keeps its batches unchanged.
    return {screenPage(QStringLiteral("batches")),
            screenPage(QStringLiteral("empty")),
            screenPage(QStringLiteral("dialog")),
            screenPage(QStringLiteral("freeall")),
            ownQuarantinePage(QStringLiteral("busy"), 1, Work::PutBack),
            ownQuarantinePage(QStringLiteral("freeing"), 2, Work::Free),
            ownQuarantinePage(QStringLiteral("five"), 5, Work::None),
            confirmPage(QStringLiteral("one"), 1, false, 48'000'000),
            confirmPage(QStringLiteral("three"), 3, false, 2'000'000'000),
            confirmPage(QStringLiteral("hundred"), 100, false, 1'000'000),
            confirmPage(QStringLiteral("handoff"), 3, true, 700'000'000),
            confirmPage(QStringLiteral("zero"), 3, false, 0),
            confirmPage(QStringLiteral("leftout"), 2, false, 30'000'000, true),
            celebrationPage(QStringLiteral("id"), true, false),
            celebrationPage(QStringLiteral("noid"), false, false),
            celebrationPage(QStringLiteral("dialog"), true, true),
            burstPage()};
}
