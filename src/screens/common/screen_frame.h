#pragma once

#include "design/components/chips.h"
#include "engine/base/module.h"

#include <QtCore/QString>

class QVBoxLayout;
class QWidget;
class WorldHeader;

// The header's pill of a module screen, whose words follow the model.
class HeaderPill : public Pill {
    Q_OBJECT

public:
    explicit HeaderPill(QWidget* parent = nullptr) : Pill(parent) {}
    void setText(const QString& text);
    [[nodiscard]] QString text() const override { return m_text; }
    [[nodiscard]] Style style() const override { return WorldPill::styleFor(); }

private:
    QString m_text;
};

// The frame every list screen shares: a scrolling column, padded 28, with the
// world header (its pill as the accessory) and the place for what follows,
// the window's ground showing through; below it, outside the scroll, the
// place of the action bar.
struct ScreenFrame {
    WorldHeader* header = nullptr;
    HeaderPill* pill = nullptr;
    QVBoxLayout* column = nullptr; // below the header, 20 apart
    QVBoxLayout* bar = nullptr;

    [[nodiscard]] static ScreenFrame make(QWidget* screen, Module module, const QString& title,
                                          const QString& subtitle);
};
