/*
 * Builds the activity screen: three figure tiles, a chart of freed bytes per week, and a preview
 * of the share card with copy and save buttons. refresh() reads the model's activity log, the
 * quarantined amount and the clock, turns the log's days into weeks, and pushes the results into
 * the tiles, the chart and the preview. It runs at construction, on the model's activityChanged
 * and batchesChanged signals, and each time the screen is shown. The chart and the preview keep
 * their last input and a cached pixmap, and repaint only when that input or their pixel size
 * changes. Saving renders the image at once, asks the chooser for a path, writes on the thread
 * pool and reports through saved(), while m_saving turns away a second save.
 */
#include "screens/activity/activity_view.h"
#include "design/components/future_reply.h"

#include "design/components/accessible_table.h"
#include "design/components/buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/components/painted.h"
#include "design/components/world_header.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "design/tokens/world.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "screens/activity/share_card.h"
#include "screens/activity/weekly_bar_chart.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Used both for the preview's clip and for its shadow, so the shadow follows the same rounded
// corners.
constexpr double kPreviewRadius = 16;
// A portrait 9:16 shape (135 / 240 = 0.5625); ShareCard::paint scales the whole card to this
// width.
const QSize kPreview(135, 240);

// A figure: its title with a symbol in blue, the value large below.
class StatTile : public Card {
public:
    // The title row is a 14-pixel symbol and a one-line blue title; the large value sits below it
    // and is the only part refresh() changes.
    StatTile(const QString& title, const QString& symbol, QWidget* parent = nullptr) : Card(18, parent)
    {
        body()->setSpacing(8);
        auto* head = new QHBoxLayout;
        head->setSpacing(6);
        auto* icon = new Painted(QSize(14, 14), [symbol](QPainter& p, const QRectF& r) {
            Icons::paint(p, r, symbol, Theme::accent(Accent::Blue));
        });
        icon->setFixedSize(14, 14);
        head->addWidget(icon);
        auto* label = plainTextLabel(title, systemFont(12, QFont::DemiBold), Accent::Blue);
        label->setWordWrap(false);
        head->addWidget(label, 1);
        body()->addLayout(head);
        m_value = new FitLabel;
        m_value->setFont(Font::geist(28, QFont::Bold));
        m_value->setColor(Adaptive::Ink);
        m_value->setMinimumScale(0.5);
        // An Ignored horizontal policy keeps a long value from widening its tile, so the three
        // tiles keep sharing the row through their equal stretch of 1.
        m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        body()->addWidget(m_value);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // The view keeps this pointer in m_tiles to set the text; the card's layout holds the label.
    [[nodiscard]] FitLabel* value() const { return m_value; }

private:
    FitLabel* m_value;
};

// The weekly bars, painted once per change into a pixmap; the invitation
// over them while nothing was ever freed.
class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedHeight(static_cast<int>(WeeklyBarChart::kHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Read as a table: each week and what it freed (made a table before
        // it is named: naming a widget makes and keeps its interface).
        AccessibleTable::attach(this, {{Text::pick("Week", "Semana"), Text::pick("Freed", "Liberado")},
                                       [this] { return int(m_weeks.size()); },
                                       [this](int row, int column) {
                                           // The row is below m_weeks.size(), because the row
                                           // count comes from the callback above and set()
                                           // announces each change of rows.
                                           const ActivityWeeks::Week& week = m_weeks.at(row);
                                           return column == 0 ? week.label
                                                              : WeeklyBarChart::tickLabel(
                                                                    WeeklyBarChart::gigabytes(week.bytes));
                                       }});
        setAccessibleName(Text::pick("Freed each week", "Liberado cada semana"));
    }
    // The note is compared too, because its text follows the language in force and can change
    // while the weeks and the overlay flag stay the same.
    void set(const QList<ActivityWeeks::Week>& weeks, bool overlay)
    {
        const QString note = ActivityView::chartNote(weeks, overlay);
        if (weeks == m_weeks && overlay == m_overlay && note == m_note)
            return;
        m_weeks = weeks;
        m_overlay = overlay;
        m_note = note;
        // Emptying the cache forces paintEvent to redraw, since paintEvent otherwise rebuilds only
        // on a change of size, pixel ratio or theme.
        m_cache = {};
        // Tells assistive tools that the table's rows may differ now.
        AccessibleTable::rowsChanged(this);
        update();
    }
    [[nodiscard]] bool overlay() const { return m_overlay; }
    [[nodiscard]] const QString& note() const { return m_note; }

protected:
    // The pixmap is kept in device pixels: a 600 by 180 widget at ratio 2 gets a 1200 by 360
    // pixmap, which is drawn back at 600 by 180. Moving to a screen with another ratio changes
    // that size and rebuilds it.
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        const bool dark = Theme::isDark();
        if (m_cache.isNull() || m_cache.size() != size() * ratio || m_cacheDark != dark) {
            m_cache = QPixmap(size() * ratio);
            m_cache.setDevicePixelRatio(ratio);
            m_cache.fill(Qt::transparent);
            QPainter p(&m_cache);
            // The bars are painted first, and the note is then written centred and wrapped over
            // them.
            WeeklyBarChart::paint(p, QRectF(rect()), m_weeks, dark);
            if (!m_note.isEmpty()) {
                p.setFont(systemFont(14, QFont::Medium));
                p.setPen(Theme::color(Adaptive::InkSoft, dark));
                p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextWordWrap, m_note);
            }
            // Recorded so that a later switch between light and dark rebuilds the pixmap.
            m_cacheDark = dark;
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_cache);
    }

private:
    // The weeks last drawn, also read by the accessible table.
    QList<ActivityWeeks::Week> m_weeks;
    // What refresh() last passed; showsOverlay() reports it.
    bool m_overlay = false;
    QString m_note;
    QPixmap m_cache;
    bool m_cacheDark = false;
};

// The card at preview size, clipped round; its shadow falls on the card
// around it.
class PreviewView : public QWidget, public ShadowCaster {
public:
    // Clicks pass through to the card beneath; the preview only shows.
    explicit PreviewView(QWidget* parent = nullptr) : QWidget(parent)
    {
        setFixedSize(kPreview);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The language is kept because the card's words follow it, so a switch with the same total
    // still has to repaint.
    void set(qint64 bytes)
    {
        const QString language = Text::pick("en", "es");
        if (bytes == m_bytes && language == m_language)
            return;
        m_bytes = bytes;
        m_language = language;
        m_cache = {};
        update();
    }
    // The shadow is built from the widget's rectangle and kPreviewRadius, so it matches the
    // rounded clip used in paintEvent.
    [[nodiscard]] QList<Cast> shadows() const override
    {
        return {Cast{QRectF(rect()), kPreviewRadius, QColor(0, 0, 0, 84), 8, QPointF(0, 0)}};
    }

protected:
    // Unlike the chart, there is no theme check, because the share card paints the same colours in
    // light and dark.
    void paintEvent(QPaintEvent*) override
    {
        const qreal ratio = devicePixelRatioF();
        if (m_cache.isNull() || m_cache.size() != size() * ratio) {
            m_cache = QPixmap(size() * ratio);
            m_cache.setDevicePixelRatio(ratio);
            m_cache.fill(Qt::transparent);
            QPainter p(&m_cache);
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath clip;
            // ShareCard::paint fills its whole rectangle, so this clip is what rounds the
            // preview's corners.
            clip.addRoundedRect(QRectF(rect()), kPreviewRadius, kPreviewRadius);
            p.setClipPath(clip);
            ShareCard::paint(p, QSizeF(size()), m_bytes);
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_cache);
    }

private:
    // Starts at -1 so that the first set() stores its value.
    qint64 m_bytes = -1;
    QString m_language;
    QPixmap m_cache;
};

} // namespace

// With no chooser given, Qt's save dialog is used. window() is asked at each request, so the
// dialog is modal to whichever window holds the screen at that time.
ActivityView::ActivityView(AppModel& model, CardExport::SaveChooser chooser, QWidget* parent)
    : ScreenFrame(QStringLiteral("screen-activity"),
                  Header{Module::Activity, Text::pick("My activity", "Mi actividad"),
                         Text::pick("What you really freed, week by week. It counts when it leaves the "
                                    "quarantine: no inflated numbers.",
                                    "Lo que de verdad liberaste, semana a semana. Cuenta cuando sale de la "
                                    "cuarentena: nada de números inflados."),
                         std::nullopt},
                  parent),
      m_model(model), m_chooser(std::move(chooser))
{
    if (!m_chooser)
        m_chooser = CardExport::makeSaveChooser([this] { return window(); });
    QVBoxLayout* column = this->column();

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(16);
    // The order here fixes the indices refresh() writes to: 0 is the amount freed, 1 the streak, 2
    // the amount in quarantine.
    const struct {
        Text::Pair title;
        const char* symbol;
    } kTiles[] = {{{"Freed", "Liberado"}, "sparkles"},
                  {{"Streak", "Racha"}, "flame.fill"},
                  {{"In quarantine", "En cuarentena"}, "shield.lefthalf.filled"}};
    for (const auto& tile : kTiles) {
        auto* made = new StatTile(Text::pick(tile.title.english, tile.title.spanish), QString::fromUtf8(tile.symbol));
        m_tiles.append(made->value());
        tiles->addWidget(made, 1);
    }
    column->addLayout(tiles);

    auto* chartCard = new Card(18);
    chartCard->body()->setSpacing(12);
    auto* chartTitle = plainTextLabel(Text::pick("Freed per week", "Liberado por semana"),
                                      systemFont(15, QFont::DemiBold), Adaptive::Ink);
    chartCard->body()->addWidget(chartTitle);
    m_chart = new ChartView;
    m_chart->setObjectName(QStringLiteral("weeklyChart"));
    chartCard->body()->addWidget(m_chart);
    column->addWidget(chartCard);

    auto* shareCard = new Card(18);
    auto* share = new QHBoxLayout;
    share->setSpacing(20);
    m_preview = new PreviewView;
    m_preview->setObjectName(QStringLiteral("sharePreview"));
    share->addWidget(m_preview, 0, Qt::AlignVCenter);
    auto* side = new QVBoxLayout;
    side->setSpacing(10);
    // Stretches above and below centre the text and the buttons vertically beside the preview.
    side->addStretch(1);
    side->addWidget(plainTextLabel(Text::pick("Your card to share", "Tu tarjeta para compartir"),
                                   Font::geist(20, QFont::Bold), Adaptive::Ink));
    side->addWidget(plainTextLabel(Text::pick("Vertical format for stories. It carries no personal data, only what "
                                              "you got back.",
                                              "Formato vertical para historias. No lleva ningún dato personal, solo "
                                              "lo que recuperaste."),
                                   systemFont(13), Adaptive::InkSoft));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_copy = new PrimaryButton(Text::pick("Copy image", "Copiar imagen"), QStringLiteral("doc.on.doc"));
    m_copy->setObjectName(QStringLiteral("copyImage"));
    m_save = new GhostButton(Text::pick("Save…", "Guardar…"), QStringLiteral("square.and.arrow.down"));
    m_save->setObjectName(QStringLiteral("saveImage"));
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    side->addLayout(buttons);
    side->addStretch(1);
    share->addLayout(side, 1);
    shareCard->body()->addLayout(share);
    column->addWidget(shareCard);
    connect(m_copy, &QAbstractButton::clicked, this, &ActivityView::copyCard);
    connect(m_save, &QAbstractButton::clicked, this, &ActivityView::saveCard);

    // refresh() reads more than the activity log, including the quarantined amount, so both
    // signals lead to it.
    connect(&m_model, &AppModel::activityChanged, this, &ActivityView::refresh);
    connect(&m_model, &AppModel::batchesChanged, this, &ActivityView::refresh);
    // Fills the tiles, the chart and the preview before the screen is first shown.
    refresh();
}

void ActivityView::showEvent(QShowEvent* event)
{
    ScreenFrame::showEvent(event);
    // The week may have turned while the screen was away.
    refresh();
}

void ActivityView::refresh()
{
    const ActivityLog& log = m_model.activity();
    const qint64 total = log.total();
    const QDateTime now = m_model.now();
    // Kept in m_weeks for weeks(); the chart gets its own copy through set().
    m_weeks = ActivityWeeks::weeks(log.days(), now);
    // The greeting pose shows only while nothing was ever freed; otherwise the header has no pose.
    header()->setPose(total == 0 ? std::optional<Pose>(Pose::Saludando) : std::nullopt);

    setPill(Text::pick("%1 in total", "%1 en total").arg(Text::bytes(total)));
    m_tiles[0]->setText(Text::bytes(total));
    m_tiles[1]->setText(ActivityWeeks::streak(log.weekStreak(now)));
    m_tiles[2]->setText(Text::bytes(m_model.quarantined()));
    // m_chart and m_preview are always the ChartView and PreviewView made in the constructor. A
    // total of 0 turns on the chart's invitation.
    static_cast<ChartView*>(m_chart)->set(m_weeks, total == 0);
    static_cast<PreviewView*>(m_preview)->set(total);
}


// The texts come out in the tiles' order, as they were last set by refresh().
QStringList ActivityView::tileValues() const
{
    QStringList out;
    for (const FitLabel* tile : m_tiles)
        out.append(tile->text());
    return out;
}

// Reads what refresh() last passed to the chart, not the model.
bool ActivityView::showsOverlay() const { return static_cast<ChartView*>(m_chart)->overlay(); }

QString ActivityView::chartNote() const { return static_cast<ChartView*>(m_chart)->note(); }

// nothingFreed wins over everything else. With a positive total but all eight weeks at 0 or less
// (all freeing happened earlier), the "nothing in these eight weeks" note is returned; an empty
// list counts as all weeks at 0 because all_of is true on it. Otherwise the result is empty and
// the chart draws no text.
QString ActivityView::chartNote(const QList<ActivityWeeks::Week>& weeks, bool nothingFreed)
{
    if (nothingFreed)
        return Text::pick("What you free each week shows up here.", "Aquí verás lo que liberes cada semana.");
    const bool noBars =
        std::all_of(weeks.cbegin(), weeks.cend(), [](const ActivityWeeks::Week& week) { return week.bytes <= 0; });
    if (noBars)
        return Text::pick("Nothing freed in these eight weeks.", "Nada liberado en estas ocho semanas.");
    return {};
}

void ActivityView::copyCard()
{
    // The image is rendered at the card's full size from the current total, not taken from the
    // smaller preview.
    const QImage image = ShareCard::render(m_model.activity().total());
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Clearing first drops whatever formats the clipboard held before the image is set.
    clipboard->clear();
    clipboard->setImage(image);
    m_model.notify(Text::pick("Copied. Paste it in your stories or messages.",
                              "Copiada. Pégala en tus historias o mensajes."),
                   Toast::Tone::Success);
}

void ActivityView::saveCard()
{
    // A press that comes while the chooser or the write is still pending is ignored; the save
    // button is also disabled then.
    if (m_saving)
        return;
    // The picture is made now, in the language of the press.
    const QImage image = ShareCard::render(m_model.activity().total());
    setSaving(true);
    QPointer<ActivityView> self(this);
    // The QPointer lets an answer that arrives after the view is gone do nothing. A cancel (no
    // path) only turns the saving state off again.
    m_chooser(CardExport::request(), [self, image](std::optional<QString> path) {
        if (!self)
            return;
        if (!path) {
            self->setSaving(false);
            return;
        }
        ActivityView* view = self;
        // write() blocks, so it runs on the global thread pool; its result comes back to saved()
        // through the view.
        FutureReply::whenDone(view, QtConcurrent::run(QThreadPool::globalInstance(), [image, destination = *path] {
                                  return CardExport::write(image, destination);
                              }),
                              [view](const CardExport::Saved& result) { view->saved(result); });
    });
}

// Turns the saving state off first on every outcome. An error shows the system's text as a
// message; a rename shows only the new file name. A plain success shows nothing.
void ActivityView::saved(const CardExport::Saved& result)
{
    setSaving(false);
    if (result.error) {
        m_model.setMessage(Text::pick("Couldn't save the image: %1", "No se pudo guardar la imagen: %1")
                               .arg(*result.error));
        return;
    }
    if (result.renamed)
        m_model.notify(Text::pick("Saved as %1: that name was taken.", "Guardada como %1: ese nombre ya existía.")
                           .arg(QFileInfo(result.path).fileName()),
                       Toast::Tone::Info);
}

// Keeps the flag and the save button in step, so that saving() and the button always agree.
void ActivityView::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(!saving);
}

// The empty chooser makes the view fall back to Qt's save dialog.
QWidget* makeActivityScreen(AppModel& model, QWidget* parent) { return new ActivityView(model, {}, parent); }
