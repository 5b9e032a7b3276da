#pragma once
// Subsystem 4: compiling the open plan into the editor, the contents numbering, the title page
// and the saved-plan command. The main window's "&Print" menu calls these.
#include <QString>

class TextControl;

namespace editor {
class frmMDIChild;
}

namespace compile {

// "The current business plan": compiles the plan of the shared plan path into the editor's
// active document window. Every failure ends in one message box; true when the plan was
// compiled.
bool imp_fin_Click();

// The same compile without a window or a message: into `text`, for tessaro-cli and benchmarks.
// `window`, when given, receives the caption (and has it reset after a failure). False with
// *error set when the compile could not run or stopped.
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

// Registers the three "&Print" commands with the main window's command table, under the
// control names of their menu items ("imp_fin", "pagt", "imp_pl"). The application calls it
// once at start-up.
void registerCommands();

// Texts of the chapter titles, in chapter order.
QString chapterTitle(int chapter);
// The RTF of a chapter header (its title in a field).
QString chapterHeaderRtf(int chapter);

} // namespace compile
