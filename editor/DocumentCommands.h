#pragma once
// Opening, saving and inserting document files from the editor's windows and dialogs.
#include <QString>

class TextControl;

namespace editor {

class frmMDIChild;

// Empty path: the open dialog asks. A path both beginning and ending with a double quote loses
// those two quotes. Opens the file in a new document window; true when it opened one.
bool OpenDocument(QString &path);
bool OpenDocument(const QString &path);
// Opens path as it is (no quote handling) in the format of the open table.
bool openDocumentPath(const QString &path);
// A new window holding the file (true), or the failure's message and no window.
bool LoadDocumentWindow(const QString &path, int format);

void SaveDocument();
void SaveDocumentAs();
// The save dialog's choice, or the empty text on cancel.
QString AskSaveFileName();
// Writes the active window's document; false on failure (message shown).
bool WriteDocument(const QString &path);
// The same for a given window (the close question writes the window that closes).
bool writeDocumentWindow(frmMDIChild &window, const QString &path);

void InsertTextFile();
void SetImageViewPath(const QString &path, TextControl &control);

} // namespace editor
