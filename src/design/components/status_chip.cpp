/*
 * Shows a three-way protection status as a pill. An empty optional, true and false each pick a
 * word through Text::pick and a colour from Theme, and the pill reads both through text and style
 * when it paints, with a fill of the text colour at 13%.
 */
#include "design/components/status_chip.h"

#include "design/tokens/brand.h"
#include "engine/prefs/text.h"

StatusChip::StatusChip(std::optional<bool> on, QWidget* parent) : Pill(parent), m_on(on)
{
    setAccessibleName(label(on));
}

void StatusChip::setOn(std::optional<bool> on)
{
    if (on == m_on)
        return;
    m_on = on;
    setAccessibleName(label(on));
    // The new word may have a different width, so the layout is asked to measure again.
    updateGeometry();
    update();
}

QString StatusChip::label(std::optional<bool> on)
{
    if (!on)
        return Text::pick("Unknown", "No disponible");
    return *on ? Text::pick("On", "Activado") : Text::pick("Off", "Desactivado");
}

QColor StatusChip::color(std::optional<bool> on)
{
    if (!on)
        return Theme::color(Adaptive::InkSoft); // no verdict's colour
    return *on ? Theme::accent(Accent::Success) : Theme::accent(Accent::Warning);
}

Pill::Style StatusChip::styleFor(std::optional<bool> on)
{
    const QColor text = color(on);
    QColor fill = text;
    fill.setAlphaF(0.13f);
    return {systemFont(11, QFont::Bold), text, fill, 8, 3, {}};
}
