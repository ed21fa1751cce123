/*
 * Builds the quarantine screen: an empty card, a bar with a note and a free-all button, and a
 * keyed column of BatchRow cards, one per batch id. Each model signal about batches, busy batches
 * or quarantine days runs refresh, which rereads the model, switches between the empty card and
 * the list, syncs the column's keys to the batch ids, plays RowGhost pictures for rows that leave
 * or enter while the screen shows, then has every row redisplay itself. Row buttons call putBack,
 * which starts a restore, or askToFree; the free-all button calls askToFreeAll. The open
 * confirmation is kept in m_dialog, and a second one is refused while it is open.
 */
#include "screens/quarantine/quarantine_view.h"
#include "design/components/future_reply.h"

#include "design/components/buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/confirm_dialog.h"
#include "design/components/danger_text_button.h"
#include "design/components/fit_label.h"
#include "design/components/keyed_column.h"
#include "design/components/painted.h"
#include "design/components/scan_cards.h"
#include "design/components/world_header.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "platform/system_locale.h"
#include "screens/quarantine/quarantine_rows.h"
#include "screens/quarantine/row_transition.h"
#include "design/motion/motion_gate.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

//  ┌────────────────────────────────────────────────────────────┐
//  │ [box]  3 items · 1.2 MB                 (Put back) Free now │
//  │        Cleaned … · deleted …                               │
//  │        a · b · c · d …                                     │
//  └────────────────────────────────────────────────────────────┘
class BatchRow : public Card {
public:
    // The two callbacks are bound to the buttons' clicks with the row as context, so the
    // connections end with the row.
    BatchRow(std::function<void()> putBack, std::function<void()> freeNow, QWidget* parent) : Card(18, parent)
    {
        auto* line = new QHBoxLayout;
        line->setSpacing(14);
        body()->addLayout(line);
        auto* icon = new Painted(QSize(26, 26), [](QPainter& p, const QRectF& r) {
            Icons::paint(p, r, QStringLiteral("shippingbox.fill"), Theme::accent(Accent::Blue));
        });
        icon->setFixedSize(26, 26);
        line->addWidget(icon, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        // One line each, cut with "…" when the row is narrow: a row's height
        // does not hang on its width, so a refresh over many rows lays them
        // out from their kept sizes instead of measuring every text again.
        auto line1 = [](const QString& name, const QFont& font, Adaptive colour) {
            auto* label = new FitLabel;
            label->setObjectName(name);
            label->setFont(font);
            label->setColor(colour);
            label->setMinimumScale(1.0);
            label->setMaxLines(1);
            // An ignored horizontal size policy makes the layout disregard the text's width hint,
            // so a long text never widens the row and is cut to whatever width the row has.
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            return label;
        };
        m_count = line1(QStringLiteral("batchCount"), systemFont(14, QFont::DemiBold), Adaptive::Ink);
        m_dates = line1(QStringLiteral("batchDates"), systemFont(12), Adaptive::InkSoft);
        m_names = line1(QStringLiteral("batchNames"), systemFont(11.5), Adaptive::InkSoft);
        texts->addWidget(m_count);
        texts->addWidget(m_dates);
        // While the batch is being put back or freed, a moving bar stands
        // where its names were, in the same height.
        // The bar follows the words that say what is being done.
        auto* third = new QWidget;
        // Page one holds the names and page two holds the working words with the bar; set picks
        // the page from the row's busy flag.
        m_third = new QStackedLayout(third);
        m_third->addWidget(m_names);
        auto* working = new QWidget;
        auto* workingLine = new QHBoxLayout(working);
        workingLine->setContentsMargins(0, 0, 0, 0);
        workingLine->setSpacing(10);
        m_work = line1(QStringLiteral("batchWork"), systemFont(11.5, QFont::DemiBold), Adaptive::InkSoft);
        // Unlike the other labels, the working words keep their preferred width, so the bar, added
        // with stretch 1, takes only the room left beside them.
        m_work->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        workingLine->addWidget(m_work);
        m_busy = new BusyBar;
        m_busy->setObjectName(QStringLiteral("batchBusy"));
        workingLine->addWidget(m_busy, 1, Qt::AlignVCenter);
        m_third->addWidget(working);
        texts->addWidget(third);
        line->addLayout(texts, 1);
        m_putBack = new GhostButton(QuarantineRows::putBack(), QStringLiteral("arrow.uturn.backward"));
        m_putBack->setObjectName(QStringLiteral("putBack"));
        m_free = new DangerTextButton(QuarantineRows::freeNow());
        m_free->setObjectName(QStringLiteral("freeNow"));
        line->addWidget(m_putBack, 0, Qt::AlignVCenter);
        line->addWidget(m_free, 0, Qt::AlignVCenter);
        QObject::connect(m_putBack, &QAbstractButton::clicked, this, std::move(putBack));
        QObject::connect(m_free, &QAbstractButton::clicked, this, std::move(freeNow));
    }

    // Shows `batch`. A row already showing what it would show now is left
    // alone: a refresh over many batches redoes the texts and the layout
    // only of those that changed.
    void display(const Quarantine::Batch& batch, const QSet<QString>& busyBatches,
                 const QSet<QString>& restoringBatches, const QLocale& locale)
    {
        // Shown holds every input the row's texts depend on, including the locale and the
        // language, so a language or locale change redraws a row even when its batch is unchanged.
        Shown shown{batch.date,
                    batch.keepDays,
                    batch.entries.size(),
                    QuarantineRows::size(batch),
                    {},
                    busyBatches.contains(batch.id),
                    restoringBatches.contains(batch.id),
                    locale,
                    Text::isSpanish()};
        // Only the first kNamesShown originals are kept, because the names line shows no more;
        // with 10 entries, 4 names are kept, and the count of 10 still records that " …" follows.
        for (qsizetype i = 0; i < batch.entries.size() && i < QuarantineRows::kNamesShown; ++i)
            shown.firstNames.append(batch.entries.at(i).original);
        // m_shown is empty before the first call, so the first display always fills the row.
        if (m_shown == shown)
            return;
        m_shown = std::move(shown);
        set(QuarantineRows::row(batch, busyBatches, locale, restoringBatches));
        m_putBack->setAccessibleName(QuarantineRows::putBackBatch(batch));
        m_free->setAccessibleName(QuarantineRows::freeNowBatch(batch));
    }

private:
    // What a row's texts and buttons come from.
    struct Shown {
        QDateTime date;
        std::optional<double> keepDays;
        qsizetype count = -1;
        qint64 bytes = 0;
        QStringList firstNames;
        bool busy = false;
        bool restoring = false;
        QLocale locale;
        bool spanish = false;
        bool operator==(const Shown&) const = default;
    };

    void set(const QuarantineRows::Row& row)
    {
        m_count->setText(row.count);
        m_dates->setText(row.dates);
        m_names->setText(row.names);
        m_putBack->setEnabled(!row.busy);
        m_free->setEnabled(!row.busy);
        m_work->setText(row.work);
        // The bar's parent is the working widget, because its layout reparented the bar when it
        // was added, so this selects page two while busy.
        m_third->setCurrentWidget(row.busy ? m_busy->parentWidget() : m_names);
        // The card itself is announced by its count line.
        setAccessibleName(row.count);
    }

    // Empty until the first display, so a new row never counts as already shown.
    std::optional<Shown> m_shown;
    FitLabel* m_count;
    FitLabel* m_dates;
    FitLabel* m_names;
    QStackedLayout* m_third;
    FitLabel* m_work;
    BusyBar* m_busy;
    GhostButton* m_putBack;
    DangerTextButton* m_free;
};

} // namespace

// The subtitle here reflects the days at construction; refresh sets it again whenever the days
// change.
QuarantineView::QuarantineView(AppModel& model, QWidget* parent)
    : ScreenFrame(QStringLiteral("screen-quarantine"),
                  Header{Module::Quarantine, QuarantineRows::title(), QuarantineRows::subtitle(model.quarantineDays()),
                         std::nullopt, PillPlace::ClosesUp},
                  parent),
      m_model(model)
{

    m_empty = new EmptyCard(Pose::Calma, QuarantineRows::emptyText());
    m_empty->setObjectName(QStringLiteral("quarantineEmpty"));
    column()->addWidget(m_empty);

    m_bar = new QWidget;
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* note = plainTextLabel(QuarantineRows::note(), systemFont(13), Adaptive::InkSoft);
    bar->addWidget(note, 1);
    m_freeAll = new PrimaryButton(QString(), QStringLiteral("sparkles"));
    m_freeAll->setObjectName(QStringLiteral("freeAll"));
    bar->addWidget(m_freeAll);
    column()->addWidget(m_bar);
    connect(m_freeAll, &QAbstractButton::clicked, this, &QuarantineView::askToFreeAll);

    // The column calls this for each id that has no row yet; the captured id means the row's
    // buttons look their batch up again at click time.
    m_rows = new KeyedColumn<QString>([this](const QString& id, QWidget* parent) -> QWidget* {
        return new BatchRow([this, id] { putBack(id); }, [this, id] { askToFree(id); }, parent);
    });
    m_rows->setSpacing(12);
    column()->addWidget(m_rows);

    // Each of the three signals runs a full refresh, and the call below fills the screen once at
    // construction.
    connect(&m_model, &AppModel::batchesChanged, this, &QuarantineView::refresh);
    connect(&m_model, &AppModel::busyBatchesChanged, this, &QuarantineView::refresh);
    connect(&m_model, &AppModel::quarantineDaysChanged, this, &QuarantineView::refresh);
    refresh();
}

void QuarantineView::refresh()
{
    const QList<Quarantine::Batch>& batches = m_model.batches();
    const qint64 total = m_model.quarantined();
    const bool empty = batches.isEmpty();
    header()->subtitleLabel()->setText(QuarantineRows::subtitle(m_model.quarantineDays()));
    // The calm pose is shown only on an empty list; otherwise the header shows none.
    header()->setPose(empty ? std::optional<Pose>(Pose::Calma) : std::nullopt);

    // No pill when nothing waits: the header closes up around its texts.
    setPill(empty ? QString() : QuarantineRows::pill(total));

    m_empty->setVisible(empty);
    m_bar->setVisible(!empty);
    m_rows->setVisible(!empty);
    m_freeAll->setTitle(QuarantineRows::freeAllButton(total));
    // Free-all stays off while any batch is being restored or purged.
    m_freeAll->setEnabled(m_model.busyBatches().isEmpty());

    QStringList ids;
    ids.reserve(batches.size());
    for (const Quarantine::Batch& batch : batches)
        ids.append(batch.id);
    const QSet<QString> staying(ids.cbegin(), ids.cend());
    // Rows enter and leave with their transitions while the screen shows.
    const bool animate = isVisible() && !MotionGate::instance().instant();
    const QStringList before = m_rows->keys();
    const QSet<QString> shownBefore(before.cbegin(), before.cend());
    // Ghosts are placed over the column's parent, so row geometry, which is in the column's
    // coordinates, is shifted by the column's position.
    QWidget* stage = m_rows->parentWidget();
    if (animate) {
        // Leaving rows are pictured before the keys change, while the column still holds their
        // widgets.
        for (const QString& id : before) {
            QWidget* leaving = m_rows->row(id);
            if (!staying.contains(id) && leaving && leaving->isVisible())
                RowGhost::play(RowGhost::Kind::Leave, leaving->grab(), leaving->geometry().translated(m_rows->pos()),
                               stage);
        }
    }
    // After this, the column's rows follow the batch order in ids.
    m_rows->setKeys(ids);
    if (animate && !empty) {
        for (const QString& id : ids) {
            if (shownBefore.contains(id))
                continue;
            // Hidden in its place until the layout has placed it and the
            // picture of it has played.
            QPointer<QWidget> entering = m_rows->row(id);
            QSizePolicy policy = entering->sizePolicy();
            // Keeping its size while hidden holds the row's place in the layout, so the rows below
            // do not jump when it is shown.
            policy.setRetainSizeWhenHidden(true);
            entering->setSizePolicy(policy);
            entering->hide();
            // Deferred to the next event loop pass so the layout has already given the new row its
            // geometry.
            QTimer::singleShot(0, this, [this, entering, stage] {
                if (!entering)
                    return;
                // Shown only for the picture: nothing paints in between.
                entering->show();
                const QPixmap picture = entering->grab();
                entering->hide();
                // The real row is shown only when the ghost finishes, so the picture and the row
                // never show together.
                RowGhost::play(RowGhost::Kind::Enter, picture,
                               entering->geometry().translated(m_rows->pos()), stage, [entering] {
                                   if (entering)
                                       entering->show();
                               });
            });
        }
    }
    // Read once per refresh and shared by every row.
    const QLocale locale = SystemLocale::current();
    for (const Quarantine::Batch& batch : batches) {
        // The cast holds because the column's factory only ever makes BatchRow widgets.
        if (auto* row = static_cast<BatchRow*>(m_rows->row(batch.id)))
            row->display(batch, m_model.busyBatches(), m_model.restoringBatches(), locale);
    }
}

QWidget* QuarantineView::row(const QString& id) const { return m_rows->row(id); }

QStringList QuarantineView::rowIds() const { return m_rows->keys(); }

// isHidden reads the widget's own flag, so the answer holds even while the screen itself is not
// shown.
bool QuarantineView::showsEmpty() const { return !m_empty->isHidden(); }

void QuarantineView::putBack(const QString& id)
{
    // A batch that left the list since the click is not found, and nothing happens.
    for (const Quarantine::Batch& batch : m_model.batches()) {
        if (batch.id == id) {
            FutureReply::published(m_model.restore(batch));
            return;
        }
    }
}

void QuarantineView::askToFree(const QString& id)
{
    const QList<Quarantine::Batch>& batches = m_model.batches();
    const auto found = std::find_if(batches.begin(), batches.end(), [&](const auto& b) { return b.id == id; });
    // Nothing opens for a batch no longer listed or while another confirmation is open.
    if (found == batches.end() || m_dialog)
        return;
    // The dialog frees the batch as it was chosen, whatever the list becomes.
    const Quarantine::Batch chosen = *found;
    // The dialog can outlive the view; the guard drops the purge when the view is gone.
    QPointer<QuarantineView> self(this);
    m_dialog = ConfirmDialog::present(this, QStringLiteral("freeBatch"),
                                      QuarantineRows::freeTitle(QuarantineRows::size(chosen)),
                                      QuarantineRows::freeMessage(), QuarantineRows::freeOne(), [self, chosen] {
                                          if (self)
                                              FutureReply::published(self->m_model.purge(chosen));
                                      });
}

void QuarantineView::askToFreeAll()
{
    if (m_dialog)
        return;
    QPointer<QuarantineView> self(this);
    // The title states the total quarantined at the moment of asking.
    m_dialog = ConfirmDialog::present(this, QStringLiteral("freeAll"), QuarantineRows::freeTitle(m_model.quarantined()),
                                      QuarantineRows::freeMessage(), QuarantineRows::freeAll(), [self] {
                                          if (self)
                                              FutureReply::published(self->m_model.purgeAll());
                                      });
}

QWidget* makeQuarantineScreen(AppModel& model, QWidget* parent) { return new QuarantineView(model, parent); }
