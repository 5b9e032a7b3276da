#pragma once
// Where the writers write and read: looked up anew at every call, never kept.
class TextControl;
namespace wb {
class WorkbookControl;
}

namespace writers::detail {

// TextControl1 of the editor frame's active document window; null when none is open.
TextControl *activeText();
// The main window's shared workbook reader; null while nobody has set it.
wb::WorkbookControl *spread();

} // namespace writers::detail
