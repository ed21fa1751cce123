#include "screens/speed/live_gauge.h"

#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/components/progress_ring.h"
#include "design/tokens/brand.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

namespace {

constexpr int kSpacing = 12;
constexpr int kTextGap = 2;

} // namespace

// The title over the caption, painted, so the card stays one accessible
// element; the caption shrinks to 0.8 of its size, then is cut.
class LiveGauge::Texts : public QWidget {
public:
    explicit Texts(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    void set(const QString& title, const QString& caption)
    {
        m_title = title;
        m_caption = caption;
        update();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF title(titleFont());
        const QFontMetricsF caption(captionFont());
        return QSize(0, static_cast<int>(std::ceil(title.height() + kTextGap + caption.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const QFontMetricsF titleMetrics(titleFont());
        const QFontMetricsF captionMetrics(captionFont());
        const double block = titleMetrics.height() + kTextGap + captionMetrics.height();
        const double top = (height() - block) / 2.0;
        const QRectF titleRect(0, top, width(), titleMetrics.height());
        const FitResult title = fitText(m_title, titleFont(), width(), 1.0, 1);
        FitLabel::paintFitted(p, titleRect, title, titleFont(), Theme::color(Adaptive::Ink),
                              Qt::AlignLeft | Qt::AlignVCenter);
        const QRectF captionRect(0, titleRect.bottom() + kTextGap, width(), captionMetrics.height());
        const FitResult caption = fitText(m_caption, captionFont(), width(), kCaptionScale, 1);
        FitLabel::paintFitted(p, captionRect, caption, captionFont(), Theme::color(Adaptive::InkSoft),
                              Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    QString m_title;
    QString m_caption;
};

LiveGauge::LiveGauge(const State& state, QWidget* parent) : Card(16, parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    body()->addLayout(row);

    auto* ringSlot = new QWidget;
    ringSlot->setFixedSize(kRing, kRing);
    ringSlot->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring = new ProgressRing(state.value, kLineWidth, ringColors(state.tint), trackColor(state.tint), ringSlot);
    m_ring->setGeometry(0, 0, kRing, kRing);
    // The ring stands on the card's surface with the number in its middle:
    // both are kept in its picture, and a frame of its turn paints the arc.
    m_ring->setGround({[] { return Theme::color(Adaptive::Card); },
                       [this]() -> QString {
                           return centreText(m_state.value, m_state.center) + QLatin1Char('|')
                                  + Theme::color(Adaptive::Ink).name(QColor::HexArgb);
                       },
                       [this](QPainter& p, const QRectF& rect) {
                           p.setFont(centreFont());
                           p.setPen(Theme::color(Adaptive::Ink));
                           p.drawText(rect, Qt::AlignCenter, centreText(m_state.value, m_state.center));
                       }});
    row->addWidget(ringSlot, 0, Qt::AlignVCenter);

    m_texts = new Texts(this);
    row->addWidget(m_texts, 1, Qt::AlignVCenter);
    setState(state, Anim::Instant);
}

QString LiveGauge::centreText(double value, const std::optional<QString>& center)
{
    if (center)
        return *center;
    const double shown = std::isfinite(value) ? value * 100 : 0.0;
    return QString::number(static_cast<qint64>(std::round(shown)));
}

QFont LiveGauge::titleFont() { return systemFont(13, QFont::DemiBold); }
QFont LiveGauge::captionFont() { return systemFont(11.5); }

QFont LiveGauge::centreFont() { return systemFont(12, QFont::Bold); }

QList<QColor> LiveGauge::ringColors(const QColor& tint)
{
    QColor soft = tint;
    soft.setAlphaF(0.6F);
    return {tint, soft, tint};
}

QColor LiveGauge::trackColor(const QColor& tint)
{
    QColor track = tint;
    track.setAlphaF(0.12F);
    return track;
}

void LiveGauge::setState(const State& state, Anim anim)
{
    // A sample that changes nothing repaints nothing.
    if (state == m_state && m_texts)
        return;
    m_state = state;
    m_ring->setColors(ringColors(state.tint), trackColor(state.tint));
    m_ring->setFraction(std::isfinite(state.value) ? state.value : 0.0, anim);
    m_texts->set(state.title, state.caption);
    m_ring->update();
    const QString centre = centreText(state.value, state.center);
    setAccessibleName(centre + QLatin1Char(' ') + state.title + QLatin1Char(' ') + state.caption);
}

QSize LiveGauge::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    return QSize(kRing + kSpacing + static_cast<int>(std::ceil(title.horizontalAdvance(m_state.title))) + 32,
                 kRing + 32);
}

QSize LiveGauge::minimumSizeHint() const { return QSize(kRing + 32, kRing + 32); }
