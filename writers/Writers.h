#pragma once
// The heading, title and financial table writers of the main window's subsystem 3.
//
// Every writer addresses the text control of the editor frame's active document window anew
// for each operation, and the table writers read the active sheet of the main window's shared
// workbook reader (workspace::sharedState().Spread).
//
// Failures: a writer returns false when there is no active document window, no workbook in
// the reader, or the scratch file cannot be written; lastError() then holds one clear message
// for the caller to show. The writers never show a message themselves (a compile that calls
// many of them stops at the first failure with one message). A table writer that fails before
// its insertion inserts nothing.
#include <QString>

#include <functional>

class TextControl;

namespace writers {

// While it lives, every writer writes into the text control that `document` returns (null: the
// window is gone, and the writer fails) instead of the active document window's. The compile
// uses it to keep writing into the window it started in. Scopes do not nest.
class ScopedDocument {
public:
    explicit ScopedDocument(std::function<TextControl *()> document);
    ~ScopedDocument();
    ScopedDocument(const ScopedDocument &) = delete;
    ScopedDocument &operator=(const ScopedDocument &) = delete;
};

// Bold 12 pt justified heading followed by an empty paragraph; bold is off afterwards.
bool tit(const QString &text);
// Bold 18 pt centred title; the caret ends in a justified paragraph, bold 18 pt still on.
bool t1c(const QString &text);

// Grid table writers: they read whichever sheet is active.
bool bdCAS1a();  // cash-flow budget, months 1 to 12
bool bdCAS1b();  // cash-flow budget, months 13 to 24
bool bsd_som();  // cash-flow budget, yearly totals
bool puBlicit(); // advertising plan
bool ratiox();   // financial ratios

// Sectioned table writers. AMOrtissement selects sheet 4 and writes its own heading first.
bool beSOinsa();
bool AMOrtissement();

// The message of the last failure of any writer ("" after a success).
QString lastError();

} // namespace writers
