#pragma once
// The word-processing text control: a page view over a QTextDocument with the members the
// editor, the table and heading writers and the compile use. Lengths are twips, positions are
// 0-based characters of the document (a paragraph end counts one), unless a member says else.
// Features live in the document as platform/text/TextFormats.h describes.
//
// Change() is raised after every change of the document's content or formatting (typing,
// commands, inserted text). A Load of a whole document raises exactly one Change(), after the
// load is complete; an inserting Load raises it like any insertion.
#include "platform/text/core/PageSetup.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QWidget>

#include <optional>

class QTextDocument;
class QPaintDevice;
class QPainter;
class Ruler;
class ButtonBar;
class StatusBar;

namespace textview {
class PageView;
}

class TextControl : public QWidget {
    Q_OBJECT
public:
    // Format codes of Load and Save.
    enum FileFormat { FormatText = 1, FormatNative = 3, FormatHtml = 4, FormatRtf = 5 };
    // Paragraph alignments of Alignment and setAlignment.
    enum ParagraphAlignment {
        AlignmentMixed = -1,
        AlignmentLeft = 0,
        AlignmentRight = 1,
        AlignmentCentred = 2,
        AlignmentJustified = 3,
    };
    // Values of MousePointer.
    enum MousePointerShape {
        PointerDefault = 0,
        PointerArrow = 1,
        PointerIBeam = 3,
        PointerSizeNorthSouth = 7,
        PointerHourglass = 11,
    };
    // Undo kinds of pendingUndoKind and setEditKind; pendingRedoKind adds RedoKindOffset.
    enum EditKind { EditNone = 0, EditInput = 1, EditDeletion = 2, EditFormatting = 3 };
    static constexpr int RedoKindOffset = 9;
    // Indexes of LoadSaveAttribute.
    enum LoadSaveIndex {
        AttributePageWidth = 0,
        AttributePageHeight = 1,
        AttributeMarginLeft = 2,
        AttributeMarginTop = 3,
        AttributeMarginRight = 4,
        AttributeMarginBottom = 5,
        AttributeKept = 37,
    };

    explicit TextControl(QWidget *parent = nullptr);
    ~TextControl() override;

    QTextDocument *document() const;
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor &cursor);

    // ---- Text and formatting ----
    int SelStart() const;
    void setSelStart(int pos); // collapses the selection at pos (clamped to the text)
    int SelLength() const;
    void setSelLength(int length); // from SelStart; -1 selects to the end of the text
    QString SelText() const;       // paragraph ends read as CR LF
    // Inserts plain text over the selection: CR LF, lone CR and lone LF each end a paragraph; a
    // form feed ends the paragraph and the next one starts a new page. The caret ends after it.
    void setSelText(const QString &text);
    QString RTFSelText() const;              // the selection as RTF
    void setRTFSelText(const QString &rtf);  // inserts RTF content at the caret (page unchanged)

    // Character properties: with a selection they apply to it, without one they set what the
    // next insertion takes (until the caret is moved). Reading gives the value of the
    // selection's first character, or of the next insertion without a selection.
    QString FontName() const;
    void setFontName(const QString &name);
    double FontSize() const;
    void setFontSize(double points);
    bool FontBold() const;
    void setFontBold(bool on);
    bool FontItalic() const;
    void setFontItalic(bool on);
    bool FontUnderline() const;
    void setFontUnderline(bool on);
    // Colours as 0xRRGGBB; -1 reads a mixed selection. TextBkColor 0xFFFFFF is "no background".
    int ForeColor() const;
    void setForeColor(int rgb);
    int TextBkColor() const;
    void setTextBkColor(int rgb);
    // Paragraph alignment of the paragraphs of the selection: 0 left, 1 right, 2 centred,
    // 3 justified; -1 reads mixed paragraphs.
    int Alignment() const;
    void setAlignment(int alignment);

    // The control's own modal dialogs for the character format, the paragraph format and the
    // attributes of the selected table cells. OK applies to the selection as one undo step;
    // Cancel changes nothing.
    void FontDialog();
    void ParagraphDialog();
    void TableAttrDialog(); // does nothing outside a table

    // Clipboard: 1 cut, 2 copy, 3 paste, 4 delete. Other values do nothing.
    void Clip(int operation);
    // The control's own dialogs: 1 search, 2 replace (modeless, owned by the control).
    void FindReplace(int mode);

    // Paragraph frames of the paragraphs the selection touches. FrameStyle reads the parts and
    // styles (core/ParagraphFrames.h) that all of them have; setting it applies a style value
    // (low byte set, high byte remove). Width and distance in twips, -1 when they differ.
    int FrameStyle() const;
    void setFrameStyle(int style);
    int FrameLineWidth() const;
    void setFrameLineWidth(int twips); // negative values change nothing
    int FrameDistance() const;
    void setFrameDistance(int twips);

    // ---- Objects ----
    // A file dialog filter of the picture types the control inserts.
    QString ImageFilters() const;
    // Inserts kind 0 (a picture from file) at pos (-1 the caret) as a character, scaled by
    // scaleX, scaleY percent; the last two values are not used. False with lastError() when the
    // file is no picture; the document is then unchanged. The picture ends up selected.
    bool ObjectInsertAsChar(int kind, const QString &file, int pos, int scaleX, int scaleY, int, int);
    // Of the selected object: 0 in the text as a character. Distances (1 left, 2 top, 3 right,
    // 4 bottom, twips), fast display (1: a grey frame on screen, print unchanged) and save mode
    // (1: the picture's bytes are kept in the document). Without a selected object they read 0
    // and setting them does nothing.
    int ObjectTextflow() const;
    int ObjectDistance(int index) const;
    void setObjectDistance(int index, int twips);
    int ImageDisplayMode() const;
    void setImageDisplayMode(int mode);
    int ImageSaveMode() const;
    // Pictures are always kept in the document: 0 is refused (false, lastError() says why).
    bool setImageSaveMode(int mode);

    // ---- Fields ----
    // Field numbers start at 1 in creation order; FieldCurrent is 0 while no field is current.
    int FieldCurrent() const;
    void setFieldCurrent(int number); // an unknown number makes no field current
    QString FieldText() const;
    void setFieldText(const QString &text);
    void setFieldText(qint64 number);          // decimal digits
    void setFieldText(const QDateTime &when);  // the system's short date and time format
    // 1-based positions of the current field's first and last character (FieldStart - 1 is
    // its 0-based start); 0 when no field is current.
    int FieldStart() const;
    int FieldEnd() const;
    // Inserts a new field at the caret holding text; returns its number (caret after it). Fields
    // also come with inserted RTF (the \txfieldstart markup), which numbers them the same way.
    int FieldInsert(const QString &text);
    int FieldCount() const;

    // ---- Tables ----
    // rows x columns empty table at pos (-1 the caret), under id (0 none). The caret ends after
    // the table. False when rows or columns are not positive or the caret cannot take a table.
    bool TableInsert(int rows, int columns, int pos = -1, int id = 0);
    // Cells by 1-based row and column of the most recently inserted table with that id. Never
    // moves the caret. Reading an unknown table or cell gives the empty text; setting one does
    // nothing and returns false.
    QString TableCellText(int id, int row, int column) const;
    bool setTableCellText(int id, int row, int column, const QString &text);
    bool TableCanInsert() const;

    // ---- Files ----
    // Load(path, offset): native data read from that byte offset (replaces the document).
    // Load(path, 0, format): 1 text, 4 HTML, 5 RTF replace the document, or with insert true
    // go in at the selection (caret after the insertion). False on failure: lastError() says
    // why and the document is as it was.
    bool Load(const QString &path, qint64 offset = 0, int format = FormatNative, bool insert = false);
    // Save(path, offset): native data written from that byte offset, keeping the bytes before
    // it, dropping whatever followed; the file is replaced atomically. Save(path, 0, format)
    // writes 1 text, 4 HTML, 5 RTF (page from LoadSaveAttribute 0 to 5).
    bool Save(const QString &path, qint64 offset = 0, int format = FormatNative);
    // 0 page width, 1 height, 2 left, 3 top, 4 right, 5 bottom margin (twips) found by the last
    // RTF or HTML load (0 when the file gave none), or to be written by the next RTF/HTML save;
    // 37 accepted and kept (true by default). Unknown indexes read 0.
    int LoadSaveAttribute(int index) const;
    void setLoadSaveAttribute(int index, int value);
    // What the last Load changed so that the document can be saved and read back (tables nested
    // too deeply made into paragraphs); empty when it changed nothing. A table larger than a
    // document holds fails the Load.
    QString loadNotice() const;
    // True from a successful whole-document Load until its one Change() has been raised.
    bool loadChangePending() const;
    bool RTFImport(const QString &path);   // inserts an RTF file's content at the caret
    bool TextImport(const QString &path);  // inserts a text file at the caret
    QString ViewImagePath() const;
    bool setViewImagePath(const QString &folder); // refused (false) when not an existing folder
    QString lastError() const;

    // ---- Pages and printing ----
    int PageWidth() const;
    void setPageWidth(int twips);
    int PageHeight() const;
    void setPageHeight(int twips);
    int PageMarginL() const;
    void setPageMarginL(int twips);
    int PageMarginT() const;
    void setPageMarginT(int twips);
    int PageMarginR() const;
    void setPageMarginR(int twips);
    int PageMarginB() const;
    void setPageMarginB(int twips);
    textcore::PageSetup pageSetup() const;
    void setPageSetup(const textcore::PageSetup &page);
    // Lays the document out on its page if a load left that for later; members that need the
    // layout do this themselves. Call it before using textcore layout functions on document().
    void ensureLayout() const;
    // Drops the layout until something needs it, as a load does: a document built in many
    // small edits is then laid out once instead of after every edit.
    void deferLayout();
    int CurrentPages() const;
    // The 1-based page that holds the start of the selection (the page question of the
    // contents numbering).
    int currentPage() const;
    QPaintDevice *PrintDevice() const;
    void setPrintDevice(QPaintDevice *device); // not owned; must outlive PrintPage
    // Several pages on one print job (a QPrinter, whose job ends with its painter): PrintPage
    // then draws with this active painter on its device. Not owned; null returns to devices.
    void setPrintPainter(QPainter *painter);
    // Draws page n (1-based) whole on PrintDevice: at PrintZoom 100 the page has its real size
    // at the device's resolution. False when n is out of range or no device is set.
    bool PrintPage(int n);
    int PrintZoom() const;
    void setPrintZoom(int percent);
    int ZoomFactor() const;
    void setZoomFactor(int percent); // clamped to 10..400

    // ---- Window ----
    // 0 default, 1 arrow, 3 I-beam, 7 north-south sizing, 11 hourglass.
    int MousePointer() const;
    void setMousePointer(int pointer);

    // ---- Editing state ----
    void undoStep();
    void redoStep();
    int pendingUndoKind() const; // 0 none, 1 input, 2 deletion, 3 formatting
    int pendingRedoKind() const; // 0 none, 10 input, 11 deletion, 12 formatting
    // The id of the selected object (a selection of exactly one picture), 0 for none.
    int currentObjectId() const;
    bool typingMode() const;     // true insert, false overwrite
    void setTypingMode(bool insert);
    bool controlCharsShown() const;
    void setControlCharsShown(bool on);
    bool tableGridLinesShown() const;
    void setTableGridLinesShown(bool on);
    int localeCode() const; // 49 where the system measures in metric units, else 1
    // Start-up settings the frame sets when it opens a window: kept and read back, with no
    // effect on this control.
    bool startupSettingA() const;
    void setStartupSettingA(bool on);
    int startupSettingB() const;
    void setStartupSettingB(int value);
    int startupSettingC() const;
    void setStartupSettingC(int value);

    // The ruler and bars the control drives (not owned; null unlinks).
    Ruler *linkedRulerWindow() const;
    void setLinkedRulerWindow(Ruler *ruler);
    ButtonBar *linkedButtonBarWindow() const;
    void setLinkedButtonBarWindow(ButtonBar *bar);
    StatusBar *linkedStatusBarWindow() const;
    void setLinkedStatusBarWindow(StatusBar *bar);

    // Caret line and column (1-based) within its page, as the status bar shows them.
    int caretLine() const;
    int caretColumn() const;

signals:
    void Change();
    // keyCode: the platform virtual-key code (45 Insert, 46 Delete, 13 Enter, letters 65..90);
    // shift: 1 Shift, 2 Control, 4 Alt, or-ed.
    void KeyDown(int keyCode, int shift);
    // button: 1 left, 2 right, 4 middle (the pressed one); x, y in pixels of the control.
    void MouseDown(int button, int shift, int x, int y);
    // Caret or selection moved, or the formatting at the caret changed (drives the bars).
    void caretChanged();

public:
    // Makes this control drive its linked button and status bars (on focus).
    void claimBars();
    // The undo kind (1 input, 2 deletion, 3 formatting) that edits made through other cursors
    // on document() count as until set back; returns the previous kind.
    int setEditKind(int kind);

    struct Private;

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class textview::PageView;
    // The cases of Load: going in at the selection, or replacing the whole document.
    bool loadInsert(const QString &path, qint64 offset, int format, QString *err);
    bool loadInsertText(const QString &path, QString *err);
    bool loadInsertHtml(const QString &path, QString *err);
    bool loadInsertRtf(const QString &path, QString *err);
    bool loadInsertNative(const QString &path, qint64 offset, QString *err);
    bool loadReplace(const QString &path, qint64 offset, int format, QString *err);
    bool loadReplaceText(const QString &path, QString *err);
    bool loadReplaceHtml(const QString &path, std::optional<textcore::PageSetup> *page, QString *err);
    bool loadReplaceRtf(const QString &path, std::optional<textcore::PageSetup> *page, QString *err);
    bool loadReplaceNative(const QString &path, qint64 offset, QString *err);
    void clearForLoad();
    Private *d;
};
