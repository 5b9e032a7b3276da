#pragma once
// RTF counts in twips; the document's lengths are layout units (core/PageSetup.h converts).
#include "platform/text/core/PageSetup.h"

#include <cmath>

namespace rtf {

inline double twipsToUnits(double twips) { return textcore::twipsToLayout(twips); }
// Clamped, so that absurd lengths in a document cannot overflow what is written.
inline int unitsToTwips(double units)
{
    const double t = textcore::layoutToTwips(units);
    if (!(t > -1e8)) return t != t ? 0 : -100000000;
    if (t > 1e8) return 100000000;
    return static_cast<int>(std::lround(t));
}

} // namespace rtf
