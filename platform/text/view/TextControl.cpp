/*
 * Implements the text control around one document, one cursor and one page setup, all held in
 * Private, with a PageView showing them and optional ruler, button bar and status bar. Edits set
 * an edit kind while they run, and the document's undo signal records it, so that each undo step
 * can be named. Caret and content changes start a zero-length timer that refreshes scroll bars and
 * linked bars together. Load inserts at the cursor or replaces the document; replacing drops the
 * layout, and ensureLayout applies the page again once geometry is asked for.
 */
#include "platform/text/view/TextControl.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentObjects.h"
#include "platform/text/core/DocumentOps.h"
#include "platform/text/core/Files.h"
#include "platform/text/core/NativeData.h"
#include "platform/text/core/PageLayout.h"
#include "platform/text/core/ParagraphFrames.h"
#include "platform/text/rtf/RtfReader.h"
#include "platform/text/rtf/RtfWriter.h"
#include "platform/text/view/ButtonBar.h"
#include "platform/text/view/FindReplaceDialog.h"
#include "platform/text/view/PageView.h"
#include "platform/text/view/Ruler.h"
#include "platform/text/view/StatusBar.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QSet>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace textcore;

namespace {
// The clipboard type that mimeOf writes and that Clip tries first when pasting.
const char *NativeMime = "application/x-tessaro-text";
}

struct TextControl::Private {
    QTextDocument *doc = nullptr;
    QTextCursor cursor;
    PageSetup page;
    textview::PageView *view = nullptr;
    int zoom = 100;
    int printZoom = 100;
    QPaintDevice *printDevice = nullptr;
    QPainter *printPainter = nullptr;
    int fieldCurrent = 0;
    // Page size and margins exchanged with files, apart from the page in use. Indexed directly by
    // the Attribute constants from page width to bottom margin, which therefore have to lie within
    // 0 to 5.
    int attrs[6] = {0, 0, 0, 0, 0, 0};
    // Only stored and given back under AttributeKept; loading and saving do not read it.
    bool attr37 = true;
    // Folder for pictures named in HTML. While it is empty, a replacing load uses the folder of
    // the HTML file.
    QString imagePath;
    QString error;
    QString loadNotice;
    int mousePointer = TextControl::PointerDefault;
    // Labels running parallel to the document's undo and redo stacks; the last entry belongs to
    // the step that comes next.
    std::vector<int> undoKinds, redoKinds;
    // The label the next undo command gets. Set it through Op or setEditKind so that it returns to
    // its former value.
    int opKind = TextControl::EditInput;
    bool typingInsert = true;
    bool controlChars = false;
    bool gridLines = true;
    bool startupA = false;
    int startupB = 0, startupC = 0;
    // Guarded pointers: a linked bar may be destroyed before the control, and then reads as null.
    QPointer<Ruler> ruler;
    QPointer<ButtonBar> buttonBar;
    QPointer<StatusBar> statusBar;
    // A counter rather than a flag, so silenced sections may nest; each increment needs its
    // decrement.
    int suppressChange = 0;
    bool layoutPending = false; // page size not applied since a load: laid out when first needed
    // A load has succeeded but its Change is not out yet. Whoever emits it clears this first, so
    // it goes out once.
    bool pendingLoadChange = false;
    QTimer barTimer;
    QPointer<textview::FindReplaceDialog> findDialog;

    // Sets the edit kind for the length of a scope and puts the former one back on every way out,
    // early returns included. Declare it before the edit, as the label is read while the document
    // changes.
    struct Op {
        Private *d;
        int saved;
        Op(Private *p, int kind) : d(p), saved(p->opKind) { d->opKind = kind; }
        ~Op() { d->opKind = saved; }
    };
};

TextControl::TextControl(QWidget *parent) : QWidget(parent), d(new Private)
{
    d->doc = new ContainedDocument(this);
    QFont base(QStringLiteral("Arial"));
    base.setPointSizeF(12);
    d->doc->setDefaultFont(base);
    // Lines break between words only. With Qt's default (anywhere when a word does not fit) a
    // table wider than the text area is laid out again breaking anywhere, and the labels of a
    // 13-column budget whose figures fill the width end up one letter a line; at word
    // boundaries they wrap by words and such a table runs on into the right margin.
    QTextOption wrap = d->doc->defaultTextOption();
    wrap.setWrapMode(QTextOption::WordWrap);
    d->doc->setDefaultTextOption(wrap);
    applyPage(d->doc, d->page);
    d->doc->clearUndoRedoStacks(); // the layout set-up is no edit
    d->cursor = QTextCursor(d->doc);

    connect(d->doc, &QTextDocument::contentsChanged, this, [this] {
        if (d->suppressChange > 0)
            return;
        // An edit made before the load's own notification has gone out sends that one first, so
        // receivers see two Change signals: one for the load, one for the edit.
        if (d->pendingLoadChange) {
            d->pendingLoadChange = false;
            emit Change();
        }
        emit Change();
        d->barTimer.start();
    });
    // Fires when the document puts a new command on its undo stack; typing merged into the
    // previous command adds no label. A new command ends what could be redone, so those labels go
    // too. Connected after the set-up above, which therefore leaves no label.
    connect(d->doc, &QTextDocument::undoCommandAdded, this, [this] {
        d->undoKinds.push_back(d->opKind);
        d->redoKinds.clear();
    });

    d->view = new textview::PageView(this);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(d->view);
    // Focus given to the control goes to the page view, where the keys are handled.
    setFocusProxy(d->view);

    d->barTimer.setSingleShot(true);
    // Starting a running timer only restarts it, so a burst of changes leads to one refresh when
    // the event loop runs again.
    d->barTimer.setInterval(0);
    connect(&d->barTimer, &QTimer::timeout, this, [this] {
        // A hidden page has no scroll bars to fit and would only lay the document out for them;
        // showing it starts this timer again.
        if (d->view->isVisible()) {
            // The ranges come first: scroll bars clamp their values, and the caret could not be
            // scrolled to in a range that is still too short.
            d->view->updateScrollBars();
            d->view->ensureCaretVisible();
            d->view->viewport()->update();
        }
        if (d->ruler) {
            d->ruler->setPage(d->page, d->zoom);
            // The view's own x is added because the ruler measures from the control's edge, not
            // from the view's.
            d->ruler->setPageOffset(d->view->pageLeftInView() + d->view->x());
            const QTextBlockFormat bf = d->cursor.blockFormat();
            QList<int> tabs;
            for (const QTextOption::Tab &t : bf.tabPositions())
                tabs.append(int(std::lround(layoutToTwips(t.position))));
            d->ruler->setParagraph(int(std::lround(layoutToTwips(bf.leftMargin()))),
                                   int(std::lround(layoutToTwips(bf.textIndent()))),
                                   int(std::lround(layoutToTwips(bf.rightMargin()))), tabs);
        }
        // A shared bar may have been claimed by another control since; then it is left alone.
        if (d->buttonBar && d->buttonBar->control() == this)
            d->buttonBar->refresh();
        if (d->statusBar && d->statusBar->control() == this)
            d->statusBar->refresh();
    });
    connect(this, &TextControl::caretChanged, &d->barTimer, qOverload<>(&QTimer::start));
}

void TextControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    d->barTimer.start();
}

TextControl::~TextControl()
{
    delete d;
}

QTextDocument *TextControl::document() const { return d->doc; }
QTextCursor TextControl::textCursor() const { return d->cursor; }

void TextControl::setTextCursor(const QTextCursor &cursor)
{
    // Positions mean nothing in another document. A null cursor has no document and is refused
    // here too.
    if (cursor.document() != d->doc)
        return;
    d->cursor = cursor;
    emit caretChanged();
}

// ---------------------------------------------------------------- text

static int maxPosition(const QTextDocument *doc) { return std::max(0, doc->characterCount() - 1); }

int TextControl::SelStart() const { return d->cursor.selectionStart(); }

void TextControl::setSelStart(int pos)
{
    // Collapses the selection, so callers set the start first and the length after it.
    d->cursor.setPosition(std::clamp(pos, 0, maxPosition(d->doc)));
    emit caretChanged();
}

int TextControl::SelLength() const { return d->cursor.selectionEnd() - d->cursor.selectionStart(); }

void TextControl::setSelLength(int length)
{
    const int start = d->cursor.selectionStart();
    // A negative length selects to the end and one too long is cut there: in ten characters of
    // text, start 4 with length 20 ends at 10.
    const int end = length < 0 ? maxPosition(d->doc) : std::clamp(start + length, start, maxPosition(d->doc));
    d->cursor.setPosition(start);
    d->cursor.setPosition(end, QTextCursor::KeepAnchor);
    emit caretChanged();
}

QString TextControl::SelText() const
{
    return plainText(d->doc, d->cursor.selectionStart(), d->cursor.selectionEnd());
}

void TextControl::setSelText(const QString &text)
{
    Private::Op op(d, EditInput);
    // Taken before the insertion, while the cursor still stands at the text being replaced.
    const QTextCharFormat fmt = insertionFormat(d->cursor);
    insertPlainText(d->cursor, text);
    d->cursor.setCharFormat(fmt); // the next insertion goes on in the same format
    emit caretChanged();
}

static QByteArray rtfBytes(const QString &rtf)
{
    // One byte for each character below 0x100; others become an RTF Unicode escape with "?" for
    // readers that don't know it. The number is a signed 16-bit value: U+20AC gives 8364, U+FFFD
    // gives 65533 - 65536 = -3. Characters outside the basic plane pass as two surrogates, each
    // with its own escape.
    QByteArray out;
    out.reserve(rtf.size());
    for (QChar c : rtf) {
        if (c.unicode() < 0x100)
            out.append(char(c.unicode()));
        else
            out.append("\\u" + QByteArray::number(qint16(c.unicode())) + "?");
    }
    return out;
}

// Lets an import draw field numbers from the document's own counter. The function keeps the bare
// pointer, so it must not outlive the document.
static std::function<int()> fieldCounter(QTextDocument *doc)
{
    return [doc] { return takeFieldNumber(doc); };
}

QString TextControl::RTFSelText() const
{
    // The writer takes a whole document, so the selection is copied into a temporary one. It gets
    // the same default font, since text without a font of its own would otherwise be written in
    // another.
    QTextDocument tmp;
    tmp.setDefaultFont(d->doc->defaultFont());
    QTextCursor c(&tmp);
    c.insertFragment(QTextDocumentFragment(d->cursor));
    // Latin-1 maps each byte to one character, the reverse of what rtfBytes does on the way in.
    return QString::fromLatin1(rtf::writeRtf(tmp));
}

void TextControl::setRTFSelText(const QString &rtfText)
{
    Private::Op op(d, EditInput);
    rtf::ImportOptions o;
    o.nextFieldNumber = fieldCounter(d->doc);
    const rtf::ImportResult r = rtf::importRtf(d->cursor, rtfBytes(rtfText), o);
    if (!r.ok)
        d->error = r.error;
    emit caretChanged();
}

// Character format read at the selection (its first character) or for the next insertion.
static QTextCharFormat formatAtSelection(const QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return insertionFormat(cursor);
    QTextCursor c(cursor.document());
    c.setPosition(cursor.selectionStart());
    // charFormat() describes the character before the cursor, so the cursor has to step over the
    // first selected character to read it.
    c.movePosition(QTextCursor::NextCharacter);
    return c.charFormat();
}

static QFont resolvedFont(const QTextDocument *doc, const QTextCharFormat &f)
{
    // What the format leaves open is filled from the document's default font; without this, plain
    // text would report the application's font.
    return f.font().resolve(doc->defaultFont());
}

static void applyCharFormat(TextControl::Private *d, const QTextCharFormat &f)
{
    TextControl::Private::Op op(d, TextControl::EditFormatting);
    // Merging changes only the properties set in f. Without a selection the cursor keeps them for
    // the next insertion.
    d->cursor.mergeCharFormat(f);
}

QString TextControl::FontName() const
{
    const QFont f = resolvedFont(d->doc, formatAtSelection(d->cursor));
    return f.families().isEmpty() ? f.family() : f.families().first();
}

void TextControl::setFontName(const QString &name)
{
    if (name.isEmpty())
        return;
    QTextCharFormat f;
    f.setFontFamilies({name});
    applyCharFormat(d, f);
    emit caretChanged();
}

double TextControl::FontSize() const
{
    return resolvedFont(d->doc, formatAtSelection(d->cursor)).pointSizeF();
}

void TextControl::setFontSize(double points)
{
    // Written as a negation so that a NaN is refused as well.
    if (!(points > 0) || points > 1638)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    applyCharFormat(d, f);
    emit caretChanged();
}

bool TextControl::FontBold() const { return resolvedFont(d->doc, formatAtSelection(d->cursor)).bold(); }

void TextControl::setFontBold(bool on)
{
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    applyCharFormat(d, f);
    emit caretChanged();
}

bool TextControl::FontItalic() const { return resolvedFont(d->doc, formatAtSelection(d->cursor)).italic(); }

void TextControl::setFontItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    applyCharFormat(d, f);
    emit caretChanged();
}

bool TextControl::FontUnderline() const { return resolvedFont(d->doc, formatAtSelection(d->cursor)).underline(); }

void TextControl::setFontUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    applyCharFormat(d, f);
    emit caretChanged();
}

static int rgbOf(const QBrush &b, int none)
{
    // An absent brush means the default colour, which the caller names: white behind text, black
    // for the text itself. The mask below drops the alpha byte.
    if (b.style() == Qt::NoBrush)
        return none;
    return int(b.color().rgb() & 0xffffff);
}

// The colour over the selection, -1 when it differs between characters.
static int selectionColour(const QTextCursor &cursor, bool background)
{
    auto colourOf = [&](const QTextCharFormat &f) {
        return background ? rgbOf(f.background(), 0xffffff) : rgbOf(f.foreground(), 0);
    };
    if (!cursor.hasSelection())
        return colourOf(insertionFormat(cursor));
    const int from = cursor.selectionStart(), to = cursor.selectionEnd();
    // -2 stands for "no text seen yet", apart from real colours and from -1 for mixed ones.
    int colour = -2;
    const QTextDocument *doc = cursor.document();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // The selection covers from up to but not including to. A fragment at 0 with length 5
            // ends before a selection starting at 5 and must not count.
            if (f.position() + f.length() <= from || f.position() >= to)
                continue;
            const int c = colourOf(f.charFormat());
            if (colour == -2)
                colour = c;
            else if (colour != c)
                return -1;
        }
    // A selection holding only paragraph breaks has no fragment, so the format at the cursor
    // decides.
    return colour == -2 ? colourOf(cursor.charFormat()) : colour;
}

int TextControl::ForeColor() const { return selectionColour(d->cursor, false); }

void TextControl::setForeColor(int rgb)
{
    // ForeColor returns -1 for mixed colours; setting that value back changes nothing.
    if (rgb < 0)
        return;
    QTextCharFormat f;
    f.setForeground(QColor::fromRgb(QRgb(rgb & 0xffffff)));
    applyCharFormat(d, f);
    emit caretChanged();
}

int TextControl::TextBkColor() const { return selectionColour(d->cursor, true); }

void TextControl::setTextBkColor(int rgb)
{
    if (rgb < 0)
        return;
    QTextCharFormat f;
    // White is stored as no background at all, and reading a missing background gives white again,
    // so the value survives the round trip.
    if ((rgb & 0xffffff) == 0xffffff)
        f.setBackground(Qt::NoBrush);
    else
        f.setBackground(QColor::fromRgb(QRgb(rgb & 0xffffff)));
    applyCharFormat(d, f);
    emit caretChanged();
}

static int alignmentCode(Qt::Alignment a)
{
    // Tested bit by bit, as the value may also carry vertical or absolute flags; whatever matches
    // nothing counts as left.
    if (a & Qt::AlignJustify) return TextControl::AlignmentJustified;
    if (a & Qt::AlignHCenter) return TextControl::AlignmentCentred;
    if (a & (Qt::AlignRight | Qt::AlignTrailing)) return TextControl::AlignmentRight;
    return TextControl::AlignmentLeft;
}

int TextControl::Alignment() const
{
    const int from = d->cursor.selectionStart(), to = d->cursor.selectionEnd();
    std::optional<int> code;
    for (QTextBlock b = d->doc->findBlock(from); b.isValid() && (b.position() <= to); b = b.next()) {
        const int c = alignmentCode(b.blockFormat().alignment());
        if (!code)
            code = c;
        else if (*code != c)
            return AlignmentMixed;
        // The paragraph holding the end position is the last one. A selection that stops exactly
        // where a paragraph begins includes it: with a first paragraph of length 5, a selection
        // from 0 to 5 also reads the second.
        if (b.position() + b.length() > to)
            break;
    }
    return code.value_or(AlignmentLeft);
}

void TextControl::setAlignment(int alignment)
{
    // Indexed by ParagraphAlignment.
    static const Qt::Alignment map[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignRight | Qt::AlignAbsolute,
                                        Qt::AlignHCenter, Qt::AlignJustify};
    // Guards the table index. The absolute flags in the table keep left and right fixed in
    // right-to-left paragraphs, where Qt would otherwise swap them.
    if (alignment < AlignmentLeft || alignment > AlignmentJustified)
        return;
    QTextBlockFormat f;
    f.setAlignment(map[alignment]);
    Private::Op op(d, EditFormatting);
    d->cursor.mergeBlockFormat(f);
    emit caretChanged();
}

int TextControl::FrameStyle() const
{
    return selectionFrameStyle(d->cursor);
}

void TextControl::setFrameStyle(int style)
{
    Private::Op op(d, EditFormatting);
    // Only the low 16 bits of the style are passed on.
    applyFrameStyle(d->cursor, style & 0xffff);
}

int TextControl::FrameLineWidth() const
{
    return selectionFrameLineWidth(d->cursor);
}

void TextControl::setFrameLineWidth(int twips)
{
    if (twips < 0)
        return;
    Private::Op op(d, EditFormatting);
    applyFrameLineWidth(d->cursor, twips);
}

int TextControl::FrameDistance() const
{
    return selectionFrameDistance(d->cursor);
}

void TextControl::setFrameDistance(int twips)
{
    if (twips < 0)
        return;
    Private::Op op(d, EditFormatting);
    applyFrameDistance(d->cursor, twips);
}

// ---------------------------------------------------------------- objects

QString TextControl::ImageFilters() const
{
    return imageFileFilter();
}

bool TextControl::ObjectInsertAsChar(int kind, const QString &file, int pos, int scaleX, int scaleY, int, int)
{
    d->error.clear();
    if (kind != 0) {
        d->error = QStringLiteral("Unknown object kind %1").arg(kind);
        return false;
    }
    // A copy, so that a failed insertion leaves the control's cursor where it was. A negative pos
    // means the cursor's own place.
    QTextCursor c = d->cursor;
    if (pos >= 0)
        c.setPosition(std::clamp(pos, 0, d->doc->characterCount() - 1));
    QString err;
    Private::Op op(d, EditInput);
    if (!insertImageFile(c, file, scaleX, scaleY, d->doc->pageSize().width(), &err)) {
        d->error = err;
        return false;
    }
    // The insertion leaves the cursor behind the picture. One step back with the anchor kept
    // selects it, which is what the object methods look for through selectedObject.
    c.setPosition(c.position() - 1, QTextCursor::KeepAnchor);
    setTextCursor(c);
    return true;
}

int TextControl::currentObjectId() const
{
    const auto o = selectedObject(d->cursor);
    return o ? o->id() : 0;
}

int TextControl::ObjectTextflow() const
{
    return 0;
}

int TextControl::ObjectDistance(int index) const
{
    const auto o = selectedObject(d->cursor);
    // The four distances are numbered from 1; a wrong index, or no selected object, reads as 0.
    return o && index >= 1 && index <= 4 ? objectDistances(o->format)[size_t(index - 1)] : 0;
}

void TextControl::setObjectDistance(int index, int twips)
{
    const auto o = selectedObject(d->cursor);
    if (!o || index < 1 || index > 4 || twips < 0)
        return;
    // One property holds all four values as text, so all are read, one is changed and all are
    // written back. Setting index 3 to 100 on an object without distances stores "0 0 100 0".
    std::array<int, 4> dist = objectDistances(o->format);
    dist[size_t(index - 1)] = std::min(twips, 31680);
    Private::Op op(d, EditFormatting);
    setObjectProperty(d->doc, o->position, textfmt::ObjectDistances,
                      QStringLiteral("%1 %2 %3 %4").arg(dist[0]).arg(dist[1]).arg(dist[2]).arg(dist[3]));
}

int TextControl::ImageDisplayMode() const
{
    const auto o = selectedObject(d->cursor);
    return o && o->format.boolProperty(textfmt::ImageFastDisplay) ? 1 : 0;
}

void TextControl::setImageDisplayMode(int mode)
{
    const auto o = selectedObject(d->cursor);
    // Setting the mode it already has would only add an undo step without effect.
    if (!o || (mode != 0) == o->format.boolProperty(textfmt::ImageFastDisplay))
        return;
    Private::Op op(d, EditFormatting);
    setObjectProperty(d->doc, o->position, textfmt::ImageFastDisplay, mode != 0);
    d->view->viewport()->update();
}

int TextControl::ImageSaveMode() const
{
    return selectedObject(d->cursor) ? 1 : 0;
}

bool TextControl::setImageSaveMode(int mode)
{
    // Pictures are kept in the document, so the one request that fails is mode 0 while an object
    // is selected; anything else succeeds without changing anything.
    if (mode != 0 || !selectedObject(d->cursor))
        return true;
    d->error = QStringLiteral("The picture stays saved in the document: linked pictures are not available");
    return false;
}

// ---------------------------------------------------------------- clipboard, find

static QMimeData *mimeOf(const QTextCursor &cursor)
{
    // Offers the selection as plain text, HTML and native data, so the receiver can pick the
    // richest form it knows. The clipboard takes ownership of the object in setMimeData.
    auto *mime = new QMimeData;
    const QTextDocumentFragment frag(cursor);
    mime->setText(plainText(cursor.document(), cursor.selectionStart(), cursor.selectionEnd()));
    mime->setHtml(frag.toHtml());
    QTextDocument tmp;
    tmp.setDefaultFont(cursor.document()->defaultFont());
    QTextCursor c(&tmp);
    c.insertFragment(frag);
    // pictures travel with the native data
    for (QTextBlock b = tmp.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // A fragment carries only the picture's name. The image data is a resource of the
                // source document and has to be copied, or the native data would be written
                // without it.
                const QString name = it.fragment().charFormat().toImageFormat().name();
                tmp.addResource(QTextDocument::ImageResource, QUrl(name),
                                cursor.document()->resource(QTextDocument::ImageResource, QUrl(name)));
            }
    mime->setData(QString::fromLatin1(NativeMime), writeNativeData(&tmp));
    return mime;
}

void TextControl::Clip(int operation)
{
    QClipboard *cb = QGuiApplication::clipboard();
    switch (operation) {
    case 1:
    case 2:
        // Without a selection the clipboard keeps what it holds.
        if (!d->cursor.hasSelection())
            return;
        cb->setMimeData(mimeOf(d->cursor));
        if (operation == 1) {
            Private::Op op(d, EditDeletion);
            removeSelection(d->cursor);
        }
        break;
    case 3: {
        const QMimeData *mime = cb->mimeData();
        if (!mime)
            return;
        Private::Op op(d, EditInput);
        // Removing the selection and inserting the new content form one undo step. Nothing may
        // return between here and endEditBlock, or the block would stay open.
        d->cursor.beginEditBlock();
        removeSelection(d->cursor);
        // Start of the pasted range; together with the cursor's position afterwards it limits the
        // field renumbering to what was pasted.
        const int from = d->cursor.position();
        QString err;
        if (mime->hasFormat(QString::fromLatin1(NativeMime))
            && insertNativeData(mime->data(QString::fromLatin1(NativeMime)), d->cursor, &err)) {
            renumberDuplicateFields(d->doc, from, d->cursor.position());
        } else if (mime->hasHtml()) {
            HtmlImportOptions o;
            o.base = resolvedFont(d->doc, insertionFormat(d->cursor));
            o.imageFolder = d->imagePath;
            insertHtml(d->cursor, mime->html(), o);
            renumberFields(d->doc, from, d->cursor.position());
        } else if (mime->hasText()) {
            insertPlainText(d->cursor, mime->text());
        }
        d->cursor.endEditBlock();
        break;
    }
    case 4:
        if (d->cursor.hasSelection()) {
            Private::Op op(d, EditDeletion);
            removeSelection(d->cursor);
        }
        break;
    default:
        return;
    }
    emit caretChanged();
}

void TextControl::FindReplace(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    // Made on first use and then kept; the guarded pointer makes a new one if the old dialog was
    // destroyed.
    if (!d->findDialog)
        d->findDialog = new textview::FindReplaceDialog(this);
    d->findDialog->setReplaceMode(mode == 2);
    d->findDialog->show();
    d->findDialog->raise();
    d->findDialog->activateWindow();
}

// ---------------------------------------------------------------- fields

int TextControl::FieldCurrent() const
{
    // Looked up on every call, since the current field may have been deleted by an edit; it then
    // reads as 0.
    return findField(d->doc, d->fieldCurrent).isValid() ? d->fieldCurrent : 0;
}

void TextControl::setFieldCurrent(int number)
{
    d->fieldCurrent = findField(d->doc, number).isValid() ? number : 0;
}

QString TextControl::FieldText() const
{
    return fieldText(d->doc, findField(d->doc, d->fieldCurrent));
}

void TextControl::setFieldText(const QString &text)
{
    const FieldRange f = findField(d->doc, d->fieldCurrent);
    if (!f.isValid())
        return;
    Private::Op op(d, EditInput);
    // The qualifier is needed: the member functions of the same name hide the free one.
    textcore::setFieldText(d->doc, f, text);
    emit caretChanged();
}

void TextControl::setFieldText(qint64 number)
{
    setFieldText(QString::number(number));
}

void TextControl::setFieldText(const QDateTime &when)
{
    setFieldText(QLocale::system().toString(when, QLocale::ShortFormat));
}

int TextControl::FieldStart() const
{
    const FieldRange f = findField(d->doc, d->fieldCurrent);
    // Field bounds are reported counting from 1 with the end included. A field at start 4 with
    // length 3 gives 5 here and 7 from FieldEnd.
    return f.isValid() ? f.start + 1 : 0;
}

int TextControl::FieldEnd() const
{
    const FieldRange f = findField(d->doc, d->fieldCurrent);
    return f.isValid() ? f.start + f.length : 0;
}

int TextControl::FieldInsert(const QString &text)
{
    Private::Op op(d, EditInput);
    const int n = insertField(d->cursor, text, insertionFormat(d->cursor));
    emit caretChanged();
    return n;
}

int TextControl::FieldCount() const { return int(fields(d->doc).size()); }

// ---------------------------------------------------------------- tables

bool TextControl::TableInsert(int rows, int columns, int pos, int id)
{
    // A table is not started inside another on either route: without a pos the cursor's place is
    // tested here, with one the place it leads to is tested below.
    if (!TableCanInsert() && pos < 0)
        return false;
    if (pos >= 0) {
        d->cursor.setPosition(std::clamp(pos, 0, maxPosition(d->doc)));
        if (d->cursor.currentTable())
            return false;
    }
    Private::Op op(d, EditInput);
    const bool ok = insertTable(d->cursor, rows, columns, id) != nullptr;
    emit caretChanged();
    return ok;
}

QString TextControl::TableCellText(int id, int row, int column) const
{
    QTextTable *t = findTable(d->doc, id);
    // Rows and columns count from 1 for callers and from 0 in Qt, so row 1 becomes 0 below. An
    // unknown table or a cell outside it gives empty text.
    if (!t || row < 1 || column < 1 || row > t->rows() || column > t->columns())
        return {};
    return cellText(t, row - 1, column - 1);
}

bool TextControl::setTableCellText(int id, int row, int column, const QString &text)
{
    QTextTable *t = findTable(d->doc, id);
    if (!t || row < 1 || column < 1 || row > t->rows() || column > t->columns())
        return false;
    Private::Op op(d, EditInput);
    setCellText(t, row - 1, column - 1, text);
    return true;
}

bool TextControl::TableCanInsert() const
{
    return d->cursor.currentTable() == nullptr;
}

// ---------------------------------------------------------------- files

static PageSetup pageFromAttrs(const int *a)
{
    // Plain aggregate initialisation, so the order has to match the members of PageSetup: width,
    // height, left, top, right, bottom.
    return PageSetup{a[TextControl::AttributePageWidth],   a[TextControl::AttributePageHeight],
                     a[TextControl::AttributeMarginLeft],  a[TextControl::AttributeMarginTop],
                     a[TextControl::AttributeMarginRight], a[TextControl::AttributeMarginBottom]};
}

static void pageToAttrs(const PageSetup &p, int *a)
{
    a[TextControl::AttributePageWidth] = p.width;
    a[TextControl::AttributePageHeight] = p.height;
    a[TextControl::AttributeMarginLeft] = p.left;
    a[TextControl::AttributeMarginTop] = p.top;
    a[TextControl::AttributeMarginRight] = p.right;
    a[TextControl::AttributeMarginBottom] = p.bottom;
}

// What an imported document holds beyond native data: tables nested too deeply are flattened
// (noted), a table too large is refused.
static bool fitLoaded(QTextDocument *doc, QString *notice, QString *err)
{
    bool flattened = false;
    if (!fitNativeLimits(doc, &flattened, err))
        return false;
    if (flattened) {
        // Goes on a line of its own after a notice the import has already left.
        const QString flat = QStringLiteral("Tables nested more than %1 deep were made into plain paragraphs.").arg(MaxTableNesting);
        *notice = notice->isEmpty() ? flat : *notice + u'\n' + flat;
    }
    return true;
}

static QString unknownFormat(int format) { return QStringLiteral("unknown format %1").arg(format); }

bool TextControl::Load(const QString &path, qint64 offset, int format, bool insert)
{
    d->error.clear();
    d->loadNotice.clear();
    // The pointer in use is remembered rather than reset to the default, because the application
    // may have set one of its own.
    const int pointer = MousePointer();
    setMousePointer(PointerHourglass);
    QString err;
    const bool ok = insert ? loadInsert(path, offset, format, &err) : loadReplace(path, offset, format, &err);
    if (!ok)
        d->error = err;
    setMousePointer(pointer);
    emit caretChanged();
    return ok;
}

bool TextControl::loadInsert(const QString &path, qint64 offset, int format, QString *err)
{
    Private::Op op(d, EditInput);
    d->cursor.beginEditBlock();
    bool ok = false;
    switch (format) {
    case FormatText: ok = loadInsertText(path, err); break;
    case FormatHtml: ok = loadInsertHtml(path, err); break;
    case FormatRtf: ok = loadInsertRtf(path, err); break;
    case FormatNative: ok = loadInsertNative(path, offset, err); break;
    default: *err = unknownFormat(format);
    }
    d->cursor.endEditBlock();
    // Checked only after the edit block is closed, when the insertion has become a step that undo
    // can take back.
    if (ok && !fitLoaded(d->doc, &d->loadNotice, err)) {
        // the insertion is taken back
        if (d->doc->isUndoAvailable()) {
            d->doc->undo(&d->cursor);
            // The label goes with the undone command, or the labels would no longer line up with
            // the undo stack.
            if (!d->undoKinds.empty())
                d->undoKinds.pop_back();
        }
        return false;
    }
    return ok;
}

bool TextControl::loadInsertText(const QString &path, QString *err)
{
    return insertTextFile(d->cursor, path, err);
}

bool TextControl::loadInsertHtml(const QString &path, QString *err)
{
    HtmlImportOptions o;
    // Text without a font in the HTML takes the one in use at the cursor.
    o.base = resolvedFont(d->doc, insertionFormat(d->cursor));
    o.imageFolder = d->imagePath;
    o.notice = &d->loadNotice;
    return insertHtmlFile(d->cursor, path, o, nullptr, err);
}

bool TextControl::loadInsertRtf(const QString &path, QString *err)
{
    rtf::ImportOptions o;
    o.nextFieldNumber = fieldCounter(d->doc);
    const rtf::ImportResult r = rtf::importRtfFile(d->cursor, path, o);
    *err = r.error;
    d->loadNotice = r.notice;
    return r.ok;
}

bool TextControl::loadInsertNative(const QString &path, qint64 offset, QString *err)
{
    // Remembered before the insertion replaces the selection; it marks where the new fields begin.
    const int from = d->cursor.selectionStart();
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, err))
        return false;
    // The native data may follow other content in the file. An offset equal to the file size
    // passes here and leaves no bytes to read.
    if (offset < 0 || offset > bytes.size()) {
        *err = QStringLiteral("%1 is shorter than the offset %2").arg(path).arg(offset);
        return false;
    }
    if (!insertNativeData(bytes.mid(offset), d->cursor, err))
        return false;
    renumberDuplicateFields(d->doc, from, d->cursor.position());
    return true;
}

// A whole-document load: read everything first so that a failure leaves the document as it
// was; the one change notification comes after the load.
bool TextControl::loadReplace(const QString &path, qint64 offset, int format, QString *err)
{
    // A copy to restore from if the load fails. An empty document needs none, and a native load
    // goes without one.
    QByteArray snapshot;
    if (!d->doc->isEmpty() && format != FormatNative)
        snapshot = writeNativeData(d->doc);
    // Silences Change during the load. Every path has to reach the decrement further down, so
    // there is no early return in between.
    ++d->suppressChange;
    // No layout while loading, nor after it until something needs it (a conversion never
    // does): the layout is dropped and made anew by ensureLayout. A live layout, even without a
    // page, makes building a document with tables several times slower.
    deferLayout();
    const bool undo = d->doc->isUndoRedoEnabled();
    // Recording would keep the old content and each building step as undo data that is thrown away
    // at the end anyway.
    d->doc->setUndoRedoEnabled(false);
    std::optional<PageSetup> found;
    bool ok = false;
    switch (format) {
    case FormatNative: ok = loadReplaceNative(path, offset, err); break;
    case FormatText: ok = loadReplaceText(path, err); break;
    case FormatHtml: ok = loadReplaceHtml(path, &found, err); break;
    case FormatRtf: ok = loadReplaceRtf(path, &found, err); break;
    default: *err = unknownFormat(format);
    }
    if (ok && !fitLoaded(d->doc, &d->loadNotice, err))
        ok = false;
    // On failure the former content comes back. Without a snapshot the document was empty before,
    // so it is emptied again, including what a broken import had already put in.
    if (!ok && !snapshot.isEmpty())
        readNativeData(snapshot, d->doc);
    else if (!ok && format != FormatNative)
        clearForLoad();
    // The page found in the file goes into the load attributes and not into the page in use; a
    // caller that wants it reads it there and sets it.
    if (ok && found)
        pageToAttrs(*found, d->attrs);
    // The view adds the page margins itself, so document coordinates have to start right at the
    // text.
    if (d->doc->documentMargin() != 0)
        d->doc->setDocumentMargin(0);
    d->doc->setUndoRedoEnabled(undo);
    d->doc->clearUndoRedoStacks();
    // The labels are cleared together with the stacks they describe.
    d->undoKinds.clear();
    d->redoKinds.clear();
    d->doc->setModified(false);
    // Old positions may not exist in the new content, so the cursor starts at 0 and no field is
    // current.
    d->cursor = QTextCursor(d->doc);
    d->fieldCurrent = 0;
    --d->suppressChange;
    if (ok) {
        d->pendingLoadChange = true;
        // Change goes out from the event loop, after Load has returned, so a receiver finds the
        // load complete. If an edit has sent it in the meantime, the flag is already down and
        // nothing happens.
        QTimer::singleShot(0, this, [this] {
            if (d->pendingLoadChange) {
                d->pendingLoadChange = false;
                emit Change();
            }
        });
    }
    return ok;
}

void TextControl::clearForLoad()
{
    d->doc->clear();
    // Field and table numbers start over with the new content; otherwise they would go on from the
    // document just cleared.
    setNextFieldNumber(d->doc, 1);
    d->doc->setProperty(textfmt::NextTableSerialProperty, 1);
    d->cursor = QTextCursor(d->doc);
}

bool TextControl::loadReplaceNative(const QString &path, qint64 offset, QString *err)
{
    return loadNativeFile(path, offset, d->doc, err);
}

bool TextControl::loadReplaceText(const QString &path, QString *err)
{
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, err))
        return false;
    clearForLoad();
    insertPlainText(d->cursor, decodeText(bytes));
    return true;
}

bool TextControl::loadReplaceHtml(const QString &path, std::optional<PageSetup> *page, QString *err)
{
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, err))
        return false;
    clearForLoad();
    HtmlImportOptions o;
    o.base = d->doc->defaultFont();
    // Relative picture names are looked up beside the HTML file unless a folder was set.
    o.imageFolder = d->imagePath.isEmpty() ? QFileInfo(path).absolutePath() : d->imagePath;
    o.notice = &d->loadNotice;
    // Starts as zeros, so a value the HTML does not supply reaches the load attributes as 0.
    PageSetup found{0, 0, 0, 0, 0, 0};
    if (!insertHtml(d->cursor, decodeText(bytes), o, &found, err))
        return false;
    *page = found;
    return true;
}

bool TextControl::loadReplaceRtf(const QString &path, std::optional<PageSetup> *page, QString *err)
{
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, err))
        return false;
    clearForLoad();
    rtf::ImportOptions o;
    // Tells the importer that the file makes up the whole document, unlike the insertions at the
    // cursor.
    o.wholeDocument = true;
    o.nextFieldNumber = fieldCounter(d->doc);
    const rtf::ImportResult r = rtf::importRtf(d->cursor, bytes, o);
    *err = r.error;
    if (!r.ok)
        return false;
    d->loadNotice = r.notice;
    *page = PageSetup{r.page.width, r.page.height, r.page.marginLeft, r.page.marginTop, r.page.marginRight,
                      r.page.marginBottom};
    return true;
}

bool TextControl::Save(const QString &path, qint64 offset, int format)
{
    d->error.clear();
    const int pointer = MousePointer();
    setMousePointer(PointerHourglass);
    QString err;
    bool ok = false;
    switch (format) {
    case FormatNative:
        ok = saveNativeFile(path, offset, d->doc, &err);
        break;
    case FormatText:
        ok = saveTextFile(path, d->doc, &err);
        break;
    case FormatHtml:
        ok = saveHtmlFile(path, d->doc, pageFromAttrs(d->attrs), &err);
        break;
    case FormatRtf: {
        // HTML and RTF take the page from the load and save attributes, not from the page in use,
        // so a caller sets those before saving. Native and text saving do not read them.
        const PageSetup a = pageFromAttrs(d->attrs);
        const rtf::PageSettings p{a.width, a.height, a.left, a.top, a.right, a.bottom};
        ok = writeFileAtomically(path, rtf::writeRtf(*d->doc, p), &err);
        break;
    }
    default:
        err = QStringLiteral("unknown format %1").arg(format);
    }
    if (!ok)
        d->error = err;
    setMousePointer(pointer);
    return ok;
}

int TextControl::LoadSaveAttribute(int index) const
{
    if (index >= AttributePageWidth && index <= AttributeMarginBottom)
        return d->attrs[index];
    if (index == AttributeKept)
        return d->attr37 ? 1 : 0;
    // An unknown index reads as 0, and setting one is ignored.
    return 0;
}

void TextControl::setLoadSaveAttribute(int index, int value)
{
    if (index >= AttributePageWidth && index <= AttributeMarginBottom)
        d->attrs[index] = value;
    else if (index == AttributeKept)
        d->attr37 = value != 0;
}

QString TextControl::loadNotice() const { return d->loadNotice; }

// True from a successful replacing load until its Change has been emitted, which lets a receiver
// tell that signal from one caused by an edit.
bool TextControl::loadChangePending() const { return d->pendingLoadChange; }

bool TextControl::RTFImport(const QString &path)
{
    d->error.clear();
    Private::Op op(d, EditInput);
    rtf::ImportOptions o;
    o.nextFieldNumber = fieldCounter(d->doc);
    const rtf::ImportResult r = rtf::importRtfFile(d->cursor, path, o);
    if (!r.ok)
        d->error = r.error;
    emit caretChanged();
    return r.ok;
}

bool TextControl::TextImport(const QString &path)
{
    d->error.clear();
    Private::Op op(d, EditInput);
    QString err;
    const bool ok = insertTextFile(d->cursor, path, &err);
    if (!ok)
        d->error = err;
    emit caretChanged();
    return ok;
}

QString TextControl::ViewImagePath() const { return d->imagePath; }

bool TextControl::setViewImagePath(const QString &folder)
{
    // An empty folder is accepted and clears the setting; a rejected one leaves the former setting
    // in place.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        d->error = QStringLiteral("%1 is not a folder").arg(folder);
        return false;
    }
    d->imagePath = folder;
    return true;
}

QString TextControl::lastError() const { return d->error; }

// ---------------------------------------------------------------- pages and printing

#define PAGE_MEMBER(Get, Set, field)                                                                \
    int TextControl::Get() const { return d->page.field; }                                         \
    void TextControl::Set(int twips)                                                               \
    {                                                                                              \
        PageSetup p = d->page;                                                                     \
        p.field = twips;                                                                           \
        setPageSetup(p);                                                                           \
    }
// Each pair reads one member and writes it by passing a changed copy through setPageSetup, which
// applies the limits. Since margins are limited by the current page size, set the size first: on a
// page 5000 wide, a left margin of 6000 becomes 5000.
PAGE_MEMBER(PageWidth, setPageWidth, width)
PAGE_MEMBER(PageHeight, setPageHeight, height)
PAGE_MEMBER(PageMarginL, setPageMarginL, left)
PAGE_MEMBER(PageMarginT, setPageMarginT, top)
PAGE_MEMBER(PageMarginR, setPageMarginR, right)
PAGE_MEMBER(PageMarginB, setPageMarginB, bottom)
#undef PAGE_MEMBER

PageSetup TextControl::pageSetup() const { return d->page; }

void TextControl::setPageSetup(const PageSetup &page)
{
    PageSetup p = page;
    // The whole range of the native header; the layout keeps a narrowest text area of its own.
    p.width = std::clamp(p.width, 1, textcore::MaxPageSide);
    p.height = std::clamp(p.height, 1, textcore::MaxPageSide);
    // Has to follow the clamping of width and height, which are the upper bounds here. Each margin
    // is limited by the page alone, not by the margin opposite.
    p.left = std::clamp(p.left, 0, p.width);
    p.right = std::clamp(p.right, 0, p.width);
    p.top = std::clamp(p.top, 0, p.height);
    p.bottom = std::clamp(p.bottom, 0, p.height);
    // Compared after clamping, so a value cut back to the present one causes no new layout.
    if (p == d->page)
        return;
    d->page = p;
    // While the layout is pending only the setup is stored; ensureLayout applies it later, which
    // keeps a conversion from laying the document out.
    if (!d->layoutPending)
        applyPage(d->doc, d->page);
    emit caretChanged();
}

void TextControl::ensureLayout() const
{
    if (d->layoutPending) {
        // Cleared before applyPage, so that a call coming back here while the page is applied
        // finds nothing left to do.
        d->layoutPending = false;
        applyPage(d->doc, d->page);
    }
}

void TextControl::deferLayout()
{
    // Qt makes a new layout when one is next asked for. That one knows no page yet, which is why
    // the flag below has to be set with it.
    d->doc->setDocumentLayout(nullptr);
    d->layoutPending = true;
}

int TextControl::CurrentPages() const
{
    ensureLayout();
    return pageCount(d->doc);
}

int TextControl::currentPage() const
{
    ensureLayout();
    // Goes by the start of the selection, not by the end where the caret may be.
    return pageOfPosition(d->doc, d->cursor.selectionStart());
}

QPaintDevice *TextControl::PrintDevice() const { return d->printDevice; }

void TextControl::setPrintDevice(QPaintDevice *device)
{
    d->printDevice = device;
    // A painter set earlier belongs to another device and must not be used for this one.
    d->printPainter = nullptr;
}

void TextControl::setPrintPainter(QPainter *painter)
{
    d->printPainter = painter;
    d->printDevice = painter ? painter->device() : nullptr;
}

bool TextControl::PrintPage(int n)
{
    ensureLayout();
    if (!d->printDevice || n < 1 || n > CurrentPages())
        return false;
    QPainter own;
    QPainter *p = d->printPainter;
    if (!p) {
        // Without a painter from the caller, one is begun for this page and ends when the function
        // returns. A caller's painter stays active, so several pages can go into one job.
        if (!own.begin(d->printDevice))
            return false;
        p = &own;
    }
    // Each direction has its own factor, as a printer's resolutions may differ. A device with
    // twice LayoutDpi at print zoom 50 gives 2 * 50 / 100 = 1.
    const double sx = d->printDevice->logicalDpiX() / double(LayoutDpi) * d->printZoom / 100.0;
    const double sy = d->printDevice->logicalDpiY() / double(LayoutDpi) * d->printZoom / 100.0;
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::TextAntialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    drawPage(p, d->doc, d->page, n, sx, sy);
    return true;
}

int TextControl::PrintZoom() const { return d->printZoom; }
void TextControl::setPrintZoom(int percent) { d->printZoom = std::clamp(percent, 1, 1000); }
int TextControl::ZoomFactor() const { return d->zoom; }

void TextControl::setZoomFactor(int percent)
{
    percent = std::clamp(percent, 10, 400);
    // Tested after clamping, so asking for 500 while at 400 does nothing.
    if (percent == d->zoom)
        return;
    d->zoom = percent;
    d->view->updateScrollBars();
    d->view->viewport()->update();
    emit caretChanged();
}

// ---------------------------------------------------------------- window and editing state

int TextControl::MousePointer() const { return d->mousePointer; }

void TextControl::setMousePointer(int pointer)
{
    // Stored even when no shape belongs to it, so MousePointer returns what was set while the
    // shape stays as it was.
    d->mousePointer = pointer;
    switch (pointer) {
    case PointerDefault: d->view->viewport()->setCursor(Qt::IBeamCursor); unsetCursor(); break;
    case PointerArrow: d->view->viewport()->setCursor(Qt::ArrowCursor); break;
    case PointerIBeam: d->view->viewport()->setCursor(Qt::IBeamCursor); break;
    case PointerSizeNorthSouth: d->view->viewport()->setCursor(Qt::SizeVerCursor); break;
    case PointerHourglass: d->view->viewport()->setCursor(Qt::WaitCursor); break;
    default: break;
    }
}

void TextControl::undoStep()
{
    if (!d->doc->isUndoAvailable())
        return;
    // Passing the cursor lets Qt move it to the place of the undone change.
    d->doc->undo(&d->cursor);
    // The label moves over to the redo list along with the command.
    if (!d->undoKinds.empty()) {
        d->redoKinds.push_back(d->undoKinds.back());
        d->undoKinds.pop_back();
    }
    emit caretChanged();
}

void TextControl::redoStep()
{
    if (!d->doc->isRedoAvailable())
        return;
    // The handler for new undo commands clears redoKinds, so the list is copied before redo and
    // put back after it.
    std::vector<int> redo = d->redoKinds; // redo re-adds no command, keep the lists ourselves
    d->doc->redo(&d->cursor);
    d->redoKinds = redo;
    if (!d->redoKinds.empty()) {
        d->undoKinds.push_back(d->redoKinds.back());
        d->redoKinds.pop_back();
    }
    emit caretChanged();
}

int TextControl::pendingUndoKind() const
{
    if (!d->doc->isUndoAvailable())
        return EditNone;
    // A step without a label is reported as input.
    return d->undoKinds.empty() ? EditInput : d->undoKinds.back();
}

int TextControl::pendingRedoKind() const
{
    if (!d->doc->isRedoAvailable())
        return EditNone;
    // The offset keeps redo kinds apart from undo kinds; EditNone is returned without it.
    return (d->redoKinds.empty() ? EditInput : d->redoKinds.back()) + RedoKindOffset;
}

bool TextControl::typingMode() const { return d->typingInsert; }
void TextControl::setTypingMode(bool insert)
{
    d->typingInsert = insert;
    d->view->viewport()->update();
    emit caretChanged(); // the status bar shows the mode
}
bool TextControl::controlCharsShown() const { return d->controlChars; }

void TextControl::setControlCharsShown(bool on)
{
    // Drawn by the page view over the pages: the document's own layout and print stay as they are.
    d->controlChars = on;
    d->view->viewport()->update();
}

bool TextControl::tableGridLinesShown() const { return d->gridLines; }
void TextControl::setTableGridLinesShown(bool on) { d->gridLines = on; d->view->viewport()->update(); }

int TextControl::localeCode() const
{
    // Only the system's measuring units decide between the two values, and setLinkedRulerWindow
    // compares against 49 to choose a metric scale.
    return QLocale::system().measurementSystem() == QLocale::MetricSystem ? 49 : 1;
}

// The three startup settings are stored and given back; nothing in the control acts on them.
bool TextControl::startupSettingA() const { return d->startupA; }
void TextControl::setStartupSettingA(bool on) { d->startupA = on; }
int TextControl::startupSettingB() const { return d->startupB; }
void TextControl::setStartupSettingB(int value) { d->startupB = value; }
int TextControl::startupSettingC() const { return d->startupC; }
void TextControl::setStartupSettingC(int value) { d->startupC = value; }

Ruler *TextControl::linkedRulerWindow() const { return d->ruler; }

void TextControl::setLinkedRulerWindow(Ruler *ruler)
{
    d->ruler = ruler;
    // The scale's unit is chosen once, on linking. Page, indents and tabs follow through the timer
    // that caretChanged starts. A null ruler ends the link.
    if (ruler)
        ruler->setMetric(localeCode() == 49);
    emit caretChanged();
}

ButtonBar *TextControl::linkedButtonBarWindow() const { return d->buttonBar; }

void TextControl::setLinkedButtonBarWindow(ButtonBar *bar)
{
    d->buttonBar = bar;
    if (bar)
        bar->setControl(this);
}

StatusBar *TextControl::linkedStatusBarWindow() const { return d->statusBar; }

void TextControl::setLinkedStatusBarWindow(StatusBar *bar)
{
    d->statusBar = bar;
    if (bar)
        bar->setControl(this);
}

// For callers that cannot use Op, such as the page view. The returned kind has to be set again
// after the edit, or later steps would carry the wrong label.
int TextControl::setEditKind(int kind)
{
    const int old = d->opKind;
    d->opKind = kind;
    return old;
}

void TextControl::claimBars()
{
    // Called when the page view gets the focus, so that bars linked to several controls show the
    // one being edited.
    if (d->buttonBar)
        d->buttonBar->setControl(this);
    if (d->statusBar)
        d->statusBar->setControl(this);
}

int TextControl::caretLine() const
{
    ensureLayout();
    // lines from the top of the caret's page down to the caret's line
    const QRectF caret = caretRect(d->doc, d->cursor.position());
    const double h = d->doc->pageSize().height();
    // The middle of the caret decides the page, which avoids rounding trouble at its edges. With
    // pages 1000 high, a caret at 2300 and 20 high gives floor(2.31) * 1000 = 2000.
    const double pageTop = h > 0 ? std::floor((caret.top() + caret.height() / 2) / h) * h : 0;
    QSet<int> lines; // distinct line tops: the cells of a table row share theirs
    // Walks back from the caret's paragraph and stops at the first one that ends above the page,
    // so the cost depends on the page and not on the document's length.
    for (QTextBlock b = d->doc->findBlock(d->cursor.position()); b.isValid(); b = b.previous()) {
        const QRectF r = d->doc->documentLayout()->blockBoundingRect(b);
        if (r.bottom() <= pageTop)
            break;
        const QTextLayout *layout = b.layout();
        const QPointF origin = r.topLeft() - layout->boundingRect().topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const double y = origin.y() + layout->lineAt(i).y();
            // Half a unit of tolerance absorbs rounding in the layout. The upper bound leaves out
            // lines below the caret in the same paragraph.
            if (y >= pageTop - 0.5 && y <= caret.top() + 0.5)
                lines.insert(int(std::lround(y)));
        }
    }
    // Never below 1, even when no line was found.
    return std::max(1, int(lines.size()));
}

int TextControl::caretColumn() const
{
    ensureLayout();
    const QTextBlock b = d->cursor.block();
    const int rel = d->cursor.position() - b.position();
    const QTextLine line = b.layout() ? b.layout()->lineForTextPosition(rel) : QTextLine();
    // Counts from the start of the wrapped line, beginning at 1: position 12 in a paragraph whose
    // line starts at 10 is column 3. Without a laid-out line it counts from the start of the
    // paragraph.
    return (line.isValid() ? rel - line.textStart() : rel) + 1;
}
