#pragma once
// The reader's state between the tokenizer and the document: one Importer per import. Its
// members live in RtfReader.cpp (text, paragraphs, fonts, the listener), RtfTables.cpp (rows,
// cells, merges) and RtfPictures.cpp (pictures and fields).
#include "platform/text/rtf/RtfCodepage.h"
#include "platform/text/rtf/RtfReader.h"
#include "platform/text/rtf/RtfTokenizer.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QTextBlock>
#include <QTextFormat>
#include <QTextOption>

#include <algorithm>
#include <unordered_map>
#include <vector>

class QTextTable;

namespace rtf::detail {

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
    // paragraph borders: the sides given a line (core/ParagraphFrames.h values), tab lines,
    // double, thick (\brdrth: the width counts twice), a line between (not connected)
    int frameParts = 0;
    bool frameDouble = false, frameThick = false, frameBetween = false;
    int frameWidth = -1, frameSpace = -1;
    bool operator==(const ParaProps &) const = default;
};

struct State {
    CharProps chr;
    ParaProps para;
    Dest dest = Dest::Normal;
    int uc = 1;
    bool star = false;      // the group began with \*
    bool nestProps = false; // inside \*\nesttableprops: row definitions of a nested table
    bool symbolFont = false; // the font is a symbol font: its bytes are Symbol-encoded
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

// Font::codepage of an \fcharset0 font.
inline constexpr int AnsiCharset = -1;

struct Font {
    QString name;
    int codepage = 0; // 0: the document's; AnsiCharset: see fontCodepage()
};

struct Pict {
    enum Type { None, Png, Jpeg, Other } type = None;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;
    int pendingNibble = -1;
};

// Lengths beyond any page (22 inches and more) are clamped so that sums stay in range.
inline constexpr int kMaxLength = 31680 * 4;
inline constexpr long long kMaxTableCells = 1 << 17;
// Groups nested deeper than this share the state of the deepest one kept, which bounds the
// memory of a file of any depth.
inline constexpr std::size_t kMaxKeptGroups = 1 << 14;
inline int clampLength(int twips) { return std::clamp(twips, -kMaxLength, kMaxLength); }
inline int pageLength(int twips) { return std::clamp(twips, 0, kMaxLength); }

class Importer final : public Listener {
public:
    Importer(QTextCursor &cursor, const ImportOptions &options);
    void finish();

    PageSettings page() const { return page_; }
    PageSettings mergedPage() const;
    QString droppedNotice() const;
    int fieldsCreated() const { return fieldsCreated_; }

    // Listener
    void groupStart() override;
    void groupEnd() override;
    void destination(Kw id) override;
    void flag(Kw id) override;
    void toggle(Kw id, bool on) override;
    void value(Kw id, int v, bool has) override;
    void symbol(Kw id) override;
    void unknownWord(std::string_view, int, bool) override;
    void text(std::string_view bytes) override;
    void hexByte(uint8_t b) override;
    void binary(std::string_view bytes) override;

private:
    State &st() { return states_.back(); }
    bool skipWordOrStar();

    // ---- text (RtfReader.cpp) ---------------------------------------------------------------

    void appendChar(QChar c);
    void appendToBuffer(QStringView s);
    void flushBytes();
    int codepageForCurrentFont() const;
    int fontCodepage(int declared) const;
    void flushText();
    const QTextCharFormat &charFormat(const CharProps &p, int field);

    // ---- paragraphs (RtfReader.cpp) ---------------------------------------------------------

    const QTextBlockFormat &blockFormat(const ParaProps &p, bool pageBreak);
    void finishParagraph(bool terminated);
    void paragraphMark();
    void pageBreak();
    void newBlock();
    int wantedLevel() const;
    void ensurePosition();

    // ---- tables (RtfTables.cpp) -------------------------------------------------------------

    // The words of one job each; the ones a job does not know are ignored.
    void tableFlag(Kw id);
    void tableValue(Kw id, int v);
    RowDef &rowDef();
    // Row definitions of nested tables come inside \*\nesttableprops; the \itap inside that
    // group tells the level.
    bool inNestProps() const { return states_.back().nestProps; }
    QTextTableFormat tableFormat(const RowDef &d) const;
    void setColumnWidths(TableCtx &t, const RowDef &d);
    void openTable();
    void ensureCell(TableCtx &t);
    void closeTable();
    void endCell(bool nested);
    void endRow(bool nested);
    void applyMerges(TableCtx &t, const RowDef &d);
    void endVerticalMerge(TableCtx &t, int col, int lastRow);

    // ---- paragraph borders (RtfFrames.cpp) ----------------------------------------------------

    // False for the words that are not a paragraph border's.
    bool frameFlag(Kw id);
    bool frameValue(Kw id, int v);
    static void applyFrame(const ParaProps &p, QTextBlockFormat &f);

    // ---- fields (RtfPictures.cpp) -----------------------------------------------------------

    void openField();
    void closeField();

    // ---- fonts (RtfReader.cpp) --------------------------------------------------------------

    void commitFont();

    // ---- pictures (RtfPictures.cpp) ---------------------------------------------------------

    void pictFlag(Kw id);
    void pictValue(Kw id, int v);
    void pictNibble(char c);
    void insertPicture();

    QTextCursor &cur_;
    QTextDocument *doc_;
    const ImportOptions &opts_;
    std::vector<State> states_;
    std::size_t unkeptGroups_ = 0;
    enum Dropped : unsigned { DroppedFootnotes = 1, DroppedHeadersFooters = 2, DroppedHidden = 4 };
    unsigned dropped_ = 0; // what the file holds that the document does not keep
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
    int frameSide_ = 0; // the paragraph border being defined: a side's value, -1 between

    int field_ = 0;
    bool fieldHasText_ = false;
    int nextField_ = 0;
    int fieldsCreated_ = 0;
    int imageCounter_ = 0;

    bool pendingPar_ = false;
    bool blockIsNew_ = false;
    bool pageBreakNext_ = false;
    QTextBlock firstBlock_; // the paragraph at the caret, when it starts a page

};

} // namespace rtf::detail
