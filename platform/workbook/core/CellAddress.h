#pragma once
// A1 notation helpers. Rows and columns count from 1, as the control's callers count them.
#include <QString>
#include <QStringView>
#include <optional>

namespace wb {

inline constexpr int MaxRows = 1048576;
inline constexpr int MaxColumns = 16384; // XFD

struct CellPos {
    int row = 1;
    int col = 1;
    bool operator==(const CellPos &) const = default;
};

struct CellRange {
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1; // normalised: row1 <= row2, col1 <= col2
    bool contains(int r, int c) const { return r >= row1 && r <= row2 && c >= col1 && c <= col2; }
    bool operator==(const CellRange &) const = default;
};

// "A" -> 1, "Z" -> 26, "AA" -> 27 (case-insensitive); 0 when not a column name within XFD.
int columnFromName(QStringView letters);
// 1 -> "A", 27 -> "AA"; empty for a column out of range.
QString columnName(int col);
// "B4", "$B$4", "b4" -> {4, 2}; nothing when malformed or off the sheet.
std::optional<CellPos> parseCellPos(QStringView a1);
// "A1:AA64", "a1:c12", or a single cell "B4"; corners are normalised.
std::optional<CellRange> parseCellRange(QStringView a1);
// {4, 2} -> "B4"
QString cellName(int row, int col);

} // namespace wb
