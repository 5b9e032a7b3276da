/*
 * Margins come off in twips before converting: 12240 - 2880 = 9360 twips gives 624 layout units.
 */
#include "platform/text/core/PageSetup.h"

#include <algorithm>

namespace textcore {

double PageSetup::contentWidth() const
{
    return std::max(twipsToLayout(width - left - right), 24.0);
}

double PageSetup::contentHeight() const
{
    return std::max(twipsToLayout(height - top - bottom), 24.0);
}

} // namespace textcore
