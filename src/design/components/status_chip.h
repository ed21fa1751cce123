#pragma once

#include "design/components/chips.h"

#include <optional>

// Whether a protection is on ("On", green), off ("Off", orange) or could not
// be read ("Unknown", grey #8E8E93). It keeps its full size in any row: the
// row's texts give way, never the chip. Its words follow the language at
// each paint.
class StatusChip : public Pill {
    Q_OBJECT

public:
    explicit StatusChip(std::optional<bool> on, QWidget* parent = nullptr);

    void setOn(std::optional<bool> on);
    [[nodiscard]] std::optional<bool> on() const { return m_on; }

    [[nodiscard]] static QString label(std::optional<bool> on);
    [[nodiscard]] static QColor color(std::optional<bool> on);
    [[nodiscard]] static Style styleFor(std::optional<bool> on);

    [[nodiscard]] QString text() const override { return label(m_on); }
    [[nodiscard]] Style style() const override { return styleFor(m_on); }

private:
    std::optional<bool> m_on;
};
