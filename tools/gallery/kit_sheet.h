#pragma once

#include "design/components/shadow_host.h"

#include <QtWidgets/QBoxLayout>

#include <memory>

class QLabel;

// A gallery sheet of live widgets: a page 1180 wide on the ground colour,
// sections top to bottom, rendered at 2x.
class KitSheet {
public:
    static constexpr int kWidth = 1180;

    KitSheet(const QString& title, const QString& subtitle);
    ~KitSheet();

    void section(const QString& title);
    // A row of widgets, left-aligned, `spacing` apart, bottom-aligned or centred.
    QHBoxLayout* row(int spacing = 18);
    void add(QWidget* widget);
    // A small caption under or beside things.
    [[nodiscard]] static QLabel* caption(const QString& text);
    // A column holding `widget` over a caption.
    [[nodiscard]] static QWidget* captioned(QWidget* widget, const QString& text);

    // Lays the page out; call before reading geometry, then render.
    void settle();
    bool render(const QString& path);

private:
    std::unique_ptr<ShadowHost> m_page;
    QVBoxLayout* m_layout;
    bool m_settled = false;
};
