#pragma once

#include "engine/prefs/text.h"

#include <QtCore/QString>

// What the clutter and media bars say while their files are copied to
// another disk and checked, beside a moving bar.
[[nodiscard]] inline QString handOffWorking()
{
    return Text::pick("Copying to the other disk and checking each copy…",
                      "Copiando al otro disco y comprobando cada copia…");
}
