/*
 * Builds the sidebar column: a painted header, a scrolling middle with one row per world and the
 * disk gauge, and the profile row fixed at the bottom. Clicks only ask the model for a module; the
 * model's moduleChanged then moves the selection and the highlight, so a change made elsewhere
 * shows here the same way. The highlight is painted by the sidebar under its rows and glides
 * between the old and new row's rectangles. Whenever rows may have moved on screen (resize,
 * scroll, a row's move) it emits rowsMoved.
 */
#include "shell/sidebar.h"

#include "design/motion/motion_gate.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "design/tokens/icons.h"
#include "design/tokens/world.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"
#include "shell/shell_style.h"
#include "shell/sidebar_badge.h"
#include "shell/sidebar_rows.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr double kCorner = 12;

//  Tovalin ✦
//  Make space. No hassle.
class Header : public QWidget {
public:
    explicit Header(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(8 + 34 + 2 + 16 + 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont name = Font::geist(26, QFont::Bold);
        painter.setFont(name);
        painter.setPen(Theme::color(Adaptive::Ink));
        const QFontMetricsF metrics(name);
        const QString product = QStringLiteral("Tovalin");
        // Two pixels past the advance, so the last letter is not clipped by the rectangle.
        const QRectF nameRect(18, 8, metrics.horizontalAdvance(product) + 2, 34);
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, product);
        // The name's centre is at 8 + 17 = 25; the 14-pixel icon's top at 25 − 15 = 10 puts its
        // centre 8 above the name's centre.
        Icons::paint(painter, QRectF(nameRect.right() + 6, nameRect.center().y() - 7 - 8, 14, 14),
                     QStringLiteral("sparkles"), Brand::cyan());
        painter.setFont(ShellStyle::system(11.5));
        painter.setPen(Theme::color(Adaptive::InkSoft));
        painter.drawText(QRectF(18, nameRect.bottom() + 2, width() - 36, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         Text::pick("Make space. No hassle.", "Haz espacio. Sin complicaciones."));
    }
};

} // namespace

Sidebar::Sidebar(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_scroll(new QScrollArea(this)), m_middle(new QWidget),
      m_rowsLayout(new QVBoxLayout), m_disk(new DiskMini), m_profile(new ProfileRow(this))
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 34, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Header(this));

    m_rowsLayout->setContentsMargins(10, 0, 10, 0);
    for (const Module module : Module::worlds()) {
        // Rows are keyed by the module's position; the loop over worlds fixes their order in the
        // column.
        auto* row = new SidebarRow(module);
        row->setFixedHeight(SidebarRow::heightFor(false));
        connect(row, &QAbstractButton::clicked, this, [this, module] { select(module); });
        // The filter hears each row's moves and Up/Down keys.
        row->installEventFilter(this);
        m_rows.insert(module.position(), row);
        m_rowsLayout->addWidget(row);
    }
    auto* middle = new QVBoxLayout(m_middle);
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addLayout(m_rowsLayout);
    middle->addSpacing(8);
    middle->addStretch(1);
    auto* diskBox = new QVBoxLayout;
    diskBox->setContentsMargins(12, 12, 12, 12);
    diskBox->addWidget(m_disk);
    middle->addLayout(diskBox);
    // The gauge leads to the Lens world.
    connect(m_disk, &QAbstractButton::clicked, this, [this] { select(Module::Lens); });
    // The gauge shows the model's reading, the one the home screen shows too.
    m_disk->setSpace(m_model.volume());
    // The gauge asks for a reading; the model reads it and volumeChanged brings it back to
    // setSpace.
    connect(m_disk, &DiskMini::sampleDue, &m_model, &AppModel::readVolume);
    connect(&m_model, &AppModel::volumeChanged, m_disk, [this] { m_disk->setSpace(m_model.volume()); });
    m_disk->installEventFilter(this);

    m_middle->setAutoFillBackground(false);
    m_scroll->setObjectName(QStringLiteral("sidebarScroll"));
    m_scroll->setWidget(m_middle);
    m_scroll->setWidgetResizable(true);
    // setWidget() turns the background on; the sidebar paints its own.
    m_middle->setAutoFillBackground(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // No bars show; the view is moved by ensureWidgetVisible calls below and in revealRows.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    // The rows are the Tab stops; the region around them is none.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The viewport's resizes reach eventFilter, which picks the row variant for the new height.
    m_scroll->viewport()->installEventFilter(this);
    // A scroll carries the rows under a still highlight, so it jumps to the row's new place.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        followModule(false);
        emit rowsMoved();
    });
    column->addWidget(m_scroll, 1);

    auto* profileBox = new QVBoxLayout;
    profileBox->setContentsMargins(10, 0, 10, 12);
    profileBox->addWidget(m_profile);
    column->addLayout(profileBox);
    connect(m_profile, &QAbstractButton::clicked, this, [this] { select(Module::Settings); });
    m_profile->installEventFilter(this);

    // Tab walks the same list the arrow keys walk: the rows in world order, the disk, then the
    // profile.
    QWidget* previous = nullptr;
    for (QWidget* w : keyboardOrder()) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }

    m_glide.setOnStep([this] { update(); });
    connect(&m_model, &AppModel::moduleChanged, this, [this] { followModule(true); });
    connect(&m_model, &AppModel::changed, this, &Sidebar::refreshBadges);
    connect(&m_model, &AppModel::arrivalsChanged, this, &Sidebar::land);
    refreshProfile();
    refreshBadges();
    // Places the highlight at once; m_highlightTo is empty before this, so no glide could start
    // anyway.
    followModule(false);
}

// A position with no row gives nullptr.
SidebarRow* Sidebar::row(Module module) const { return m_rows.value(module.position()); }

QList<QWidget*> Sidebar::keyboardOrder() const
{
    QList<QWidget*> order;
    for (const Module module : Module::worlds())
        order.append(row(module));
    order.append(m_disk);
    order.append(m_profile);
    return order;
}

QRect Sidebar::rowRect(Module module) const
{
    // Settings is shown by the profile row, not by a world row.
    QWidget* target = module == Module::Settings ? static_cast<QWidget*>(m_profile) : row(module);
    if (!target)
        return {};
    QRect rect(target->mapTo(window(), QPoint(0, 0)), target->size());
    // A world row scrolled wholly out of the viewport gives an empty rect; the profile row sits
    // outside the scroll area and always counts.
    if (module != Module::Settings) {
        const QRect viewport(m_scroll->viewport()->mapTo(window(), QPoint(0, 0)), m_scroll->viewport()->size());
        if (!viewport.intersects(rect))
            return {};
    }
    return rect;
}

void Sidebar::revealRows(const QList<Module>& modules)
{
    // The last first, then the first: when both cannot show, the first wins.
    for (auto it = modules.crbegin(); it != modules.crend(); ++it) {
        if (SidebarRow* r = row(*it))
            m_scroll->ensureWidgetVisible(r, 0, 8);
    }
}

void Sidebar::select(Module module) { m_model.setModule(module); }

void Sidebar::refreshProfile()
{
    // The colour index is held to −1000…1000 whatever the model holds.
    m_profile->setProfile(m_model.profileName(), std::clamp(m_model.profileColor(), -1000, 1000));
}

void Sidebar::land()
{
    // Arrivals land only on the Quarantine row.
    if (SidebarRow* quarantine = row(Module::Quarantine))
        quarantine->land();
}

void Sidebar::refreshBadges()
{
    ++m_badgeRounds;
    // The model's clock, as the screens read it, so a badge and its screen agree.
    const QDateTime now = m_model.now();
    // Summed once per model change, however many findings there are.
    const BadgeFacts facts = BadgeFacts::of(m_model);
    for (const Module module : Module::worlds())
        row(module)->setBadge(badge(module, facts, now));
}

QRectF Sidebar::targetRect() const
{
    const Module module = m_model.module();
    QWidget* target = module == Module::Settings ? static_cast<QWidget*>(m_profile) : row(module);
    if (!target)
        return {};
    // In sidebar coordinates, as paintEvent draws it, unlike rowRect's window coordinates.
    return QRectF(QRect(target->mapTo(this, QPoint(0, 0)), target->size()));
}

QRectF Sidebar::highlightRect() const
{
    const double t = m_glide.value(1.0);
    const QRectF& a = m_highlightFrom;
    const QRectF& b = m_highlightTo;
    // No start: the highlight is the target alone.
    if (a.isEmpty())
        return b;
    // Each edge moves linearly: a y from 100 to 160 at t = 0.25 gives 115.
    return QRectF(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}

void Sidebar::followModule(bool animate)
{
    const Module module = m_model.module();
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setSelected(it.key() == module.position());
    m_profile->setSelected(module == Module::Settings);
    const QRectF to = targetRect();
    // Animates only from a placed highlight; the first placement is a jump.
    if (animate && !m_highlightTo.isEmpty()) {
        // Starts from where the highlight is now, mid-glide or not, so a second change does not
        // snap back to the old row.
        m_highlightFrom = highlightRect();
        m_highlightTo = to;
        m_glide.jump(0.0);
        m_glide.start(1.0, MotionGate::instance().gate(Motion::snappy()));
    } else {
        m_highlightFrom = {};
        m_highlightTo = to;
        m_glide.jump(1.0);
    }
    update();
}

// The roomy variant is tried first; tight is taken whenever roomy does not fit, without measuring
// tight again.
void Sidebar::chooseVariant()
{
    // The first variant whose natural height fits wins: measured, never a
    // fixed threshold, and never from the width.
    const int available = m_scroll->viewport()->height();
    const auto needed = [this](bool tight) {
        const int rows = int(m_rows.size());
        const int spacing = tight ? 2 : 3;
        // Rows, the gaps between them, the 8 of spacing below them, the gauge and its 12 + 12
        // margins: six rows 40 high with a 60-high gauge need 240 + 15 + 8 + 60 + 24 = 347 roomy.
        int h = rows * SidebarRow::heightFor(tight) + (rows - 1) * spacing + 8 + m_disk->height() + 24;
        return h;
    };
    const bool tight = needed(false) > available;
    // The spacing check also makes the first call apply a variant, whatever m_tight starts as.
    if (tight == m_tight && m_rowsLayout->spacing() == (tight ? 2 : 3))
        return;
    m_tight = tight;
    m_rowsLayout->setSpacing(tight ? 2 : 3);
    for (SidebarRow* r : std::as_const(m_rows))
        r->setTight(tight);
    // A middle taller than the viewport then scrolls instead of squeezing the rows.
    m_middle->setMinimumHeight(needed(tight));
}

void Sidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    chooseVariant();
    followModule(false);
    emit rowsMoved();
}

bool Sidebar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        chooseVariant();
        followModule(false);
        emit rowsMoved();
    } else if (event->type() == QEvent::Move && qobject_cast<QAbstractButton*>(watched)) {
        // A row that moves takes the highlight with it: a running glide restarts toward the new
        // place, a still one jumps.
        followModule(m_glide.running());
        emit rowsMoved();
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            const QList<QWidget*> order = keyboardOrder();
            // −1 for a watched object outside the list, such as the viewport; the key then goes on
            // as usual.
            const qsizetype at = order.indexOf(qobject_cast<QWidget*>(watched));
            if (at >= 0) {
                // Clamped at both ends, no wrap: Up on the first row keeps it, Down on the profile
                // keeps it.
                const qsizetype to = key->key() == Qt::Key_Up ? qMax<qsizetype>(0, at - 1)
                                                              : qMin(order.size() - 1, at + 1);
                order.at(to)->setFocus(Qt::TabFocusReason);
                m_scroll->ensureWidgetVisible(order.at(to), 0, 4);
                // The key is used up, so the row itself never sees it.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

//  ┃▌ [icon] Selected row        the highlight: blue 12 % with the world's
//                                 accent bar (none on the profile row)
void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The window's ground lies under the sidebar: its veil and the hairline
    // beside it are painted opaque, copies rather than blends.
    const QColor veil =
        Theme::over(ShellStyle::withAlpha(Theme::color(Adaptive::Card), 0.85), Theme::color(Adaptive::Ground));
    painter.fillRect(rect(), veil);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), Theme::over(Theme::color(Adaptive::Hairline), veil));
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF box = highlightRect();
    // Nothing to highlight, as when the module's target widget is missing.
    if (box.isEmpty())
        return;
    const Module module = m_model.module();
    // At rest a world row's highlight is clipped to the viewport, so a row half scrolled out does
    // not spill over the header or the profile; while gliding it may cross between the profile and
    // the rows.
    if (module != Module::Settings && !m_glide.running()) {
        const QRect viewport(m_scroll->viewport()->mapTo(this, QPoint(0, 0)), m_scroll->viewport()->size());
        painter.setClipRect(viewport);
    }
    QPainterPath path;
    path.addRoundedRect(box, kCorner, kCorner);
    painter.fillPath(path, ShellStyle::withAlpha(Brand::blue(), 0.12));
    if (module != Module::Settings) {
        const World& world = World::of(module);
        // A bar 3 wide and 18 tall, 3 in from the highlight's left edge and centred on it.
        const QRectF bar(box.left() + 3, box.center().y() - 9, 3, 18);
        // Top to bottom, from the world's first colour to its second.
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0, world.colors[0]);
        fill.setColorAt(1, world.colors[1]);
        QPainterPath capsule;
        capsule.addRoundedRect(bar, 1.5, 1.5);
        painter.fillPath(capsule, fill);
    }
}
