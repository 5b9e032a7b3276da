#pragma once
// Subsystem 4: compiling the open plan into the editor, the contents numbering, the title page
// and the saved-plan command. The main window's "&Print" menu calls these through its command
// table (registerCommands).
#include "compile/Answers.h"
#include "writers/Context.h"

#include <QString>

class TextControl;

namespace editor {
class frmMDIChild;
}
namespace wb {
class WorkbookControl;
}

namespace compile {

// What one compile writes into and reads from, handed in by its caller.
struct Context {
    // The document that receives the plan. The compile keeps writing into it whichever window
    // becomes active during its yields, and stops when it is gone.
    TextControl &text;
    // Its window, when it has one: it gets the plan's caption (reset after a failure), and the
    // compile stops when it closes.
    editor::frmMDIChild *window = nullptr;
    // The workbook reader of the chapters and the table writers.
    wb::WorkbookControl &spread;
    AnswerSource &answers;
    // Shared by the compile and every writer it calls; its message is the compile's one message.
    writers::FirstFailure &failure;
};

// "The current business plan": compiles the plan of the shared plan path into the editor's
// active document window. Every failure ends in one message box; true when the plan was
// compiled.
bool imp_fin_Click();

// The compile itself, without a message. False (the message in the context's failure) when it
// could not run or stopped.
bool compilePlan(const QString &planPath, const Context &context);
// The same into `text`, reading through the main window's shared readers, for tessaro-cli and
// benchmarks. False with *error set when the compile could not run or stopped.
bool compilePlan(const QString &planPath, TextControl &text, editor::frmMDIChild *window, QString *error);

// Writes the page of each chapter's header field into its contents field; contentsFields[i]
// and chapterFields[i] are the field numbers of chapter i + 1. False when a field is missing.
bool tabledesmatieres(TextControl &text, const int contentsFields[8], const int chapterFields[8]);
// Selects the whole text of the current field.
void montrer(TextControl &text);

// "A title page": opens paget.txm in a new window and fills its four fields.
bool pagt_Click();
// "An already saved business plan": shows the editor.
void imp_pl_Click();

// The three "&Print" commands in the main window's command table, under the control names of
// their menu items ("imp_fin", "pagt", "imp_pl"); the application registers them at start-up
// and removes them when it ends.
void registerCommands();
void unregisterCommands();

// Texts of the chapter titles, in chapter order.
QString chapterTitle(int chapter);
// The RTF of a chapter header (its title in a field).
QString chapterHeaderRtf(int chapter);

} // namespace compile
