#pragma once

#include "engine/prefs/text.h"

#include <QtCore/QString>

// What a screen reader hears for a row's "Show in the file manager": every
// row has one, so each names the item it shows.
[[nodiscard]] inline QString revealItemText(const QString& item)
{
    return Text::pick("Show %1 in the file manager", "Mostrar %1 en el gestor de archivos").arg(item);
}

// The same for a row's eye: "Preview {item}".
[[nodiscard]] inline QString previewItemText(const QString& item)
{
    return Text::pick("Preview %1", "Vista previa de %1").arg(item);
}
