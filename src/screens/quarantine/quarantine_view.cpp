#include "screens/quarantine/quarantine_view.h"

#include "design/components/buttons.h"
#include "design/components/card.h"
#include "design/components/chips.h"
#include "design/components/confirm_dialog.h"
#include "design/components/fit_label.h"
#include "design/components/keyed_column.h"
#include "design/components/painted.h"
#include "design/components/scan_cards.h"
#include "design/components/world_header.h"
#include "design/tokens/brand.h"
#include "design/tokens/icons.h"
#include "engine/prefs/prefs.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/quarantine/quarantine_rows.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

// "Free now": a plain text button in the danger colour.
class TextButton : public QAbstractButton {
public:
    TextButton(const QString& text, QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setTitle(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    void setTitle(const QString& text)
    {
        m_text = text;
        setAccessibleName(text);
        updateGeometry();
        update();
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(systemFont(13, QFont::DemiBold));
        return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))) + 12, int(std::ceil(metrics.height())) + 10);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? (isDown() ? 0.6 : 1.0) : 0.4);
        p.setFont(systemFont(13, QFont::DemiBold));
        p.setPen(Brand::danger());
        p.drawText(rect(), Qt::AlignCenter, m_text);
        if (hasFocus()) {
            p.setPen(QPen(Brand::blue(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }

private:
    QString m_text;
};

//  ┌────────────────────────────────────────────────────────────┐
//  │ [box]  3 items · 1.2 MB                 (Put back) Free now │
//  │        Cleaned … · deleted …                               │
//  │        a · b · c · d …                                     │
//  └────────────────────────────────────────────────────────────┘
class BatchRow : public Card {
public:
    BatchRow(std::function<void()> putBack, std::function<void()> freeNow, QWidget* parent) : Card(18, parent)
    {
        auto* line = new QHBoxLayout;
        line->setSpacing(14);
        body()->addLayout(line);
        auto* icon = new Painted(QSize(26, 26), [](QPainter& p, const QRectF& r) {
            Icons::paint(p, r, QStringLiteral("shippingbox.fill"), Brand::blue());
        });
        icon->setFixedSize(26, 26);
        line->addWidget(icon, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        m_count = plainTextLabel({}, systemFont(14, QFont::DemiBold), Theme::color(Adaptive::Ink));
        m_count->setObjectName(QStringLiteral("batchCount"));
        m_dates = plainTextLabel({}, systemFont(12), Theme::color(Adaptive::InkSoft));
        m_dates->setObjectName(QStringLiteral("batchDates"));
        m_names = new FitLabel;
        m_names->setObjectName(QStringLiteral("batchNames"));
        m_names->setFont(systemFont(11.5));
        m_names->setColor(Theme::color(Adaptive::InkSoft));
        m_names->setMinimumScale(1.0);
        m_names->setMaxLines(1);
        m_names->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(m_count);
        texts->addWidget(m_dates);
        texts->addWidget(m_names);
        line->addLayout(texts, 1);
        m_putBack = new GhostButton(QuarantineRows::putBack(), QStringLiteral("arrow.uturn.backward"));
        m_putBack->setObjectName(QStringLiteral("putBack"));
        m_free = new TextButton(QuarantineRows::freeNow());
        m_free->setObjectName(QStringLiteral("freeNow"));
        line->addWidget(m_putBack, 0, Qt::AlignVCenter);
        line->addWidget(m_free, 0, Qt::AlignVCenter);
        QObject::connect(m_putBack, &QAbstractButton::clicked, this, std::move(putBack));
        QObject::connect(m_free, &QAbstractButton::clicked, this, std::move(freeNow));
    }

    void set(const QuarantineRows::Row& row)
    {
        m_count->setText(row.count);
        m_dates->setText(row.dates);
        m_names->setText(row.names);
        m_putBack->setEnabled(!row.busy);
        m_free->setEnabled(!row.busy);
        setAccessibleName(row.count);
    }

private:
    QLabel* m_count;
    QLabel* m_dates;
    FitLabel* m_names;
    GhostButton* m_putBack;
    TextButton* m_free;
};

int currentDays() { return Prefs::quarantineDays(Defaults::standard()); }

} // namespace

QuarantineView::QuarantineView(AppModel& model, QWidget* parent) : QScrollArea(parent), m_model(model)
{
    setObjectName(QStringLiteral("screen-quarantine"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
    viewport()->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(28, 28, 28, 28);
    m_column->setSpacing(20);

    m_pillSlot = new QWidget;
    auto* pillLayout = new QHBoxLayout(m_pillSlot);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    const World& world = World::of(Module::Quarantine);
    m_header = new WorldHeader(world, QuarantineRows::title(), QuarantineRows::subtitle(currentDays()), {}, 190,
                               m_pillSlot);
    m_column->addWidget(m_header);

    m_empty = new EmptyCard(Pose::Calma, QuarantineRows::emptyText());
    m_empty->setObjectName(QStringLiteral("quarantineEmpty"));
    m_column->addWidget(m_empty);

    m_bar = new QWidget;
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* note = plainTextLabel(QuarantineRows::note(), systemFont(13), Theme::color(Adaptive::InkSoft));
    bar->addWidget(note, 1);
    m_freeAll = new PrimaryButton(QString(), QStringLiteral("sparkles"));
    m_freeAll->setObjectName(QStringLiteral("freeAll"));
    bar->addWidget(m_freeAll);
    m_column->addWidget(m_bar);
    connect(m_freeAll, &QAbstractButton::clicked, this, &QuarantineView::askToFreeAll);

    m_rows = new KeyedColumn<QString>([this](const QString& id, QWidget* parent) -> QWidget* {
        return new BatchRow([this, id] { putBack(id); }, [this, id] { askToFree(id); }, parent);
    });
    m_rows->setSpacing(12);
    m_column->addWidget(m_rows);
    m_column->addStretch(1);
    setWidget(content);
    // The window's ground shows through, light or dark (setWidget turned filling on).
    content->setAutoFillBackground(false);

    connect(&m_model, &AppModel::batchesChanged, this, &QuarantineView::refresh);
    connect(&m_model, &AppModel::busyBatchesChanged, this, &QuarantineView::refresh);
    connect(&Defaults::standard(), &Defaults::changed, this, [this](const QString& key) {
        if (key == Prefs::Key::quarantineDays)
            refresh();
    });
    refresh();
}

void QuarantineView::refresh()
{
    const QList<Quarantine::Batch>& batches = m_model.batches();
    const qint64 total = m_model.quarantined();
    const bool empty = batches.isEmpty();
    m_header->subtitleLabel()->setText(QuarantineRows::subtitle(currentDays()));
    m_header->setPose(empty ? std::optional<Pose>(Pose::Calma) : std::nullopt);

    const QString pillText = QuarantineRows::pill(total);
    if (!m_pill || m_pill->accessibleName() != pillText) {
        delete m_pill;
        m_pill = new WorldPill(pillText, m_pillSlot);
        m_pill->setAccessibleName(pillText);
        m_pillSlot->layout()->addWidget(m_pill);
    }
    // The slot stays in the header's column (hiding it would let the title
    // and subtitle take its room); only the pill goes.
    m_pill->setVisible(!empty);
    m_pillSlot->setFixedHeight(empty ? 0 : m_pill->sizeHint().height());

    m_empty->setVisible(empty);
    m_bar->setVisible(!empty);
    m_rows->setVisible(!empty);
    m_freeAll->setTitle(QuarantineRows::freeAllButton(total));
    m_freeAll->setEnabled(m_model.busyBatches().isEmpty());

    QStringList ids;
    ids.reserve(batches.size());
    for (const Quarantine::Batch& batch : batches)
        ids.append(batch.id);
    m_rows->setKeys(ids);
    const QLocale locale = QLocale::system();
    for (const Quarantine::Batch& batch : batches) {
        if (auto* row = static_cast<BatchRow*>(m_rows->row(batch.id)))
            row->set(QuarantineRows::row(batch, m_model.busyBatches(), locale));
    }
}

QWidget* QuarantineView::row(const QString& id) const { return m_rows->row(id); }

QStringList QuarantineView::rowIds() const { return m_rows->keys(); }

bool QuarantineView::showsEmpty() const { return !m_empty->isHidden(); }

void QuarantineView::putBack(const QString& id)
{
    for (const Quarantine::Batch& batch : m_model.batches()) {
        if (batch.id == id) {
            m_model.restore(batch);
            return;
        }
    }
}

void QuarantineView::askToFree(const QString& id)
{
    const QList<Quarantine::Batch>& batches = m_model.batches();
    const auto found = std::find_if(batches.begin(), batches.end(), [&](const auto& b) { return b.id == id; });
    if (found == batches.end() || m_dialog)
        return;
    // The dialog frees the batch as it was chosen, whatever the list becomes.
    const Quarantine::Batch chosen = *found;
    QPointer<QuarantineView> self(this);
    m_dialog = ConfirmDialog::present(this, QStringLiteral("freeBatch"),
                                      QuarantineRows::freeTitle(QuarantineRows::size(chosen)),
                                      QuarantineRows::freeMessage(), QuarantineRows::freeOne(), [self, chosen] {
                                          if (self)
                                              self->m_model.purge(chosen);
                                      });
}

void QuarantineView::askToFreeAll()
{
    if (m_dialog)
        return;
    QPointer<QuarantineView> self(this);
    m_dialog = ConfirmDialog::present(this, QStringLiteral("freeAll"), QuarantineRows::freeTitle(m_model.quarantined()),
                                      QuarantineRows::freeMessage(), QuarantineRows::freeAll(), [self] {
                                          if (self)
                                              self->m_model.purgeAll();
                                      });
}

QWidget* makeQuarantineScreen(AppModel& model, QWidget* parent) { return new QuarantineView(model, parent); }
