#pragma once
// The heading, title and financial table writers of the main window's subsystem 3.
//
// Each writer comes twice. The form taking a Context writes into the text control that the
// context returns, asked anew for every operation, reads the active sheet of the context's
// workbook, and records its first failure in the context's sink; the compile calls these. The
// form without one is the entry point under the writer's own name: it writes into the editor
// frame's active document window and reads the main window's shared workbook reader
// (workspace::sharedState().Spread), and keeps its failure for lastError().
//
// Failures: a writer returns false when there is no document to write into, no workbook, or
// the scratch file cannot be written; the message is one clear text for the caller to show.
// The writers never show a message themselves. A table writer that fails before its insertion
// inserts nothing.
#include "writers/Context.h"

#include <QString>

namespace writers {

// Bold 12 pt justified heading followed by an empty paragraph; bold is off afterwards.
bool tit(const Context &c, const QString &text);
// Bold 18 pt centred title; the caret ends in a justified paragraph, bold 18 pt still on.
bool t1c(const Context &c, const QString &text);

// Grid table writers: they read whichever sheet is active.
bool bdCAS1a(const Context &c);  // cash-flow budget, months 1 to 12
bool bdCAS1b(const Context &c);  // cash-flow budget, months 13 to 24
bool bsd_som(const Context &c);  // cash-flow budget, yearly totals
bool puBlicit(const Context &c); // advertising plan
bool ratiox(const Context &c);   // financial ratios

// Sectioned table writers. AMOrtissement selects the depreciation sheet and writes its own
// heading first.
bool beSOinsa(const Context &c);
bool AMOrtissement(const Context &c);

// The entry points, on the active document window and the shared workbook reader.
bool tit(const QString &text);
bool t1c(const QString &text);
bool bdCAS1a();
bool bdCAS1b();
bool bsd_som();
bool puBlicit();
bool ratiox();
bool beSOinsa();
bool AMOrtissement();

// The message of the last failure of an entry point ("" after a success).
QString lastError();

} // namespace writers
