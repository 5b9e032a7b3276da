#pragma once

namespace rtf {

// Page size and margins in twips; 0 where a file declares none.
struct PageSettings {
    int width = 0;
    int height = 0;
    int marginLeft = 0;
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;
    bool operator==(const PageSettings &) const = default;
};

} // namespace rtf
