#pragma once
// The RTF tokenizer: braces, backslash, control words with their parameters, control symbols,
// \'hh hex escapes and \bin runs, nothing more. Every control word is looked up in one sorted
// table and handed to the listener by its kind; the meaning of the words (the group-state stack)
// belongs to the listener. Malformed input comes back as an error value; the tokenizer never
// recurses and keeps only a depth count, so nesting of any depth costs no memory here (the
// listener bounds its own).
#include <cstdint>
#include <string_view>

namespace rtf {

// Ids of the control words the importer understands. The names and kinds live in the table in
// RtfTokenizer.cpp; order here is free.
enum class Kw : uint16_t {
    Unknown,
    // destinations
    Author, BkmkEnd, BkmkStart, Buptim, ColorTbl, Comment, Company, Creatim, DocCom, Field, FldInst,
    FldRslt, FontTbl, Footer, FooterF, FooterL, FooterR, Footnote, Header, HeaderF, HeaderL,
    HeaderR, Info, Keywords, ListOverrideTable, ListTable, ListText, NestTableProps, NoNestTables, NonShpPict,
    Object, Operator, Pict, Pn, PnText, PrintIm, Result, RevTbl, RtfDest, ShpInst, ShpPict, ShpRslt,
    Shp, StyleSheet, Subject, Title, TxFieldEnd, TxFieldStart, Xe, Tc, Atnid, Atnauthor, Annotation,
    Userprops, Template, Generator,
    // flags
    Ansi, Cell, EmfBlip, Intbl, JpegBlip, Line, Mac, NestCell, NestRow, Par, Pard, Page, PageBB,
    Pc, Pca, Plain, PngBlip, Qc, Qj, Ql, Qr, Row, Sect, Sectd, Trowd, Tqc, Tqr, Tqdec, Nosupersub,
    Sub, Super, Ulnone, Wmetafile, Emfblip2, Macpict, Pmmetafile, Dibitmap, Wbitmap,
    Clmgf, Clmrg, Clvmgf, Clvmrg, Brdrs, Brdrnone, Brdrth, Brdrdb, Clbrdrt, Clbrdrb, Clbrdrl,
    Clbrdrr, Trbrdrt, Trbrdrb, Trbrdrl, Trbrdrr, Trbrdrh, Trbrdrv, Lastrow, Sbknone,
    // toggles
    B, I, Ul, Uld, Uldb, Ulw, Uldash, Ulth, Ulwave, Strike, Striked, Caps, Scaps, V,
    // values
    Ansicpg, Bin, Blue, Cb, Cellx, Cf, Chcbpat, Deff, Deflang, Dn, F, Fcharset, Fi, Fs, Green,
    Highlight, Itap, Li, Margb, Margl, Margr, Margt, Marglsxn, Margrsxn, Margtsxn, Margbsxn,
    Paperh, Paperw, Pghsxn, Pgwsxn, Picw, Pich, Picwgoal, Pichgoal, Picscalex, Picscaley, Red, Ri,
    Sa, Sb, Trgaph, Trleft, Tx, Tb, TxFieldFlags, U, Uc, Up, Cs, S, Ds, Ts, Lin, Rin, Brdrw,
    // paragraph borders (RtfFrames.cpp)
    Brdrt, Brdrl, Brdrb, Brdrr, Brdrbtw, Brsp, TxBrdrTab,
    // symbols (control symbols and words that stand for one character)
    Bullet, Emdash, Emspace, Endash, Enspace, Ldblquote, Lquote, Rdblquote, Rquote, Tab, Zwj, Zwnj,
    Ltrmark, Rtlmark, SymStar, SymTilde, SymHyphen, SymUnderscore, SymColon, SymBar, SymNewline,
};

enum class WordKind : uint8_t { Destination, Flag, Toggle, Value, Symbol };

struct ControlWord {
    std::string_view name;
    WordKind kind;
    Kw id;
};

// Looks a control word up in the sorted table; nullptr when the word is not known.
const ControlWord *findControlWord(std::string_view name);

class Listener {
public:
    virtual ~Listener() = default;
    virtual void groupStart() = 0;
    virtual void groupEnd() = 0;
    virtual void destination(Kw id) = 0;
    virtual void flag(Kw id) = 0;
    // A toggle without parameter, or with a non-zero one, switches on; with 0 it switches off.
    virtual void toggle(Kw id, bool on) = 0;
    virtual void value(Kw id, int value, bool hasValue) = 0;
    virtual void symbol(Kw id) = 0;
    virtual void unknownWord(std::string_view name, int value, bool hasValue) = 0;
    // Literal bytes; never braces or backslashes, never CR or LF (which RTF ignores).
    virtual void text(std::string_view bytes) = 0;
    virtual void hexByte(uint8_t byte) = 0;
    virtual void binary(std::string_view bytes) = 0;
};

enum class ErrorCode : uint8_t {
    None,
    NotRtf,           // does not begin with "{\rtf"
    UnexpectedEnd,    // truncated: groups still open, or a \bin or escape runs past the end
    BadHex,           // \' not followed by two hex digits
};

struct Error {
    ErrorCode code = ErrorCode::None;
    std::size_t offset = 0; // byte where the fault was found
    explicit operator bool() const { return code != ErrorCode::None; }
};

// Tokenizes data, which must hold one RTF group starting "{\rtf". Whatever follows the closing
// brace of that group (text, stray braces, more groups) is ignored, as word processors do.
// The listener may be called before an error is found; callers that must not act on a bad file
// run a first pass with a listener that does nothing.
Error tokenize(std::string_view data, Listener &listener);

// Checks a whole file without acting on it.
Error validate(std::string_view data);

} // namespace rtf
