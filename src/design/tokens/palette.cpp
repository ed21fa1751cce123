/*
 * Builds the application palette from the current light or dark scheme and hands it to Qt.
 * applyPalette installs KitStyle if needed and sets the colours. applyScheme does the same and
 * then asks each top-level window to repaint.
 */
#include "design/tokens/brand.h"

#include "design/components/kit_style.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

void Theme::applyPalette()
{
    // Without a QApplication, e.g. under a QGuiApplication or a console app, nothing is styled or
    // set.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // KitStyle is installed only when it is not already active, so repeated calls keep a single
    // style.
    if (!KitStyle::active())
        QApplication::setStyle(new KitStyle);
    // The scheme is read once, so every role below comes from the same scheme.
    const bool dark = isDark();
    const QColor ground = color(Adaptive::Ground, dark);
    const QColor card = color(Adaptive::Card, dark);
    const QColor ink = color(Adaptive::Ink, dark);
    const QColor soft = color(Adaptive::InkSoft, dark);
    QPalette palette;
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Base, card);
    palette.setColor(QPalette::AlternateBase, ground);
    palette.setColor(QPalette::Text, ink);
    palette.setColor(QPalette::PlaceholderText, soft);
    palette.setColor(QPalette::Button, card);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::ToolTipBase, card);
    palette.setColor(QPalette::ToolTipText, ink);
    palette.setColor(QPalette::Highlight, Brand::blue());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, accent(Accent::Blue, dark));
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Mid, color(Adaptive::Hairline, dark));
    // setColor without a group fills all three groups, so these Disabled overrides come after it
    // and only disabled text and fills differ.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, color(Adaptive::DisabledInk, dark));
    palette.setColor(QPalette::Disabled, QPalette::Base, color(Adaptive::DisabledFill, dark));
    palette.setColor(QPalette::Disabled, QPalette::Button, color(Adaptive::DisabledFill, dark));
    QApplication::setPalette(palette);
}

void Theme::applyScheme()
{
    applyPalette();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // update() only schedules a repaint; colours read at paint time pick up the new palette.
    for (QWidget* top : QApplication::topLevelWidgets())
        top->update();
}
