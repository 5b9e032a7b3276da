#pragma once
// RTF counts in twips; the document's lengths are layout units (core/PageSetup.h converts).
#include "core/PageSetup.h"

#include <cmath>

namespace rtf {

inline double twipsToUnits(double twips) { return textcore::twipsToLayout(twips); }
inline int unitsToTwips(double units) { return static_cast<int>(std::lround(textcore::layoutToTwips(units))); }

} // namespace rtf
