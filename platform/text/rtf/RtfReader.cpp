/*
 * Turns RTF bytes into formatted text in a QTextDocument. importRtf validates the bytes, lets
 * tokenize drive an Importer through its listener calls, and then calls finish to write out what
 * is still held. A stack of group states decides whether incoming text belongs to the font table,
 * the colour table, a picture or the body. Body text waits twice, as undecoded bytes in
 * pendingBytes_ and as decoded text in textBuf_, so code that changes the font or moves the cursor
 * must flush first. A paragraph mark is likewise held in pendingPar_ until more content or the end
 * of input shows whether a new block is needed.
 */
#include "platform/text/rtf/RtfReader.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentOps.h"
#include "platform/text/rtf/RtfImporter.h"
#include "platform/text/rtf/RtfUnits.h"

#include <QFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace rtf {
namespace detail {
namespace {

// Maps a \fcharset number to a code page, for example 128 to 932. Unlisted charsets give 0, which
// fontCodepage replaces with the document's code page. Charset 0 is handled by the caller.
int fcharsetCodepage(int charset)
{
    switch (charset) {
    case 2: return SymbolCodepage;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
    }
}

} // namespace

Importer::Importer(QTextCursor &cursor, const ImportOptions &options)
    : cur_(cursor), doc_(cursor.document()), opts_(options)
{
    states_.reserve(64);
    // This base state stays at the bottom of the stack: groupEnd stops popping at two entries, so
    // states_.back() is always valid.
    states_.push_back(State{});
    // A full load, or an insert into an empty paragraph at its start, owns the first block.
    blockIsNew_ = opts_.wholeDocument || cur_.block().length() <= 1;
    // The paragraph the insertion starts in keeps its page break: the RTF's \pard resets
    // its format, not where it stands.
    if (!opts_.wholeDocument && (cur_.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        firstBlock_ = cur_.block();
}

// Must run once after the last token. Text is flushed and an open field closed while the cursor is
// still in place, and only then are open tables closed.
void Importer::finish()
{
    flushBytes();
    flushText();
    closeField();
    if (!tables_.empty()) {
        while (!tables_.empty())
            closeTable();
        pendingPar_ = false;
    }
    // A mark still pending at the end adds no empty paragraph to a full load. In an insertion it
    // must split the paragraph: "a\par" put between x and y gives "xa" and "y".
    if (pendingPar_) {
        if (!opts_.wholeDocument) {
            newBlock();
            finishParagraph(false);
        }
        pendingPar_ = false;
    } else {
        finishParagraph(false);
    }
}

// Listener
void Importer::groupStart()
{
    flushBytes();
    skipCount_ = 0;
    if (states_.size() >= kMaxKeptGroups) {
        ++unkeptGroups_; // deeper groups share the deepest state kept
        return;
    }
    // The inner group inherits its parent's formats and destination. The star is cleared because
    // \* concerns just the group it stands in.
    State s = states_.back();
    s.star = false;
    states_.push_back(std::move(s));
}

void Importer::groupEnd()
{
    flushBytes();
    skipCount_ = 0;
    // Matches the groups that groupStart counted without storing, so the stack stays in step with
    // the braces.
    if (unkeptGroups_ > 0) {
        --unkeptGroups_;
        return;
    }
    // The document group's own state stays: the last paragraph is finished with it.
    if (states_.size() <= 2)
        return;
    // The work is done only when the destination ends with this group. In {\fonttbl{\f0 Arial;}}
    // closing the inner group commits nothing, because its parent is still the font table. Popping
    // first lets insertPicture use the surrounding text's state.
    const State closing = states_.back();
    states_.pop_back();
    const State &parent = states_.back();
    if (closing.dest == Dest::Pict && parent.dest != Dest::Pict)
        insertPicture();
    else if (closing.dest == Dest::FontTbl && parent.dest != Dest::FontTbl)
        commitFont();
    // Paragraph state that a group changed ends with it; text buffered so far keeps its own.
}

void Importer::destination(Kw id)
{
    State &s = st();
    if (s.dest == Dest::Skip)
        return;
    // Groups nested in a table or picture keep feeding it whatever their destination word, unless
    // they are starred.
    if (s.dest == Dest::FontTbl || s.dest == Dest::ColorTbl || s.dest == Dest::Pict) {
        if (s.star) s.dest = Dest::Skip;
        return;
    }
    s.star = false;
    switch (id) {
    // These groups are transparent: the destination they inherited stays, so their text flows into
    // the body.
    case Kw::RtfDest:
    case Kw::Field:
    case Kw::FldRslt:
    case Kw::ShpPict:
    case Kw::Shp:
    case Kw::ShpRslt:
    case Kw::Object:
    case Kw::Result:
    case Kw::ListText:
    case Kw::PnText:
        break;
    case Kw::NestTableProps:
        s.nestProps = true;
        break;
    case Kw::FontTbl:
        s.dest = Dest::FontTbl;
        break;
    case Kw::ColorTbl:
        s.dest = Dest::ColorTbl;
        colors_.clear();
        colorEntryUsed_ = false;
        red_ = green_ = blue_ = 0;
        break;
    case Kw::Pict:
        flushBytes();
        s.dest = Dest::Pict;
        pict_ = Pict{};
        break;
    case Kw::TxFieldStart:
        // The field covers what follows the group, up to {\*\txfieldend}.
        flushBytes();
        flushText();
        closeField();
        openField();
        // The start group's own content is not body text. The field number lives in field_,
        // outside the group state, and so outlasts the group.
        s.dest = Dest::Skip;
        break;
    case Kw::TxFieldEnd:
        closeField();
        s.dest = Dest::Skip;
        break;
    case Kw::Footnote:
        dropped_ |= DroppedFootnotes;
        s.dest = Dest::Skip;
        break;
    case Kw::Header: case Kw::HeaderL: case Kw::HeaderR: case Kw::HeaderF:
    case Kw::Footer: case Kw::FooterL: case Kw::FooterR: case Kw::FooterF:
        dropped_ |= DroppedHeadersFooters;
        s.dest = Dest::Skip;
        break;
    default:
        // An unlisted destination is dropped whole, with its text, and leaves no trace in
        // droppedNotice.
        s.dest = Dest::Skip;
        break;
    }
}

void Importer::flag(Kw id)
{
    // Pending bytes are decoded with the font in force before this word, which may be about to
    // change it.
    flushBytes();
    State &s = st();
    if (skipWordOrStar())
        return;
    if (s.dest == Dest::Pict) {
        pictFlag(id);
        return;
    }
    if (s.dest != Dest::Normal)
        return;
    skipCount_ = 0;
    switch (id) {
    case Kw::Par:
        paragraphMark();
        break;
    case Kw::Pard:
        // Emptying the buffer sends the next text through ensurePosition, which reads the table
        // level again from the reset paragraph state.
        flushBytes();
        flushText();
        s.para = ParaProps{};
        break;
    case Kw::Plain:
        s.chr = CharProps{};
        s.chr.font = deff_;
        // symbolFont caches a font lookup, so it has to be refreshed wherever the font number
        // changes.
        s.symbolFont = codepageForCurrentFont() == SymbolCodepage;
        break;
    case Kw::Ql: s.para.align = 0; break;
    case Kw::Qc: s.para.align = 1; break;
    case Kw::Qr: s.para.align = 2; break;
    case Kw::Qj: s.para.align = 3; break;
    // The alignment waits for the next \tx and is then reset: \tqr\tx1440\tx2880 gives a right tab
    // at 1440 and a left tab at 2880.
    case Kw::Tqr: s.para.nextTabType = QTextOption::RightTab; break;
    case Kw::Tqc: s.para.nextTabType = QTextOption::CenterTab; break;
    case Kw::Tqdec: s.para.nextTabType = QTextOption::DelimiterTab; break;
    case Kw::PageBB: s.para.pageBB = true; break;
    case Kw::Page:
        pageBreak();
        break;
    case Kw::Sect:
        // A section end is treated as a plain paragraph mark and starts no new page.
        paragraphMark();
        break;
    case Kw::Line:
        appendChar(QChar::LineSeparator);
        break;
    case Kw::Nosupersub: s.chr.vpos = 0; break;
    case Kw::Super: s.chr.vpos = 1; break;
    case Kw::Sub: s.chr.vpos = -1; break;
    case Kw::Ulnone: s.chr.underline = false; break;
    case Kw::Ansi: break;
    // \ansicpg wins over \mac, \pc and \pca in either order: cpgSet_ blocks them afterwards, and
    // \ansicpg overwrites what they set before.
    case Kw::Mac: if (!cpgSet_) docCodepage_ = 10000; break;
    case Kw::Pc: if (!cpgSet_) docCodepage_ = 437; break;
    case Kw::Pca: if (!cpgSet_) docCodepage_ = 850; break;
    // Other words are offered to frameFlag first and go to tableFlag if it declines them.
    default: if (!frameFlag(id)) tableFlag(id); break;
    }
}

void Importer::toggle(Kw id, bool on)
{
    flushBytes();
    State &s = st();
    if (skipWordOrStar() || (s.dest != Dest::Normal))
        return;
    switch (id) {
    case Kw::B: s.chr.bold = on; break;
    case Kw::I: s.chr.italic = on; break;
    // The underline styles all become one plain underline.
    case Kw::Ul: case Kw::Uld: case Kw::Uldb: case Kw::Ulw: case Kw::Uldash: case Kw::Ulth:
    case Kw::Ulwave:
        s.chr.underline = on;
        break;
    case Kw::Strike: case Kw::Striked: s.chr.strike = on; break;
    case Kw::V: s.chr.hidden = on; break;
    default: break;
    }
}

void Importer::value(Kw id, int v, bool has)
{
    flushBytes();
    State &s = st();
    if (skipWordOrStar())
        return;
    if (s.dest == Dest::FontTbl) {
        if (id == Kw::F) {
            // A new \f also ends an entry that had no closing semicolon, so its font is not lost.
            commitFont();
            fontDef_ = v;
            fontDefName_.clear();
            fontDefCp_ = 0;
            fontDefOpen_ = true;
        } else if (id == Kw::Fcharset) {
            // Charset 0 is kept as a marker rather than a code page, because its meaning depends
            // on the document's code page. fontCodepage resolves it.
            fontDefCp_ = v == 0 ? AnsiCharset : fcharsetCodepage(v);
        }
        return;
    }
    if (s.dest == Dest::ColorTbl) {
        const int c = std::clamp(v, 0, 255);
        if (id == Kw::Red) { red_ = c; colorEntryUsed_ = true; }
        else if (id == Kw::Green) { green_ = c; colorEntryUsed_ = true; }
        else if (id == Kw::Blue) { blue_ = c; colorEntryUsed_ = true; }
        return;
    }
    if (s.dest == Dest::Pict) {
        pictValue(id, v);
        return;
    }
    if (s.dest != Dest::Normal)
        return;
    if (id != Kw::U)
        skipCount_ = 0;
    switch (id) {
    case Kw::Ansicpg:
        if (v > 0) { docCodepage_ = v; cpgSet_ = true; }
        break;
    case Kw::Deff:
    case Kw::F:
        // \deff also selects the font at once, and \plain later returns to it.
        if (id == Kw::Deff)
            deff_ = v;
        s.chr.font = v;
        s.symbolFont = codepageForCurrentFont() == SymbolCodepage;
        break;
    // The size is in half points, so the cap of 3276 is 1638 points. A missing, zero or negative
    // size leaves the current one.
    case Kw::Fs: if (has && v > 0) s.chr.halfPoints = std::min(v, 3276); break;
    case Kw::Cf: s.chr.fg = std::max(0, v); break;
    case Kw::Cb: case Kw::Chcbpat: case Kw::Highlight: s.chr.bg = std::max(0, v); break;
    case Kw::Up: s.chr.vpos = (has && v == 0) ? 0 : 1; break;
    case Kw::Dn: s.chr.vpos = (has && v == 0) ? 0 : -1; break;
    case Kw::Li: case Kw::Lin: s.para.li = clampLength(v); break;
    case Kw::Ri: case Kw::Rin: s.para.ri = clampLength(v); break;
    case Kw::Fi: s.para.fi = clampLength(v); break;
    case Kw::Sb: s.para.sb = clampLength(v); break;
    case Kw::Sa: s.para.sa = clampLength(v); break;
    case Kw::Tx: case Kw::Tb: {
        QTextOption::Tab tab(twipsToUnits(std::clamp(v, 0, kMaxLength)), s.para.nextTabType);
        s.para.tabs.append(tab);
        s.para.nextTabType = QTextOption::LeftTab;
        break;
    }
    case Kw::Paperw: page_.width = pageLength(v); break;
    case Kw::Paperh: page_.height = pageLength(v); break;
    case Kw::Margl: page_.marginLeft = pageLength(v); break;
    case Kw::Margr: page_.marginRight = pageLength(v); break;
    case Kw::Margt: page_.marginTop = pageLength(v); break;
    case Kw::Margb: page_.marginBottom = pageLength(v); break;
    // Section values stand in for document ones the file does not give.
    case Kw::Pgwsxn: if (!sectPage_.width) sectPage_.width = pageLength(v); break;
    case Kw::Pghsxn: if (!sectPage_.height) sectPage_.height = pageLength(v); break;
    case Kw::Marglsxn: if (!sectPage_.marginLeft) sectPage_.marginLeft = pageLength(v); break;
    case Kw::Margrsxn: if (!sectPage_.marginRight) sectPage_.marginRight = pageLength(v); break;
    case Kw::Margtsxn: if (!sectPage_.marginTop) sectPage_.marginTop = pageLength(v); break;
    case Kw::Margbsxn: if (!sectPage_.marginBottom) sectPage_.marginBottom = pageLength(v); break;
    case Kw::U: {
        flushBytes();
        int code = v < 0 ? v + 65536 : v;
        // Word writes a symbol font's characters at U+F000 + their byte.
        if (s.symbolFont && code >= 0xF020 && code <= 0xF0FF)
            code = symbolToUnicode(static_cast<unsigned char>(code - 0xF000));
        if (code > 0 && code < 65536)
            appendChar(QChar(static_cast<char16_t>(code)));
        skipCount_ = s.uc;
        break;
    }
    case Kw::Uc: s.uc = std::clamp(v, 0, 16); break;
    default: if (!frameValue(id, v)) tableValue(id, v); break;
    }
}

void Importer::symbol(Kw id)
{
    State &s = st();
    if (s.dest == Dest::Skip)
        return;
    // The star is only noted here; the next token decides whether the group is kept.
    if (id == Kw::SymStar) {
        s.star = true;
        return;
    }
    // Another symbol where a destination word was due means the group names none, so it is
    // skipped.
    if (s.star) {
        s.dest = Dest::Skip;
        return;
    }
    if (s.dest != Dest::Normal)
        return;
    // A symbol counts as one fallback character.
    if (skipCount_ > 0) {
        --skipCount_;
        return;
    }
    switch (id) {
    case Kw::SymNewline: paragraphMark(); break;
    case Kw::Tab: appendChar(u'\t'); break;
    case Kw::SymTilde: appendChar(QChar(0x00A0)); break;
    case Kw::SymHyphen: appendChar(QChar(0x00AD)); break;
    case Kw::SymUnderscore: appendChar(QChar(0x2011)); break;
    case Kw::Bullet: appendChar(QChar(0x2022)); break;
    case Kw::Emdash: appendChar(QChar(0x2014)); break;
    case Kw::Endash: appendChar(QChar(0x2013)); break;
    case Kw::Emspace: appendChar(QChar(0x2003)); break;
    case Kw::Enspace: appendChar(QChar(0x2002)); break;
    case Kw::Lquote: appendChar(QChar(0x2018)); break;
    case Kw::Rquote: appendChar(QChar(0x2019)); break;
    case Kw::Ldblquote: appendChar(QChar(0x201C)); break;
    case Kw::Rdblquote: appendChar(QChar(0x201D)); break;
    case Kw::Zwj: appendChar(QChar(0x200D)); break;
    case Kw::Zwnj: appendChar(QChar(0x200C)); break;
    case Kw::Ltrmark: appendChar(QChar(0x200E)); break;
    case Kw::Rtlmark: appendChar(QChar(0x200F)); break;
    default: break;
    }
}

// An unknown word loses just itself, and the text after it is kept. Directly after \* it names an
// unknown destination, and the whole group goes.
void Importer::unknownWord(std::string_view, int, bool)
{
    State &s = st();
    if (s.star) {
        s.dest = Dest::Skip;
        return;
    }
    if (skipCount_ > 0)
        --skipCount_;
}

void Importer::text(std::string_view bytes)
{
    State &s = st();
    switch (s.dest) {
    case Dest::Skip:
        return;
    case Dest::FontTbl:
        // Name bytes are collected raw because commitFont decodes them with the font's own
        // charset.
        for (char c : bytes) {
            if (c == ';') commitFont();
            else if (static_cast<unsigned char>(c) >= 0x20) fontDefBytes_.push_back(c);
        }
        return;
    case Dest::ColorTbl:
        for (char c : bytes) {
            if (c == ';') {
                // A semicolon ends an entry, and one without components is stored as an invalid
                // colour. In {\colortbl;\red255;} entry 0 is invalid, meaning the default colour,
                // and entry 1 is red.
                colors_.push_back(colorEntryUsed_ ? QColor(red_, green_, blue_) : QColor());
                // Cached formats were built from the table as it was, so they are discarded when
                // it grows.
                charFormats_.clear();
                colorEntryUsed_ = false;
                red_ = green_ = blue_ = 0;
            }
        }
        return;
    case Dest::Pict:
        for (char c : bytes) pictNibble(c);
        return;
    case Dest::Normal:
        break;
    }
    if (s.star) { // "{\* text}" names no destination: nothing to keep
        s.dest = Dest::Skip;
        return;
    }
    std::size_t i = 0;
    // The count carries over between calls, since a fallback may be split across several tokens.
    if (skipCount_ > 0) {
        const std::size_t k = std::min<std::size_t>(skipCount_, bytes.size());
        skipCount_ -= static_cast<int>(k);
        i = k;
    }
    if (s.chr.hidden) {
        if (i < bytes.size())
            dropped_ |= DroppedHidden;
        return;
    }
    if (s.symbolFont) { // even its ASCII bytes stand for other characters
        for (; i < bytes.size(); ++i)
            if (static_cast<unsigned char>(bytes[i]) >= 0x20)
                pendingBytes_.append(bytes[i]);
        return;
    }
    // Plain ASCII goes in as runs; 8-bit bytes wait to be decoded together.
    constexpr std::size_t none = std::string_view::npos;
    // Marks where the current ASCII run starts. For "ab", byte E9 and "c", the run "ab" is
    // appended, E9 waits, and the start of the next run decodes it before "c" goes in. Control
    // characters other than tab end a run and are dropped.
    std::size_t run = none;
    for (; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if ((c >= 0x20 && c < 0x80) || c == '\t') {
            if (run == none) {
                flushBytes();
                run = i;
            }
            continue;
        }
        if (run != none) {
            appendToBuffer(QString::fromLatin1(bytes.data() + run, static_cast<qsizetype>(i - run)));
            run = none;
        }
        if (c >= 0x80)
            pendingBytes_.append(static_cast<char>(c));
    }
    if (run != none)
        appendToBuffer(QString::fromLatin1(bytes.data() + run, static_cast<qsizetype>(bytes.size() - run)));
}

void Importer::hexByte(uint8_t b)
{
    State &s = st();
    if (s.dest == Dest::FontTbl) {
        fontDefBytes_.push_back(static_cast<char>(b));
        return;
    }
    if (s.dest == Dest::Pict) { // hex inside a picture is picture data
        pict_.data.append(static_cast<char>(b));
        return;
    }
    if (s.dest != Dest::Normal)
        return;
    // Each \'xx byte counts as one fallback character.
    if (skipCount_ > 0) {
        --skipCount_;
        return;
    }
    if (s.chr.hidden)
        return;
    // Bytes wait because a double-byte character arrives as two calls: \'82\'a0 in code page 932
    // is one kana.
    pendingBytes_.append(static_cast<char>(b));
}

// Raw bytes matter only to a picture; elsewhere they are dropped. They go straight into the data
// without hex decoding.
void Importer::binary(std::string_view bytes)
{
    if (st().dest == Dest::Pict)
        pict_.data.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    skipCount_ = 0;
}

// A \* group takes the first word as its destination; one we do not handle is skipped.
bool Importer::skipWordOrStar()
{
    // Shared by flag, toggle and value. A true result means the word must be ignored, and the
    // group may just have been switched to Skip.
    State &s = st();
    if (s.dest == Dest::Skip)
        return true;
    if (s.star) {
        s.dest = Dest::Skip;
        return true;
    }
    return false;
}

// Bytes still waiting come earlier in the file than this character, so they go first.
void Importer::appendChar(QChar c)
{
    flushBytes();
    if (st().chr.hidden)
        return;
    appendToBuffer(QStringView(&c, 1));
}

// Gathers text with equal properties and field number so that it reaches the document as one
// insertion. The position is settled when the buffer starts to fill, so textBuf_ must be flushed
// before the cursor moves.
void Importer::appendToBuffer(QStringView s)
{
    if (textBuf_.isEmpty()) {
        ensurePosition();
        bufProps_ = st().chr;
        bufField_ = field_;
    } else if (!(bufProps_ == st().chr) || bufField_ != field_) {
        // A change of format alone stays in the same paragraph, so ensurePosition is not needed
        // again.
        flushText();
        bufProps_ = st().chr;
        bufField_ = field_;
    }
    textBuf_.append(s);
    if (field_) fieldHasText_ = true;
}

// Decodes with the font current at the time of the call. Callers therefore run it before they
// change the font, push or pop a group, or append other text.
void Importer::flushBytes()
{
    if (pendingBytes_.isEmpty())
        return;
    const int cp = codepageForCurrentFont();
    QString s = decoder_.decode(cp, pendingBytes_);
    pendingBytes_.clear();
    if (!s.isEmpty() && !st().chr.hidden)
        appendToBuffer(s);
}

// A font number missing from the table counts as undeclared and gets the document's code page.
int Importer::codepageForCurrentFont() const
{
    const int f = states_.back().chr.font;
    auto it = fonts_.find(f);
    return fontCodepage(it != fonts_.end() ? it->second.codepage : 0);
}

int Importer::fontCodepage(int declared) const
{
    if (declared == AnsiCharset) {
        // An ANSI font in a double-byte document is Windows-1252 (an English font among
        // Chinese or Japanese text); elsewhere many writers mark every font ANSI and mean the
        // document's code page.
        const bool doubleByte = docCodepage_ == 932 || docCodepage_ == 936 || docCodepage_ == 949 || docCodepage_ == 950;
        return doubleByte ? 1252 : docCodepage_;
    }
    // Undeclared is 0 and takes the document's code page. An ANSI font thus gives 1252 in a 936
    // document but 1251 in a 1251 document.
    return declared ? declared : docCodepage_;
}

// Uses the properties saved with the buffer, not the current state, so text from a closed group
// keeps its own format even when it is flushed later.
void Importer::flushText()
{
    if (textBuf_.isEmpty())
        return;
    cur_.insertText(textBuf_, charFormat(bufProps_, bufField_));
    textBuf_.clear();
}

// Builds each combination of properties and field number once and caches it. The reference points
// into the cache, which a later call or a new font or colour can clear, so copy the format to keep
// it longer.
const QTextCharFormat &Importer::charFormat(const CharProps &p, int field)
{
    const CharKey key{p, field};
    auto hit = charFormats_.find(key);
    if (hit != charFormats_.end())
        return hit->second;
    QTextCharFormat f;
    auto it = fonts_.find(p.font);
    if (it != fonts_.end() && !it->second.name.isEmpty())
        f.setFontFamilies({it->second.name});
    f.setFontPointSize(p.halfPoints / 2.0);
    f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(p.italic);
    f.setFontUnderline(p.underline);
    f.setFontStrikeOut(p.strike);
    // Index 0, an index outside the table and an entry without components leave the colour unset,
    // so the default shows.
    if (p.fg > 0 && p.fg < static_cast<int>(colors_.size()) && colors_[p.fg].isValid())
        f.setForeground(colors_[p.fg]);
    if (p.bg > 0 && p.bg < static_cast<int>(colors_.size()) && colors_[p.bg].isValid())
        f.setBackground(colors_[p.bg]);
    if (p.vpos > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (p.vpos < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (field > 0)
        f.setProperty(textfmt::FieldNumber, field);
    // Bounds the cache. Clearing comes before the insertion, so the returned entry survives.
    if (charFormats_.size() > 4096)
        charFormats_.clear();
    return charFormats_.emplace(key, f).first->second;
}

// Remembers just the last format, since neighbouring paragraphs tend to share one. The next call
// may overwrite the returned reference. Zero measures are left unset, and p.align must stay within
// 0 to 3 because it indexes the table.
const QTextBlockFormat &Importer::blockFormat(const ParaProps &p, bool pageBreak)
{
    if (haveLastBlockFormat_ && lastParaBreak_ == pageBreak && lastPara_ == p)
        return lastBlockFormat_;
    QTextBlockFormat f;
    static constexpr Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                               Qt::AlignJustify};
    f.setAlignment(aligns[p.align]);
    if (p.li) f.setLeftMargin(twipsToUnits(p.li));
    if (p.ri) f.setRightMargin(twipsToUnits(p.ri));
    if (p.fi) f.setTextIndent(twipsToUnits(p.fi));
    if (p.sb) f.setTopMargin(twipsToUnits(p.sb));
    if (p.sa) f.setBottomMargin(twipsToUnits(p.sa));
    if (!p.tabs.isEmpty()) f.setTabPositions(p.tabs);
    applyFrame(p, f);
    if (pageBreak || p.pageBB)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    lastPara_ = p;
    lastParaBreak_ = pageBreak;
    lastBlockFormat_ = f;
    haveLastBlockFormat_ = true;
    return lastBlockFormat_;
}

// Gives the paragraph at the cursor its RTF format when the RTF owns it: the paragraph was
// made by this import or its end mark came from the RTF.
void Importer::finishParagraph(bool terminated)
{
    flushBytes();
    flushText();
    // When an insertion ends inside an existing paragraph without a mark of its own, that
    // paragraph keeps its format.
    if (!(blockIsNew_ || terminated || pageBreakNext_))
        return;
    const bool inCell = !tables_.empty();
    const bool keepBreak = firstBlock_.isValid() && cur_.block() == firstBlock_;
    const QTextBlockFormat &bf = blockFormat(st().para, (pageBreakNext_ || keepBreak) && !inCell);
    // a figure alone in its cell never breaks (as in HTML tables, Files.cpp)
    if (inCell && cur_.block().length() <= 41 && textcore::isFigure(cur_.block().text())) {
        // bf refers to the cached format, so the extra setting goes on a copy and does not spread
        // to later paragraphs.
        QTextBlockFormat whole = bf;
        whole.setNonBreakableLines(true);
        cur_.setBlockFormat(whole);
        tables_.back().figuresAfterFirst = tables_.back().figuresAfterFirst || tables_.back().col > 0;
    } else if (!(appliedValid_ && appliedBlock_ == bf)) {
        cur_.setBlockFormat(bf);
    }
    const QTextCharFormat &cf = charFormat(st().chr, 0);
    if (!(appliedValid_ && appliedChar_ == cf))
        cur_.setBlockCharFormat(cf);
    // The applied formats describe just the block that newBlock opened, and the page break has now
    // been used, so neither may carry over to the next paragraph.
    appliedValid_ = false;
    pageBreakNext_ = false;
}

// Finishes the current paragraph but leaves opening the next one to ensurePosition. In "a\par\par
// b" the second mark finds the first still pending and opens a block for it, which gives the empty
// paragraph between a and b.
void Importer::paragraphMark()
{
    ensurePosition();
    finishParagraph(true);
    pendingPar_ = true;
}

void Importer::pageBreak()
{
    flushBytes();
    flushText();
    if (!tables_.empty() && st().para.intbl)
        return; // a page cannot break inside a table cell
    // The paragraph is already ended, so the break goes on the one to come.
    if (pendingPar_) {
        pageBreakNext_ = true;
        return;
    }
    // A break in mid-paragraph ends it as \par would. A block of length 1 holds just its
    // separator, so an empty paragraph is not ended but takes the break itself.
    if (cur_.block().length() > 1) {
        ensurePosition();
        finishParagraph(true);
        pendingPar_ = true;
    }
    pageBreakNext_ = true;
}

// Opens the next paragraph with the formats in effect now, which are usually the ones it
// ends with.
void Importer::newBlock()
{
    // pageBreakNext_ is read but not cleared here, because finishParagraph needs it again if the
    // formats change before the paragraph ends.
    const QTextBlockFormat bf = blockFormat(st().para, pageBreakNext_ && tables_.empty());
    const QTextCharFormat cf = charFormat(st().chr, 0);
    cur_.insertBlock(bf, cf);
    // Lets finishParagraph skip setting formats that are still the same at the paragraph's end.
    appliedBlock_ = bf;
    appliedChar_ = cf;
    appliedValid_ = true;
    blockIsNew_ = true;
}

// Returns 0 outside tables. Inside one the level is at least 1, so \intbl without a usable \itap
// means the outermost table.
int Importer::wantedLevel() const
{
    const ParaProps &p = states_.back().para;
    return p.intbl ? std::max(1, p.itap) : 0;
}

// Puts the cursor where the next content goes: after a pending paragraph mark, into or out
// of tables as the paragraph's table level says, into the current cell.
void Importer::ensurePosition()
{
    const std::size_t want = static_cast<std::size_t>(wantedLevel());
    // Leaving a table uses up the pending mark, so no extra empty paragraph follows the table.
    while (tables_.size() > want) {
        closeTable();
        pendingPar_ = false;
    }
    if (pendingPar_) {
        pendingPar_ = false;
        // When a deeper table is about to open, the mark is dropped without a block, since the
        // table itself comes next.
        if (tables_.size() >= want)
            newBlock();
    }
    while (tables_.size() < want)
        openTable();
    if (want > 0)
        ensureCell(tables_.back());
}

// Called at a semicolon, at the next \f and at the end of the font table. fontDefOpen_ makes the
// calls that find no open entry do nothing.
void Importer::commitFont()
{
    if (!fontDefOpen_)
        return;
    Font f;
    f.codepage = fontDefCp_;
    // The charset may come at any point before the end of the entry, so the name is decoded only
    // now.
    f.name = decoder_.decode(fontCodepage(fontDefCp_), fontDefBytes_).trimmed();
    fonts_[fontDef_] = f;
    // Cached formats may name the family that this number had before.
    charFormats_.clear();
    fontDefBytes_.clear();
    fontDefOpen_ = false;
}

// Joins the kinds into one sentence, for example "footnotes, headers or footers and hidden text".
// The result is empty when nothing was recorded as dropped.
QString Importer::droppedNotice() const
{
    QStringList kinds;
    if (dropped_ & DroppedFootnotes) kinds << QStringLiteral("footnotes");
    if (dropped_ & DroppedHeadersFooters) kinds << QStringLiteral("headers or footers");
    if (dropped_ & DroppedHidden) kinds << QStringLiteral("hidden text");
    if (kinds.isEmpty())
        return {};
    const QString last = kinds.takeLast();
    const QString list = kinds.isEmpty() ? last : kinds.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("This document holds %1 that will not be kept when it is saved.").arg(list);
}

// Merges field by field, with 0 meaning not declared. A file can take its paper size from the
// document words and its margins from the section words, whatever order they came in.
PageSettings Importer::mergedPage() const
{
    PageSettings p = page_;
    if (!p.width) p.width = sectPage_.width;
    if (!p.height) p.height = sectPage_.height;
    if (!p.marginLeft) p.marginLeft = sectPage_.marginLeft;
    if (!p.marginTop) p.marginTop = sectPage_.marginTop;
    if (!p.marginRight) p.marginRight = sectPage_.marginRight;
    if (!p.marginBottom) p.marginBottom = sectPage_.marginBottom;
    return p;
}

} // namespace detail

namespace {

using detail::Importer;

// The byte offset is given for damaged files but not for data that is not RTF at all.
QString errorText(const Error &e)
{
    const QString damaged = QStringLiteral("damaged at byte %1: ").arg(e.offset);
    switch (e.code) {
    case ErrorCode::None: return {};
    case ErrorCode::NotRtf: return QStringLiteral("not an RTF document");
    case ErrorCode::UnexpectedEnd: return damaged + QStringLiteral("the file ends before its groups are closed");
    case ErrorCode::BadHex: return damaged + QStringLiteral("\\' is not followed by two hex digits");
    }
    return {};
}

} // namespace

ImportResult importRtf(QTextCursor &cursor, const QByteArray &data, const ImportOptions &options)
{
    ImportResult r;
    if (cursor.isNull() || !cursor.document()) {
        r.error = QStringLiteral("No document to import the RTF into");
        return r;
    }
    const std::string_view bytes(data.constData(), static_cast<std::size_t>(data.size()));
    // Validation comes before the first edit, so rejected input leaves the document and the
    // selection as they were.
    if (Error e = validate(bytes)) {
        r.error = errorText(e);
        return r;
    }
    cursor.beginEditBlock();
    // A full load into an empty document starts it afresh inside the edit block: Qt then sees
    // one change covering the whole document and lays it out lazily, not all at once here.
    if (options.wholeDocument && cursor.document()->isEmpty())
        cursor.document()->clear();
    // The selection must go before the Importer is built, because its constructor inspects the
    // block at the cursor to decide who owns its format.
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    Importer imp(cursor, options);
    tokenize(bytes, imp);
    imp.finish();
    cursor.endEditBlock();
    r.ok = true;
    r.fieldsCreated = imp.fieldsCreated();
    r.notice = imp.droppedNotice();
    // An insertion leaves r.page at its zeros, since pasted text must not change the page of the
    // document it lands in.
    if (options.wholeDocument)
        r.page = imp.mergedPage();
    return r;
}

// Reads the whole file into memory and passes it to importRtf. If the file cannot be opened, the
// error is returned and the cursor is not touched.
ImportResult importRtfFile(QTextCursor &cursor, const QString &path, const ImportOptions &options)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ImportResult r;
        r.error = QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
        return r;
    }
    return importRtf(cursor, f.readAll(), options);
}

} // namespace rtf
