#pragma once
// .vts workbook files: Office Open XML spreadsheet packages (what .xlsx files are).
//
// Written: sheets in order with their names, values, formulas with their cached results,
// fonts (name, size, bold, colour), number formats, column widths, row heights, default
// sizes, the print setup (header, footer, grid lines, margins) and the date system. What is
// written reads back identical. A file that its reader would refuse (a part or the whole
// beyond the reader's limits) is not written: the earlier file stays and *error says why.
// Read: the same, and what other spreadsheet programs save: shared strings, inline strings,
// rich-text runs, shared formulas, built-in number formats, relationship-named parts.
// Theme details that the model has no place for are dropped.
//
// Reading fills a fresh Workbook; on failure *error says what is wrong and the caller keeps
// its own workbook (read into a new one, then swap). Values are those cached in the file:
// call Workbook::recalculateAll() afterwards. Package entries are size-capped when unpacked,
// and cell addresses are kept sparse, so a hostile file is refused or read without
// allocating a grid up to its farthest address.
#include <QByteArray>
#include <QString>

namespace wb {

class Workbook;

// The file type code that the control's callers pass for .vts files.
inline constexpr int VtsFileType = 5;

bool readVtsFile(const QString &path, Workbook &into, QString *error);
bool readVtsBytes(const QByteArray &bytes, Workbook &into, QString *error);

// Writes through a temporary file renamed over `path`; the target is untouched on failure.
bool writeVtsFile(const Workbook &book, const QString &path, QString *error);
QByteArray writeVtsBytes(const Workbook &book, QString *error);

} // namespace wb
