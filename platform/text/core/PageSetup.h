#pragma once
// Page size and margins in twips, and the one place that converts twips to layout units.
// The document is laid out at LayoutDpi whatever the screen (PageLayout.cpp), so pagination is
// the same in the program, the tools and the tests.

namespace textcore {

inline constexpr int TwipsPerInch = 1440;
// The longest page side the editor holds (the native header's range), in twips.
inline constexpr int MaxPageSide = 32767;
inline constexpr int LayoutDpi = 96;

inline constexpr double twipsToLayout(double twips) { return twips * LayoutDpi / TwipsPerInch; }
inline constexpr double layoutToTwips(double units) { return units * TwipsPerInch / LayoutDpi; }

struct PageSetup {
    int width = 12240;  // Letter
    int height = 15840;
    int left = 1440;
    int top = 1440;
    int right = 1440;
    int bottom = 1440;

    // Content area in layout units, never below a small minimum so that absurd margins
    // still give a usable layout.
    double contentWidth() const;
    double contentHeight() const;
    bool operator==(const PageSetup &) const = default;
};

} // namespace textcore
