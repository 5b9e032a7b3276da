/*
 * Carries out the open, save and insert commands by joining the common dialog, the file readers
 * and writers, and the table of document windows. Opening settles a path, takes a free slot, loads
 * into a window not yet shown and shows it only on success. Saving settles a path, writes the file
 * and only then updates the window's file and its changed mark. Each slot number indexes both the
 * windows and their states, so the two entries must be kept in step. The dialog is shared by the
 * commands, which set its fields before showing it.
 */
#include "editor/DocumentCommands.h"
#include "editor/DocumentFiles.h"
#include "editor/DocumentRegistry.h"
#include "editor/CommandLine.h"
#include "editor/EditorMessages.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"

#include "platform/ui/Dialogs.h"
#include "platform/text/view/TextControl.h"

#include <QCursor>
#include <QGuiApplication>

namespace editor {

namespace {

// The frame owns the one common dialog; a command run before the frame was ever shown loads it.
Zoder &frame()
{
    Zoder *z = Zoder::instance();
    if (!z->isLoaded())
        Zoder::Show();
    return *z;
}

// Qt stacks override cursors, so every set needs its restore; tying the pair to a scope covers
// each way out of a command.
class OverrideCursor {
public:
    explicit OverrideCursor(Qt::CursorShape shape) { QGuiApplication::setOverrideCursor(QCursor(shape)); }
    ~OverrideCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// The path is in and out: the dialog's choice, with enclosing quotes removed, is handed back to
// the caller. On cancel it stays empty and the result is false.
bool OpenDocument(QString &path)
{
    if (path.isEmpty()) {
        ui::CommonDialog &dialog = frame().CmDialog1();
        dialog.DialogTitle = QStringLiteral("Open file");
        dialog.Filename.clear();
        dialog.Filter = QStringLiteral(
            "Plan d'affaires (*.txm)|*.txm|Rich Text Format (*.rtf)|*.rtf|Hypertext Markup Language "
            "(*.htm)|*.htm|Text Documents (*.txt)|*.txt");
        dialog.FilterIndex = 1;
        dialog.Flags = 6148;
        dialog.CancelError = true;
        if (!dialog.ShowOpen())
            return false;
        path = dialog.Filename;
    }
    path = removeEnclosingQuotes(path);
    return openDocumentPath(path);
}

// Works on a copy, so the caller's path stays as it was even when the dialog supplies one.
bool OpenDocument(const QString &path)
{
    QString copy = path;
    return OpenDocument(copy);
}

bool openDocumentPath(const QString &path)
{
    return LoadDocumentWindow(path, openFormatFor(path));
}

// By the time the message appears the control's image folder has already been emptied, so the
// caller can carry on.
void SetImageViewPath(const QString &path, TextControl &control)
{
    const QString refused = setImageViewFolder(path, control);
    if (!refused.isEmpty())
        ui::dialogs().msgBox(msg::InvalidImagePath + refused, ui::vbExclamation, msg::ImagePathTitle);
}

bool LoadDocumentWindow(const QString &path, int format)
{
    Zoder &z = frame();
    ui::BusyPointer busy;
    // Slot 0 means that no slot is free; the command then ends without a message and before a
    // window is created.
    const std::int16_t slot = FindFreeDocumentIndex();
    if (slot == 0)
        return false;
    auto *window = new frmMDIChild(&z);
    window->setTag(QString::number(slot));
    DocumentWindows()[slot] = window;
    DocumentState &state = DocumentStates()[slot];
    // Set before the load, so that a change reported while the file is still being read is not
    // taken for an edit. After the load the flag is narrowed to whether such a report is still to
    // come.
    state.SkipNextChange = true;

    const DocumentFileResult result = loadDocumentFile(*window->TextControl1(), path, format);
    if (!result.refusedImageFolder.isEmpty())
        ui::dialogs().msgBox(msg::InvalidImagePath + result.refusedImageFolder, ui::vbExclamation,
                             msg::ImagePathTitle);
    // The control reports its load as one change, queued to the event loop (or raised before
    // the first edit's): that one is skipped, the load leaves the document clean and the first
    // edit after it marks it changed.
    DocumentStates()[slot].SkipNextChange = window->TextControl1()->loadChangePending();
    DocumentStates()[slot].Dirty = false;
    // The slot is marked deleted and its pointer cleared before the window closes, so the table
    // does not keep pointing at a window that is going away. The close skips the save question
    // because a partly loaded document must not be saved.
    if (!result.ok) {
        showFileMessage(result.message);
        DocumentStates()[slot].Deleted = true;
        DocumentWindows()[slot] = nullptr;
        window->closeWithoutQuestion();
        return false;
    }
    window->setDocumentFile(path);
    z.showDocumentWindow(window);
    if (!result.notice.isEmpty())
        showFileMessage(result.notice);
    return true;
}

// Clears the name left by an earlier use of the shared dialog, so no old file is proposed as the
// target.
QString AskSaveFileName()
{
    ui::CommonDialog &dialog = frame().CmDialog1();
    dialog.DialogTitle = QStringLiteral("Save as");
    dialog.Filter = QStringLiteral(
        "Business plan (*.txm)|*.txm|Rich Text Format (*.rtf)|*.rtf|Html(*.htm, *.html)|*.htm|Text "
        "File (*.txt)|*.txt");
    dialog.DefaultExt = QStringLiteral("txm");
    dialog.Filename.clear();
    dialog.Flags = 2054;
    dialog.CancelError = true;
    if (!dialog.ShowSave())
        return QString();
    return dialog.Filename;
}

void SaveDocument()
{
    frmMDIChild *window = ActiveForm();
    if (!window)
        return;
    const QString caption = window->Caption();
    QString path;
    // Only the start of the caption is compared, with case: "Untitled2" asks for a name, while
    // "plan.txm" is written back to its own path.
    if (caption.left(8) == u"Untitled" || caption.left(12) == u"template.txm")
        path = AskSaveFileName();
    else
        path = window->documentPath();
    if (!path.isEmpty())
        WriteDocument(path);
}

void SaveDocumentAs()
{
    if (!ActiveForm())
        return;
    const QString path = AskSaveFileName();
    if (!path.isEmpty())
        WriteDocument(path);
}

// The window takes the new path and loses its changed mark only after the write succeeded. On
// failure it keeps both, so the edits still count as unsaved.
bool writeDocumentWindow(frmMDIChild &window, const QString &path)
{
    ui::BusyPointer busy;
    const DocumentFileResult result = writeDocumentFile(*window.TextControl1(), path);
    if (!result.ok) {
        showFileMessage(result.message);
        return false;
    }
    window.setDocumentFile(path);
    if (DocumentState *state = documentStateOf(window))
        state->Dirty = false;
    return true;
}

bool WriteDocument(const QString &path)
{
    frmMDIChild *window = ActiveForm();
    return window && writeDocumentWindow(*window, path);
}

void InsertTextFile()
{
    frmMDIChild *window = ActiveForm();
    if (!window)
        return;
    ui::CommonDialog &dialog = frame().CmDialog1();
    dialog.DialogTitle = QStringLiteral("Insert Text");
    dialog.Filter = QStringLiteral("Text (*.txt)|*.txt|RTF Format (*.rtf)|*.rtf");
    dialog.Flags = 2054;
    dialog.CancelError = true;
    if (!dialog.ShowOpen())
        return;
    const QString name = dialog.Filename; // stays proposed for the next Insert Text
    OverrideCursor cursor(Qt::SizeVerCursor);
    TextControl *text = window->TextControl1();
    // The last three letters decide, in any case: "notes.RTF" goes to the RTF import, and every
    // other ending is read as plain text.
    const bool ok = name.right(3).compare(u"RTF", Qt::CaseInsensitive) == 0 ? text->RTFImport(name)
                                                                              : text->TextImport(name);
    if (!ok)
        showFileMessage(msg::CantImport + name);
}

} // namespace editor
