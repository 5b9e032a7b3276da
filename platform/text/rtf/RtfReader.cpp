#include "rtf/RtfReader.h"

#include "TextFormats.h"
#include "core/DocumentOps.h"
#include "rtf/RtfCodepage.h"
#include "rtf/RtfTokenizer.h"
#include "rtf/RtfUnits.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace rtf {
namespace {

enum class Dest : uint8_t { Normal, Skip, FontTbl, ColorTbl, Pict };

struct CharProps {
    int font = -1;
    int halfPoints = 24;
    int fg = 0; // colour table index; 0 is "auto"
    int bg = 0;
    int vpos = 0; // 1 superscript, -1 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool operator==(const CharProps &) const = default;
};

struct CharKey {
    CharProps props;
    int field = 0;
    bool operator==(const CharKey &) const = default;
};

struct CharKeyHash {
    std::size_t operator()(const CharKey &k) const noexcept
    {
        const CharProps &p = k.props;
        std::size_t h = std::size_t(p.font) * 1000003u ^ std::size_t(p.halfPoints) * 10007u
                        ^ std::size_t(p.fg) * 101u ^ std::size_t(p.bg) * 7919u ^ std::size_t(k.field) * 65599u;
        h ^= (p.vpos + 1) | p.bold << 2 | p.italic << 3 | p.underline << 4 | p.strike << 5 | p.hidden << 6;
        return h;
    }
};

struct ParaProps {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    bool pageBB = false;
    bool intbl = false;
    int itap = 1;
    bool operator==(const ParaProps &) const = default;
};

struct State {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Normal;
    int uc = 1;
    bool star = false;      // the group began with \*
    bool nestProps = false; // inside \*\nesttableprops: row definitions of a nested table
};

struct CellDef {
    int right = 0;
    bool border = false;
    uint8_t hmerge = 0; // 1 first of a horizontal merge, 2 merged into the one before
    uint8_t vmerge = 0; // 1 first of a vertical merge, 2 merged into the one above
};

struct RowDef {
    std::vector<CellDef> cells;
    int gaph = 108;
    int left = 0;
    bool border = false;
    bool pendingBorder = false; // a \clbrdr seen for the cell being defined
    uint8_t pendingH = 0, pendingV = 0;
    void reset() { *this = RowDef{}; }
};

struct TableCtx {
    QTextTable *table = nullptr;
    int row = 0;
    int col = 0;
    int placedRow = -1, placedCol = -1;
    bool needRow = false;
    bool widthsSet = false;
    bool figuresAfterFirst = false;
    std::vector<int> vstart; // per column: row where a vertical merge began, or -1
};

struct Font {
    QString name;
    int codepage = 0; // 0: the document's
};

struct Pict {
    enum Type { None, Png, Jpeg, Other } type = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    int pendingNibble = -1;
};

// Lengths beyond any page (22 inches and more) are clamped so that sums stay in range.
constexpr int kMaxLength = 31680 * 4;
constexpr long long kMaxTableCells = 1 << 17;
int clampLength(int twips) { return std::clamp(twips, -kMaxLength, kMaxLength); }
int pageLength(int twips) { return std::clamp(twips, 0, kMaxLength); }

int fcharsetCodepage(int charset)
{
    switch (charset) {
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

QImage placeholderImage(int w, int h)
{
    w = std::clamp(w, 16, 1200);
    h = std::clamp(h, 16, 1200);
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(235, 235, 235));
    QPainter p(&img);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawRect(0, 0, w - 1, h - 1);
    p.drawLine(0, 0, w - 1, h - 1);
    p.drawLine(0, h - 1, w - 1, 0);
    return img;
}

class Importer final : public Listener {
public:
    Importer(QTextCursor &cursor, const ImportOptions &options)
        : cur_(cursor), doc_(cursor.document()), opts_(options)
    {
        states_.reserve(64);
        states_.push_back(State{});
        // A full load, or an insert into an empty paragraph at its start, owns the first block.
        blockIsNew_ = opts_.wholeDocument || cur_.block().length() <= 1;
        // The paragraph the insertion starts in keeps its page break: the RTF's \pard resets
        // its format, not where it stands.
        if (!opts_.wholeDocument && (cur_.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            firstBlock_ = cur_.block();
    }

    void finish()
    {
        flushBytes();
        flushText();
        closeField();
        if (!tables_.empty()) {
            while (!tables_.empty())
                closeTable();
            pendingPar_ = false;
        }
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

    PageSettings page() const { return page_; }
    int fieldsCreated() const { return fieldsCreated_; }

    // Listener
    void groupStart() override
    {
        flushBytes();
        skipCount_ = 0;
        State s = states_.back();
        s.star = false;
        states_.push_back(std::move(s));
    }

    void groupEnd() override
    {
        flushBytes();
        skipCount_ = 0;
        // The document group's own state stays: the last paragraph is finished with it.
        if (states_.size() <= 2)
            return;
        const State closing = states_.back();
        states_.pop_back();
        const State &parent = states_.back();
        if (closing.dest == Dest::Pict && parent.dest != Dest::Pict)
            insertPicture();
        else if (closing.dest == Dest::FontTbl && parent.dest != Dest::FontTbl)
            commitFont();
        // Paragraph state that a group changed ends with it; text buffered so far keeps its own.
    }

    void destination(Kw id) override
    {
        State &s = st();
        if (s.dest == Dest::Skip)
            return;
        if (s.dest == Dest::FontTbl || s.dest == Dest::ColorTbl || s.dest == Dest::Pict) {
            if (s.star) s.dest = Dest::Skip;
            return;
        }
        s.star = false;
        switch (id) {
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
            s.dest = Dest::Skip;
            break;
        case Kw::TxFieldEnd:
            closeField();
            s.dest = Dest::Skip;
            break;
        default:
            s.dest = Dest::Skip;
            break;
        }
    }

    void flag(Kw id) override
    {
        flushBytes();
        State &s = st();
        if (skipWordOrStar())
            return;
        if (s.dest == Dest::Pict) {
            switch (id) {
            case Kw::PngBlip: pict_.type = Pict::Png; break;
            case Kw::JpegBlip: pict_.type = Pict::Jpeg; break;
            case Kw::EmfBlip: case Kw::Wmetafile: case Kw::Macpict: case Kw::Pmmetafile:
            case Kw::Dibitmap: case Kw::Wbitmap:
                pict_.type = Pict::Other; break;
            default: break;
            }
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
            flushBytes();
            flushText();
            s.para = ParaProps{};
            break;
        case Kw::Plain:
            s.chr = CharProps{};
            s.chr.font = deff_;
            break;
        case Kw::Ql: s.para.align = 0; break;
        case Kw::Qc: s.para.align = 1; break;
        case Kw::Qr: s.para.align = 2; break;
        case Kw::Qj: s.para.align = 3; break;
        case Kw::Tqr: s.para.nextTabType = QTextOption::RightTab; break;
        case Kw::Tqc: s.para.nextTabType = QTextOption::CenterTab; break;
        case Kw::Tqdec: s.para.nextTabType = QTextOption::DelimiterTab; break;
        case Kw::PageBB: s.para.pageBB = true; break;
        case Kw::Page:
            pageBreak();
            break;
        case Kw::Sect:
            paragraphMark();
            break;
        case Kw::Line:
            appendChar(QChar::LineSeparator);
            break;
        case Kw::Intbl:
            flushBytes();
            flushText();
            s.para.intbl = true;
            break;
        case Kw::Cell:
            endCell(false);
            break;
        case Kw::NestCell:
            endCell(true);
            break;
        case Kw::Row:
            endRow(false);
            break;
        case Kw::NestRow:
            endRow(true);
            break;
        case Kw::Trowd:
            rowDef().reset();
            break;
        case Kw::Clmgf: rowDef().pendingH = 1; break;
        case Kw::Clmrg: rowDef().pendingH = 2; break;
        case Kw::Clvmgf: rowDef().pendingV = 1; break;
        case Kw::Clvmrg: rowDef().pendingV = 2; break;
        case Kw::Clbrdrt: case Kw::Clbrdrb: case Kw::Clbrdrl: case Kw::Clbrdrr:
            borderTarget_ = 1;
            break;
        case Kw::Trbrdrt: case Kw::Trbrdrb: case Kw::Trbrdrl: case Kw::Trbrdrr:
        case Kw::Trbrdrh: case Kw::Trbrdrv:
            borderTarget_ = 2;
            break;
        case Kw::Brdrs: case Kw::Brdrth: case Kw::Brdrdb:
            if (borderTarget_ == 1) rowDef().pendingBorder = true;
            else if (borderTarget_ == 2) rowDef().border = true;
            break;
        case Kw::Brdrnone:
            borderTarget_ = 0;
            break;
        case Kw::Nosupersub: s.chr.vpos = 0; break;
        case Kw::Super: s.chr.vpos = 1; break;
        case Kw::Sub: s.chr.vpos = -1; break;
        case Kw::Ulnone: s.chr.underline = false; break;
        case Kw::Ansi: break;
        case Kw::Mac: if (!cpgSet_) docCodepage_ = 10000; break;
        case Kw::Pc: if (!cpgSet_) docCodepage_ = 437; break;
        case Kw::Pca: if (!cpgSet_) docCodepage_ = 850; break;
        default: break;
        }
    }

    void toggle(Kw id, bool on) override
    {
        flushBytes();
        State &s = st();
        if (skipWordOrStar() || (s.dest != Dest::Normal))
            return;
        switch (id) {
        case Kw::B: s.chr.bold = on; break;
        case Kw::I: s.chr.italic = on; break;
        case Kw::Ul: case Kw::Uld: case Kw::Uldb: case Kw::Ulw: case Kw::Uldash: case Kw::Ulth:
        case Kw::Ulwave:
            s.chr.underline = on;
            break;
        case Kw::Strike: case Kw::Striked: s.chr.strike = on; break;
        case Kw::V: s.chr.hidden = on; break;
        default: break;
        }
    }

    void value(Kw id, int v, bool has) override
    {
        flushBytes();
        State &s = st();
        if (skipWordOrStar())
            return;
        if (s.dest == Dest::FontTbl) {
            if (id == Kw::F) {
                commitFont();
                fontDef_ = v;
                fontDefName_.clear();
                fontDefCp_ = 0;
                fontDefOpen_ = true;
            } else if (id == Kw::Fcharset) {
                fontDefCp_ = fcharsetCodepage(v);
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
            switch (id) {
            case Kw::Picw: pict_.picw = v; break;
            case Kw::Pich: pict_.pich = v; break;
            case Kw::Picwgoal: pict_.goalw = v; break;
            case Kw::Pichgoal: pict_.goalh = v; break;
            case Kw::Picscalex: pict_.scalex = v; break;
            case Kw::Picscaley: pict_.scaley = v; break;
            default: break;
            }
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
        case Kw::Deff: deff_ = v; s.chr.font = v; break;
        case Kw::F:
            s.chr.font = v;
            break;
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
        case Kw::Itap:
            flushBytes();
            flushText();
            s.para.itap = std::clamp(v, 0, 32);
            if (v == 0) s.para.intbl = false;
            break;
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
        case Kw::Cellx: {
            RowDef &d = rowDef();
            if (d.cells.size() < 1000)
                d.cells.push_back(CellDef{clampLength(v), d.pendingBorder, d.pendingH, d.pendingV});
            if (d.pendingBorder) d.border = true;
            d.pendingBorder = false;
            d.pendingH = d.pendingV = 0;
            borderTarget_ = 0;
            break;
        }
        case Kw::Trgaph: rowDef().gaph = std::max(0, v); break;
        case Kw::Trleft: rowDef().left = clampLength(v); break;
        case Kw::U: {
            flushBytes();
            const int code = v < 0 ? v + 65536 : v;
            if (code > 0 && code < 65536)
                appendChar(QChar(static_cast<char16_t>(code)));
            skipCount_ = s.uc;
            break;
        }
        case Kw::Uc: s.uc = std::clamp(v, 0, 16); break;
        default: break;
        }
    }

    void symbol(Kw id) override
    {
        State &s = st();
        if (s.dest == Dest::Skip)
            return;
        if (id == Kw::SymStar) {
            s.star = true;
            return;
        }
        if (s.star) {
            s.dest = Dest::Skip;
            return;
        }
        if (s.dest != Dest::Normal)
            return;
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

    void unknownWord(std::string_view, int, bool) override
    {
        State &s = st();
        if (s.star) {
            s.dest = Dest::Skip;
            return;
        }
        if (skipCount_ > 0)
            --skipCount_;
    }

    void text(std::string_view bytes) override
    {
        State &s = st();
        switch (s.dest) {
        case Dest::Skip:
            return;
        case Dest::FontTbl:
            for (char c : bytes) {
                if (c == ';') commitFont();
                else if (static_cast<unsigned char>(c) >= 0x20) fontDefBytes_.push_back(c);
            }
            return;
        case Dest::ColorTbl:
            for (char c : bytes) {
                if (c == ';') {
                    colors_.push_back(colorEntryUsed_ ? QColor(red_, green_, blue_) : QColor());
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
        if (skipCount_ > 0) {
            const std::size_t k = std::min<std::size_t>(skipCount_, bytes.size());
            skipCount_ -= static_cast<int>(k);
            i = k;
        }
        if (s.chr.hidden)
            return;
        // Plain ASCII goes in as runs; 8-bit bytes wait to be decoded together.
        constexpr std::size_t none = std::string_view::npos;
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

    void hexByte(uint8_t b) override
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
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        if (s.chr.hidden)
            return;
        pendingBytes_.append(static_cast<char>(b));
    }

    void binary(std::string_view bytes) override
    {
        if (st().dest == Dest::Pict)
            pict_.data.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
        skipCount_ = 0;
    }

private:
    State &st() { return states_.back(); }

    // A \* group takes the first word as its destination; one we do not handle is skipped.
    bool skipWordOrStar()
    {
        State &s = st();
        if (s.dest == Dest::Skip)
            return true;
        if (s.star) {
            s.dest = Dest::Skip;
            return true;
        }
        return false;
    }

    RowDef &rowDef()
    {
        const int level = inNestProps() ? std::max(2, st().para.itap) : 1;
        if (static_cast<int>(rowDefs_.size()) <= level)
            rowDefs_.resize(level + 1);
        return rowDefs_[level];
    }

    // Row definitions of nested tables come inside \*\nesttableprops; the \itap inside that
    // group tells the level.
    bool inNestProps() const { return states_.back().nestProps; }

    // ---- text --------------------------------------------------------------------------

    void appendChar(QChar c)
    {
        flushBytes();
        if (st().chr.hidden)
            return;
        appendToBuffer(QStringView(&c, 1));
    }

    void appendToBuffer(QStringView s)
    {
        if (textBuf_.isEmpty()) {
            ensurePosition();
            bufProps_ = st().chr;
            bufField_ = field_;
        } else if (!(bufProps_ == st().chr) || bufField_ != field_) {
            flushText();
            bufProps_ = st().chr;
            bufField_ = field_;
        }
        textBuf_.append(s);
        if (field_) fieldHasText_ = true;
    }

    void flushBytes()
    {
        if (pendingBytes_.isEmpty())
            return;
        const int cp = codepageForCurrentFont();
        QString s = decoder_.decode(cp, pendingBytes_);
        pendingBytes_.clear();
        if (!s.isEmpty() && !st().chr.hidden)
            appendToBuffer(s);
    }

    int codepageForCurrentFont() const
    {
        const int f = states_.back().chr.font;
        auto it = fonts_.find(f);
        if (it != fonts_.end() && it->second.codepage)
            return it->second.codepage;
        return docCodepage_;
    }

    void flushText()
    {
        if (textBuf_.isEmpty())
            return;
        cur_.insertText(textBuf_, charFormat(bufProps_, bufField_));
        textBuf_.clear();
    }

    const QTextCharFormat &charFormat(const CharProps &p, int field)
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
        if (p.fg > 0 && p.fg < static_cast<int>(colors_.size()) && colors_[p.fg].isValid())
            f.setForeground(colors_[p.fg]);
        if (p.bg > 0 && p.bg < static_cast<int>(colors_.size()) && colors_[p.bg].isValid())
            f.setBackground(colors_[p.bg]);
        if (p.vpos > 0) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (p.vpos < 0) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (field > 0)
            f.setProperty(textfmt::FieldNumber, field);
        if (charFormats_.size() > 4096)
            charFormats_.clear();
        return charFormats_.emplace(key, f).first->second;
    }

    // ---- paragraphs ----------------------------------------------------------------------

    const QTextBlockFormat &blockFormat(const ParaProps &p, bool pageBreak)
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
    void finishParagraph(bool terminated)
    {
        flushBytes();
        flushText();
        if (!(blockIsNew_ || terminated || pageBreakNext_))
            return;
        const bool inCell = !tables_.empty();
        const bool keepBreak = firstBlock_.isValid() && cur_.block() == firstBlock_;
        const QTextBlockFormat &bf = blockFormat(st().para, (pageBreakNext_ || keepBreak) && !inCell);
        // a figure alone in its cell never breaks (as in HTML tables, Files.cpp)
        if (inCell && cur_.block().length() <= 41 && textcore::isFigure(cur_.block().text())) {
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
        appliedValid_ = false;
        pageBreakNext_ = false;
    }

    void paragraphMark()
    {
        ensurePosition();
        finishParagraph(true);
        pendingPar_ = true;
    }

    void pageBreak()
    {
        flushBytes();
        flushText();
        if (!tables_.empty() && st().para.intbl)
            return; // a page cannot break inside a table cell
        if (pendingPar_) {
            pageBreakNext_ = true;
            return;
        }
        if (cur_.block().length() > 1) {
            ensurePosition();
            finishParagraph(true);
            pendingPar_ = true;
        }
        pageBreakNext_ = true;
    }

    // Opens the next paragraph with the formats in effect now, which are usually the ones it
    // ends with.
    void newBlock()
    {
        const QTextBlockFormat bf = blockFormat(st().para, pageBreakNext_ && tables_.empty());
        const QTextCharFormat cf = charFormat(st().chr, 0);
        cur_.insertBlock(bf, cf);
        appliedBlock_ = bf;
        appliedChar_ = cf;
        appliedValid_ = true;
        blockIsNew_ = true;
    }

    int wantedLevel() const
    {
        const ParaProps &p = states_.back().para;
        return p.intbl ? std::max(1, p.itap) : 0;
    }

    // Puts the cursor where the next content goes: after a pending paragraph mark, into or out
    // of tables as the paragraph's table level says, into the current cell.
    void ensurePosition()
    {
        const std::size_t want = static_cast<std::size_t>(wantedLevel());
        while (tables_.size() > want) {
            closeTable();
            pendingPar_ = false;
        }
        if (pendingPar_) {
            pendingPar_ = false;
            if (tables_.size() >= want)
                newBlock();
        }
        while (tables_.size() < want)
            openTable();
        if (want > 0)
            ensureCell(tables_.back());
    }

    QTextTableFormat tableFormat(const RowDef &d) const
    {
        QTextTableFormat f;
        f.setBorder(d.border ? 1 : 0);
        f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        // Collapsed borders lay out several times slower, even with no border to draw.
        f.setBorderCollapse(d.border);
        f.setCellSpacing(0);
        f.setCellPadding(twipsToUnits(d.gaph));
        f.setAlignment(Qt::AlignLeft);
        return f;
    }

    void setColumnWidths(TableCtx &t, const RowDef &d)
    {
        if (t.widthsSet || d.cells.empty())
            return;
        QList<QTextLength> widths;
        int left = d.left;
        for (const CellDef &c : d.cells) {
            widths.append(QTextLength(QTextLength::FixedLength, twipsToUnits(std::max(1, c.right - left))));
            left = c.right;
        }
        if (widths.size() != t.table->columns())
            return;
        QTextTableFormat f = t.table->format();
        f.setColumnWidthConstraints(widths);
        t.table->setFormat(f);
        t.widthsSet = true;
    }

    void openTable()
    {
        flushText();
        const int level = static_cast<int>(tables_.size()) + 1;
        if (static_cast<int>(rowDefs_.size()) <= level)
            rowDefs_.resize(level + 1);
        const RowDef &d = rowDefs_[level];
        const int cols = std::max<int>(1, static_cast<int>(d.cells.size()));
        TableCtx t;
        t.table = cur_.insertTable(1, cols, tableFormat(d));
        appliedValid_ = false;
        t.placedRow = 0;
        t.placedCol = 0;
        tables_.push_back(t);
        setColumnWidths(tables_.back(), d);
        blockIsNew_ = true;
    }

    void ensureCell(TableCtx &t)
    {
        if (t.needRow && static_cast<long long>(t.row + 2) * t.table->columns() > kMaxTableCells) {
            // A few bytes of RTF can add a row as wide as the widest before it; past the cap
            // the rows go on in a new table, so a small file cannot make a huge one.
            closeTable();
            openTable();
            return;
        }
        if (t.needRow) {
            t.needRow = false;
            // Qt rebuilds a table's cell grid after each change of its shape, so rows come in
            // growing batches; closeTable removes the ones left over.
            if (t.row + 1 >= t.table->rows())
                t.table->appendRows(std::clamp(t.table->rows(), 1, std::max(1, 4096 / t.table->columns())));
            ++t.row;
            t.col = 0;
        }
        if (t.col >= t.table->columns()) {
            if (t.table->columns() >= 1000) {
                t.col = t.table->columns() - 1;
            } else {
                t.table->appendColumns(t.col - t.table->columns() + 1);
            }
        }
        if (t.placedRow != t.row || t.placedCol != t.col) {
            cur_.setPosition(t.table->cellAt(t.row, t.col).firstPosition());
            appliedValid_ = false;
            t.placedRow = t.row;
            t.placedCol = t.col;
            blockIsNew_ = true;
        }
    }

    // Callers flush pending 8-bit bytes before: decoding them may itself move the cursor.
    void closeTable()
    {
        flushText();
        TableCtx &ctx = tables_.back();
        for (int c = 0; c < static_cast<int>(ctx.vstart.size()); ++c)
            endVerticalMerge(ctx, c, ctx.row);
        if (ctx.table->rows() > ctx.row + 1)
            ctx.table->removeRows(ctx.row + 1, ctx.table->rows() - ctx.row - 1);
        QTextTable *t = ctx.table;
        if (ctx.figuresAfterFirst)
            textcore::letFirstColumnGiveWay(t);
        tables_.pop_back();
        cur_.setPosition(t->lastPosition() + 1);
        appliedValid_ = false;
        blockIsNew_ = true;
    }

    void endCell(bool nested)
    {
        State &s = st();
        if (!s.para.intbl) {
            s.para.intbl = true; // a \cell outside \intbl still ends a cell
            if (nested && s.para.itap < 2) s.para.itap = 2;
        }
        flushBytes();
        // "text\par\cell" (as some writers put it) ends the cell without an empty paragraph.
        pendingPar_ = false;
        // An empty cell beyond the row's columns (some writers add one) adds no column.
        const std::size_t want = static_cast<std::size_t>(wantedLevel());
        if (want > 0 && tables_.size() == want) {
            TableCtx &t = tables_.back();
            if (!t.needRow && t.col >= t.table->columns() && (t.placedRow != t.row || t.placedCol != t.col)) {
                ++t.col;
                return;
            }
        }
        ensurePosition();
        finishParagraph(true);
        tables_.back().col++;
    }

    void endRow(bool nested)
    {
        flushBytes();
        flushText();
        pendingPar_ = false;
        const std::size_t level = nested ? static_cast<std::size_t>(std::max(2, st().para.itap)) : 1;
        if (tables_.size() < level)
            return; // a row mark with no cell before it
        while (tables_.size() > level)
            closeTable();
        TableCtx &t = tables_.back();
        if (static_cast<int>(rowDefs_.size()) > static_cast<int>(level)) {
            setColumnWidths(t, rowDefs_[level]);
            applyMerges(t, rowDefs_[level]);
        }
        t.needRow = true;
        t.col = 0;
    }

    // Horizontal merges at once; vertical ones when their run of rows ends.
    void applyMerges(TableCtx &t, const RowDef &d)
    {
        const int cols = std::min<int>(t.table->columns(), static_cast<int>(d.cells.size()));
        if (static_cast<int>(t.vstart.size()) < cols)
            t.vstart.resize(cols, -1);
        for (int c = 0; c < cols; ++c) {
            const CellDef &cell = d.cells[c];
            if (cell.hmerge == 1) {
                int span = 1;
                while (c + span < cols && d.cells[c + span].hmerge == 2)
                    ++span;
                if (span > 1)
                    t.table->mergeCells(t.row, c, 1, span);
            }
            if (cell.vmerge != 2)
                endVerticalMerge(t, c, t.row - 1);
            if (cell.vmerge == 1)
                t.vstart[c] = t.row;
        }
    }

    void endVerticalMerge(TableCtx &t, int col, int lastRow)
    {
        if (col >= static_cast<int>(t.vstart.size()) || t.vstart[col] < 0)
            return;
        const int first = t.vstart[col];
        t.vstart[col] = -1;
        if (lastRow > first)
            t.table->mergeCells(first, col, lastRow - first + 1, 1);
    }

    // ---- fields --------------------------------------------------------------------------

    void openField()
    {
        if (opts_.nextFieldNumber) {
            field_ = opts_.nextFieldNumber();
        } else {
            if (nextField_ == 0)
                nextField_ = highestFieldNumber(*doc_) + 1;
            field_ = nextField_++;
        }
        if (field_ <= 0)
            field_ = 0;
        fieldHasText_ = false;
        if (field_) ++fieldsCreated_;
    }

    void closeField()
    {
        if (!field_)
            return;
        flushBytes();
        if (!fieldHasText_) {
            // An empty field is one zero-width space carrying its number.
            QChar z(textfmt::EmptyFieldChar);
            CharProps keep = st().chr;
            st().chr.hidden = false;
            appendToBuffer(QStringView(&z, 1));
            st().chr = keep;
        }
        flushText();
        field_ = 0;
        fieldHasText_ = false;
    }

    // ---- fonts ---------------------------------------------------------------------------

    void commitFont()
    {
        if (!fontDefOpen_)
            return;
        Font f;
        f.codepage = fontDefCp_;
        f.name = decoder_.decode(fontDefCp_ ? fontDefCp_ : docCodepage_, fontDefBytes_).trimmed();
        fonts_[fontDef_] = f;
        charFormats_.clear();
        fontDefBytes_.clear();
        fontDefOpen_ = false;
    }

    // ---- pictures ------------------------------------------------------------------------

    void pictNibble(char c)
    {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else return;
        if (pict_.pendingNibble < 0) {
            pict_.pendingNibble = v;
        } else {
            if (pict_.data.size() < (64 << 20))
                pict_.data.append(static_cast<char>(pict_.pendingNibble * 16 + v));
            pict_.pendingNibble = -1;
        }
    }

    void insertPicture()
    {
        if (st().chr.hidden) {
            pict_ = Pict{};
            return;
        }
        QImage img;
        if (pict_.type == Pict::Png || pict_.type == Pict::Jpeg) {
            QBuffer buf(&pict_.data);
            buf.open(QIODevice::ReadOnly);
            QImageReader reader(&buf, pict_.type == Pict::Png ? "png" : "jpeg");
            reader.setAllocationLimit(128);
            img = reader.read();
        }
        // Display size: the goal size in twips, scaled; else the picture's own pixels.
        double w = 0, h = 0;
        if (pict_.goalw > 0 && pict_.goalh > 0) {
            w = twipsToUnits(double(pict_.goalw) * std::clamp(pict_.scalex, 1, 1000) / 100.0);
            h = twipsToUnits(double(pict_.goalh) * std::clamp(pict_.scaley, 1, 1000) / 100.0);
        } else if (!img.isNull()) {
            w = img.width();
            h = img.height();
        } else if (pict_.picw > 0 && pict_.pich > 0 && pict_.type != Pict::Other) {
            w = pict_.picw;
            h = pict_.pich;
        } else {
            w = 96;
            h = 96;
        }
        w = std::clamp(w, 1.0, 10000.0);
        h = std::clamp(h, 1.0, 10000.0);
        const bool placeholder = img.isNull();
        if (placeholder)
            img = placeholderImage(static_cast<int>(w), static_cast<int>(h));
        pict_ = Pict{};

        QUrl name;
        do {
            name = QUrl(QStringLiteral("rtfimage:%1").arg(++imageCounter_));
        } while (doc_->resource(QTextDocument::ImageResource, name).isValid());
        doc_->addResource(QTextDocument::ImageResource, name, img);

        QTextImageFormat f;
        f.setName(name.toString());
        f.setWidth(w);
        f.setHeight(h);
        if (placeholder)
            f.setProperty(textfmt::ImagePlaceholder, true);
        if (field_)
            f.setProperty(textfmt::FieldNumber, field_), fieldHasText_ = true;
        flushBytes();
        if (!textBuf_.isEmpty())
            flushText();
        ensurePosition();
        cur_.insertImage(f);
    }

    QTextCursor &cur_;
    QTextDocument *doc_;
    const ImportOptions &opts_;
    std::vector<State> states_;
    std::vector<TableCtx> tables_;
    std::vector<RowDef> rowDefs_;
    std::unordered_map<int, Font> fonts_;
    std::vector<QColor> colors_;
    CodepageDecoder decoder_;
    PageSettings page_;
    PageSettings sectPage_;
    Pict pict_;

    QString textBuf_;
    CharProps bufProps_;
    int bufField_ = 0;
    QByteArray pendingBytes_;

    // Formats are built once per distinct set of properties; Qt then finds them by their
    // cached hash. Cleared when the font or colour table changes what they mean.
    std::unordered_map<CharKey, QTextCharFormat, CharKeyHash> charFormats_;
    ParaProps lastPara_;
    bool lastParaBreak_ = false;
    QTextBlockFormat lastBlockFormat_;
    bool haveLastBlockFormat_ = false;
    // The formats the current block was given when it was made, so finishing it can skip
    // setting them again.
    QTextBlockFormat appliedBlock_;
    QTextCharFormat appliedChar_;
    bool appliedValid_ = false;

    int docCodepage_ = 1252;
    bool cpgSet_ = false;
    int deff_ = 0;
    int skipCount_ = 0;

    int fontDef_ = 0;
    int fontDefCp_ = 0;
    bool fontDefOpen_ = false;
    QByteArray fontDefBytes_;
    QString fontDefName_;

    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorEntryUsed_ = false;
    int borderTarget_ = 0;

    int field_ = 0;
    bool fieldHasText_ = false;
    int nextField_ = 0;
    int fieldsCreated_ = 0;
    int imageCounter_ = 0;

    bool pendingPar_ = false;
    bool blockIsNew_ = false;
    bool pageBreakNext_ = false;
    QTextBlock firstBlock_; // the paragraph at the caret, when it starts a page

public:
    PageSettings mergedPage() const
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
};

QString errorText(const Error &e)
{
    const QString at = QString::number(e.offset);
    switch (e.code) {
    case ErrorCode::None: return {};
    case ErrorCode::NotRtf: return QStringLiteral("Not an RTF document: it does not begin with {\\rtf");
    case ErrorCode::UnexpectedEnd:
        return QStringLiteral("The RTF data ends unexpectedly at byte %1 (the file is truncated)").arg(at);
    case ErrorCode::UnbalancedGroups:
        return QStringLiteral("Unbalanced braces in the RTF data: the '}' at byte %1 closes no group").arg(at);
    case ErrorCode::BadHex:
        return QStringLiteral("Bad hex escape in the RTF data at byte %1").arg(at);
    case ErrorCode::TooDeep:
        return QStringLiteral("The RTF groups are nested more than %1 deep at byte %2").arg(kMaxGroupDepth).arg(at);
    }
    return {};
}

} // namespace

int highestFieldNumber(const QTextDocument &doc)
{
    int high = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.isValid())
                high = std::max(high, frag.charFormat().intProperty(textfmt::FieldNumber));
        }
    }
    return high;
}

ImportResult importRtf(QTextCursor &cursor, const QByteArray &data, const ImportOptions &options)
{
    ImportResult r;
    if (cursor.isNull() || !cursor.document()) {
        r.error = QStringLiteral("No document to import the RTF into");
        return r;
    }
    const std::string_view bytes(data.constData(), static_cast<std::size_t>(data.size()));
    if (Error e = validate(bytes)) {
        r.error = errorText(e);
        return r;
    }
    cursor.beginEditBlock();
    // A full load into an empty document starts it afresh inside the edit block: Qt then sees
    // one change covering the whole document and lays it out lazily, not all at once here.
    if (options.wholeDocument && cursor.document()->isEmpty())
        cursor.document()->clear();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    Importer imp(cursor, options);
    tokenize(bytes, imp);
    imp.finish();
    cursor.endEditBlock();
    r.ok = true;
    r.fieldsCreated = imp.fieldsCreated();
    if (options.wholeDocument)
        r.page = imp.mergedPage();
    return r;
}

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
