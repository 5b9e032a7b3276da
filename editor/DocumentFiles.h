#pragma once
// Reading a document file into a text control and writing one out, by the format table, without
// any window: the editor's document windows and the command-line tool both go through here.
#include "editor/DocumentFormats.h"

#include <QString>

class TextControl;

namespace editor {

struct DocumentFileResult {
    bool ok = false;
    // The editor's message on failure ("Can't open file: " and the path, ...).
    QString message;
    // What the load changed so that the document can be saved and read back (empty: nothing).
    QString notice;
    // Set when the control refused the image folder: the load went on without one.
    QString refusedImageFolder;
};

// Loads path in the given format (the open row of the table when format is 0). A native file
// takes its page from its header; the other formats take what page the file carries.
// On failure the control may hold a partly loaded document; callers drop it.
DocumentFileResult loadDocumentFile(TextControl &control, const QString &path, int format = 0);

// Writes the control's document to path in the format of its ending (the save row). The file
// is written beside the target and renamed over it, so a failure leaves an earlier file intact.
DocumentFileResult writeDocumentFile(TextControl &control, const QString &path);

// Everything up to and including the last "/" (empty for a bare name).
QString imageFolderOf(const QString &path);
// Points the control's image folder at the document's folder; returns the folder when refused
// (the control's image folder is then empty), else the empty text.
QString setImageViewFolder(const QString &path, TextControl &control);

} // namespace editor
