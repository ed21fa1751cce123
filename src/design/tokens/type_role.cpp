/*
 * Builds a role's font from its pixel size and weight.
 */
#include "design/tokens/type_role.h"

#include "design/tokens/fonts.h"

QFont TypeRole::font() const
{
    return Font::geist(pixelSize, weight);
}
