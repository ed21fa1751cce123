#include "screens/speed/live_gauge.h"

#include "design/components/chips.h"
#include "design/components/fit_label.h"
#include "design/components/progress_ring.h"
#include "design/tokens/brand.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpacing = 12;
constexpr int kTextGap = 2;

// `text` in at most `maxLines` lines broken between its words: a word alone
// wider than `width` first shrinks the whole text, down to `minimumScale`,
// so no word is broken in two (only past that is it cut).
FitResult wholeWordsFit(const QString& text, const QFont& font, double width, double minimumScale, int maxLines)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int full = font.pixelSize();
    const int smallest = std::max(1, static_cast<int>(std::ceil(full * minimumScale - 1e-9)));
    QFont shown = font;
    for (int size = full; size >= smallest; --size) {
        shown.setPixelSize(size);
        const QFontMetricsF metrics(shown);
        const bool wordsFit = std::all_of(words.begin(), words.end(), [&](const QString& word) {
            return metrics.horizontalAdvance(word) <= width + 0.01;
        });
        if (wordsFit)
            break;
    }
    return fitText(text, shown, width, 1.0, maxLines);
}

} // namespace

// The title over the caption, painted, so the card stays one accessible
// element. Neither is cut while a whole word fits the card: the title wraps
// between its words onto a second line where the card is too narrow for it
// (the smallest window's "Since restart"), and shrinks to 0.8 of its size
// only for a word alone too wide; the caption shrinks to 0.8 of its size on
// one line and, with a wide system font in the smallest window, takes a
// second line rather than lose its end ("Normal / pressure").
class LiveGauge::Texts : public QWidget {
public:
    explicit Texts(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void set(const QString& title, const QString& caption)
    {
        const bool resized = title != m_title || caption != m_caption;
        m_title = title;
        m_caption = caption;
        if (resized)
            updateGeometry();
        update();
    }

    [[nodiscard]] FitResult titleFit(double width) const
    {
        return wholeWordsFit(m_title, titleFont(), width, kCaptionScale, kLines);
    }
    [[nodiscard]] FitResult captionFit(double width) const
    {
        const FitResult line = fitText(m_caption, captionFont(), width, kCaptionScale, 1);
        if (!line.elided)
            return line;
        QFont smallest = captionFont();
        smallest.setPixelSize(line.pixelSize);
        return wholeWordsFit(m_caption, smallest, width, 1.0, kLines);
    }

    [[nodiscard]] QSize sizeHint() const override { return QSize(0, blockHeight(1, 1)); }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        return blockHeight(linesOf(titleFit(width)), linesOf(captionFit(width)));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        const FitResult title = titleFit(width());
        const FitResult caption = captionFit(width());
        const double titleHeight = linesHeight(titleFont(), linesOf(title));
        const double captionHeight = linesHeight(captionFont(), linesOf(caption));
        const double top = (height() - (titleHeight + kTextGap + captionHeight)) / 2.0;
        const QRectF titleRect(0, top, width(), titleHeight);
        FitLabel::paintFitted(p, titleRect, title, titleFont(), Theme::color(Adaptive::Ink),
                              Qt::AlignLeft | Qt::AlignVCenter);
        const QRectF captionRect(0, titleRect.bottom() + kTextGap, width(), captionHeight);
        FitLabel::paintFitted(p, captionRect, caption, captionFont(), Theme::color(Adaptive::InkSoft),
                              Qt::AlignLeft | Qt::AlignVCenter);
    }

private:
    static constexpr int kLines = 2;

    [[nodiscard]] static int linesOf(const FitResult& fit)
    {
        return static_cast<int>(std::max<qsizetype>(1, fit.lines.size()));
    }
    // One line is the font's height; each more adds its line spacing.
    [[nodiscard]] static double linesHeight(const QFont& font, int lines)
    {
        const QFontMetricsF metrics(font);
        return metrics.height() + (lines - 1) * metrics.lineSpacing();
    }
    [[nodiscard]] static int blockHeight(int titleLines, int captionLines)
    {
        return static_cast<int>(std::ceil(linesHeight(titleFont(), titleLines) + kTextGap
                                          + linesHeight(captionFont(), captionLines)));
    }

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

FitResult LiveGauge::titleFit() const { return m_texts->titleFit(m_texts->width()); }
FitResult LiveGauge::captionFit() const { return m_texts->captionFit(m_texts->width()); }
QRect LiveGauge::textsGeometry() const { return m_texts->geometry(); }
int LiveGauge::textsHeightNeeded() const { return m_texts->heightForWidth(m_texts->width()); }
