/*
 * Lays out the title as wrapped plain text above a right-aligned close button; a click asks the
 * overlay host found from this widget to dismiss it, and does nothing when none is found.
 */
#include "shell/sheet_placeholder.h"

#include "design/components/buttons.h"
#include "design/components/overlay_host.h"
#include "engine/text.h"
#include "shell/shell_style.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

SheetPlaceholder::SheetPlaceholder(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sheetPlaceholder"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // Plain text, so markup in a title is shown as typed.
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(ShellStyle::system(16, QFont::DemiBold));
    // Word wrap alone lets a label shrink to very narrow widths; 320 keeps the sheet readable.
    label->setMinimumWidth(320);
    column->addWidget(label);
    auto* close = new GhostButton(Text::pick("Close", "Cerrar"));
    close->setObjectName(QStringLiteral("sheetClose"));
    column->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (OverlayHost* host = OverlayHost::of(this))
            host->dismiss(this);
    });
}
