/*
 * Resolves Tone values to colours for the current scheme and keeps widget palettes and rich-text
 * labels in step with it. A Tone holds a token kind, a token or RGBA value, and an alpha factor.
 * ToneKeeper and RichTextKeeper are child objects of the widget: they filter its events and
 * recompute colours or text before paints, polishes, shows and palette or style changes.
 * paintInTone reuses one ToneKeeper per widget, found by its object name.
 */
#include "design/tokens/tone.h"

#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <utility>

Tone Tone::fixed(const QColor& color)
{
    // Keeps the whole RGBA, so the colour's own alpha is kept as well as m_alpha.
    return Tone(Kind::Fixed, 0, color.rgba());
}

Tone Tone::withAlpha(double alpha) const
{
    Tone tone = *this;
    // The factors multiply: withAlpha(0.5).withAlpha(0.5) gives 0.25.
    tone.m_alpha *= alpha;
    return tone;
}

QColor Tone::resolve(bool dark) const
{
    QColor color;
    switch (m_kind) {
    case Kind::Adaptive: color = Theme::color(Adaptive(m_token), dark); break;
    case Kind::Accent: color = Theme::accent(Accent(m_token), dark); break;
    case Kind::Fixed: color = QColor::fromRgba(m_rgba); break;
    }
    // Applied on top of the resolved alpha: a token at alpha 0.8 with m_alpha 0.5 ends at 0.4.
    if (m_alpha < 1.0)
        color.setAlphaF(float(color.alphaF() * m_alpha));
    return color;
}

namespace {

// The events before which a scheme-following widget brings its colours up
// to date.
bool schemeMayShow(QEvent::Type type)
{
    switch (type) {
    case QEvent::Paint:
    case QEvent::Polish:
    case QEvent::Show:
    case QEvent::ApplicationPaletteChange:
    case QEvent::StyleChange:
        return true;
    default:
        return false;
    }
}

// Rides on the widget it colours (a child object, gone with it) and brings
// its palette to the scheme the widget is about to be painted in.
class ToneKeeper : public QObject {
public:
    explicit ToneKeeper(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        setObjectName(name());
        widget->installEventFilter(this);
        // A scroll area paints in its viewport.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            area->viewport()->installEventFilter(this);
    }

    [[nodiscard]] static QString name() { return QStringLiteral("toneKeeper"); }

    void set(QPalette::ColorRole role, Tone tone)
    {
        // One entry per role: setting a role again replaces its tone, and each set syncs at once.
        for (auto& kept : m_tones) {
            if (kept.first == role) {
                kept.second = tone;
                sync();
                return;
            }
        }
        m_tones.append({role, tone});
        sync();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // isWidgetType admits both the widget and a scroll area's viewport.
        if (watched->isWidgetType() && schemeMayShow(event->type()))
            sync();
        return QObject::eventFilter(watched, event);
    }

private:
    void sync()
    {
        const bool dark = Theme::isDark();
        // Starts from the widget's current palette, so roles this keeper does not own are kept.
        QPalette palette = m_widget->palette();
        bool changed = false;
        for (const auto& [role, tone] : std::as_const(m_tones)) {
            const QColor color = tone.resolve(dark);
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                // All three groups get the same colour, so an inactive or disabled widget shows
                // the tone too.
                if (palette.color(group, role) != color) {
                    palette.setColor(group, role, color);
                    changed = true;
                }
            }
        }
        // setPalette is called only on a real difference, so a paint with nothing changed sets no
        // palette.
        if (changed)
            m_widget->setPalette(palette);
    }

    QWidget* m_widget;
    QList<std::pair<QPalette::ColorRole, Tone>> m_tones;
};

// Rides on a rich-text label and builds its text again in the scheme's colours.
class RichTextKeeper : public QObject {
public:
    RichTextKeeper(QLabel* label, std::function<QString()> build)
        : QObject(label), m_label(label), m_build(std::move(build))
    {
        label->installEventFilter(this);
        // Syncs at once, so the label holds scheme-coloured text before its first event.
        sync();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_label && schemeMayShow(event->type()))
            sync();
        return QObject::eventFilter(watched, event);
    }

private:
    void sync()
    {
        const QString text = m_build();
        // The comparison skips setText on each paint when the built text is unchanged.
        if (text != m_label->text())
            m_label->setText(text);
    }

    QLabel* m_label;
    std::function<QString()> m_build;
};

} // namespace

void keepRichText(QLabel* label, std::function<QString()> build)
{
    // The label owns the keeper as its parent; each call adds another keeper, unlike paintInTone,
    // which reuses one.
    new RichTextKeeper(label, std::move(build));
}

void paintInTone(QWidget* widget, Tone tone, QPalette::ColorRole role)
{
    // Only direct children are searched, so a keeper on a parent widget is never reused here.
    auto* keeper = static_cast<ToneKeeper*>(widget->findChild<QObject*>(ToneKeeper::name(), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new ToneKeeper(widget);
    keeper->set(role, tone);
}
