/*
 * Cuts RTF bytes into events in one forward pass and hands each to a Listener as it is met.
 * tokenize walks the data by index: braces become group events, a backslash starts a word, an
 * escape or a symbol, and other runs become text. Words and symbols go through dispatch, which
 * looks the name up with findControlWord and picks the listener call by the entry's kind. validate
 * runs the same loop with a listener that ignores everything, so it accepts exactly what a later
 * real pass accepts. The views handed out point into the caller's data, so a listener that keeps
 * text must copy it.
 */
#include "platform/text/rtf/RtfTokenizer.h"

#include <algorithm>
#include <array>
#include <climits>

namespace rtf {
namespace {

using K = WordKind;

// The one table of control words, sorted at compile time so lookups can bisect.
constexpr auto kWords = [] {
    // Entries may be added in any order, since the sort below fixes it, and the array takes its
    // length from the list. The kind chosen here decides which listener method receives the word:
    // a parameter reaches only value and, as on or off, toggle, while destination, flag and symbol
    // entries drop it, so the 1 of \rtf1 is not passed on.
    std::array t{
        // destinations
        ControlWord{"annotation", K::Destination, Kw::Annotation},
        ControlWord{"atnauthor", K::Destination, Kw::Atnauthor},
        ControlWord{"atnid", K::Destination, Kw::Atnid},
        ControlWord{"author", K::Destination, Kw::Author},
        ControlWord{"bkmkend", K::Destination, Kw::BkmkEnd},
        ControlWord{"bkmkstart", K::Destination, Kw::BkmkStart},
        ControlWord{"buptim", K::Destination, Kw::Buptim},
        ControlWord{"colortbl", K::Destination, Kw::ColorTbl},
        ControlWord{"comment", K::Destination, Kw::Comment},
        ControlWord{"company", K::Destination, Kw::Company},
        ControlWord{"creatim", K::Destination, Kw::Creatim},
        ControlWord{"doccomm", K::Destination, Kw::DocCom},
        ControlWord{"field", K::Destination, Kw::Field},
        ControlWord{"fldinst", K::Destination, Kw::FldInst},
        ControlWord{"fldrslt", K::Destination, Kw::FldRslt},
        ControlWord{"fonttbl", K::Destination, Kw::FontTbl},
        ControlWord{"footer", K::Destination, Kw::Footer},
        ControlWord{"footerf", K::Destination, Kw::FooterF},
        ControlWord{"footerl", K::Destination, Kw::FooterL},
        ControlWord{"footerr", K::Destination, Kw::FooterR},
        ControlWord{"footnote", K::Destination, Kw::Footnote},
        ControlWord{"generator", K::Destination, Kw::Generator},
        ControlWord{"header", K::Destination, Kw::Header},
        ControlWord{"headerf", K::Destination, Kw::HeaderF},
        ControlWord{"headerl", K::Destination, Kw::HeaderL},
        ControlWord{"headerr", K::Destination, Kw::HeaderR},
        ControlWord{"info", K::Destination, Kw::Info},
        ControlWord{"keywords", K::Destination, Kw::Keywords},
        ControlWord{"listoverridetable", K::Destination, Kw::ListOverrideTable},
        ControlWord{"listtable", K::Destination, Kw::ListTable},
        ControlWord{"listtext", K::Destination, Kw::ListText},
        ControlWord{"nesttableprops", K::Destination, Kw::NestTableProps},
        ControlWord{"nonshppict", K::Destination, Kw::NonShpPict},
        ControlWord{"nonesttables", K::Destination, Kw::NoNestTables},
        ControlWord{"object", K::Destination, Kw::Object},
        ControlWord{"operator", K::Destination, Kw::Operator},
        ControlWord{"pict", K::Destination, Kw::Pict},
        ControlWord{"pn", K::Destination, Kw::Pn},
        ControlWord{"pntext", K::Destination, Kw::PnText},
        ControlWord{"printim", K::Destination, Kw::PrintIm},
        ControlWord{"result", K::Destination, Kw::Result},
        ControlWord{"revtbl", K::Destination, Kw::RevTbl},
        ControlWord{"rtf", K::Destination, Kw::RtfDest},
        ControlWord{"shp", K::Destination, Kw::Shp},
        ControlWord{"shpinst", K::Destination, Kw::ShpInst},
        ControlWord{"shppict", K::Destination, Kw::ShpPict},
        ControlWord{"shprslt", K::Destination, Kw::ShpRslt},
        ControlWord{"stylesheet", K::Destination, Kw::StyleSheet},
        ControlWord{"subject", K::Destination, Kw::Subject},
        ControlWord{"tc", K::Destination, Kw::Tc},
        ControlWord{"template", K::Destination, Kw::Template},
        ControlWord{"title", K::Destination, Kw::Title},
        ControlWord{"txfieldend", K::Destination, Kw::TxFieldEnd},
        ControlWord{"txfieldstart", K::Destination, Kw::TxFieldStart},
        ControlWord{"userprops", K::Destination, Kw::Userprops},
        ControlWord{"xe", K::Destination, Kw::Xe},
        // flags
        ControlWord{"ansi", K::Flag, Kw::Ansi},
        ControlWord{"brdrdb", K::Flag, Kw::Brdrdb},
        ControlWord{"brdrnone", K::Flag, Kw::Brdrnone},
        ControlWord{"brdrs", K::Flag, Kw::Brdrs},
        ControlWord{"brdrth", K::Flag, Kw::Brdrth},
        ControlWord{"cell", K::Flag, Kw::Cell},
        ControlWord{"clbrdrb", K::Flag, Kw::Clbrdrb},
        ControlWord{"clbrdrl", K::Flag, Kw::Clbrdrl},
        ControlWord{"clbrdrr", K::Flag, Kw::Clbrdrr},
        ControlWord{"clbrdrt", K::Flag, Kw::Clbrdrt},
        ControlWord{"clmgf", K::Flag, Kw::Clmgf},
        ControlWord{"clmrg", K::Flag, Kw::Clmrg},
        ControlWord{"clvmgf", K::Flag, Kw::Clvmgf},
        ControlWord{"clvmrg", K::Flag, Kw::Clvmrg},
        ControlWord{"dibitmap", K::Flag, Kw::Dibitmap},
        ControlWord{"emfblip", K::Flag, Kw::EmfBlip},
        ControlWord{"intbl", K::Flag, Kw::Intbl},
        ControlWord{"jpegblip", K::Flag, Kw::JpegBlip},
        ControlWord{"lastrow", K::Flag, Kw::Lastrow},
        ControlWord{"line", K::Flag, Kw::Line},
        ControlWord{"mac", K::Flag, Kw::Mac},
        ControlWord{"macpict", K::Flag, Kw::Macpict},
        ControlWord{"nestcell", K::Flag, Kw::NestCell},
        ControlWord{"nestrow", K::Flag, Kw::NestRow},
        ControlWord{"nosupersub", K::Flag, Kw::Nosupersub},
        ControlWord{"page", K::Flag, Kw::Page},
        ControlWord{"pagebb", K::Flag, Kw::PageBB},
        ControlWord{"par", K::Flag, Kw::Par},
        ControlWord{"pard", K::Flag, Kw::Pard},
        ControlWord{"pc", K::Flag, Kw::Pc},
        ControlWord{"pca", K::Flag, Kw::Pca},
        ControlWord{"plain", K::Flag, Kw::Plain},
        ControlWord{"pmmetafile", K::Flag, Kw::Pmmetafile},
        ControlWord{"pngblip", K::Flag, Kw::PngBlip},
        ControlWord{"qc", K::Flag, Kw::Qc},
        ControlWord{"qj", K::Flag, Kw::Qj},
        ControlWord{"ql", K::Flag, Kw::Ql},
        ControlWord{"qr", K::Flag, Kw::Qr},
        ControlWord{"row", K::Flag, Kw::Row},
        ControlWord{"sbknone", K::Flag, Kw::Sbknone},
        ControlWord{"sect", K::Flag, Kw::Sect},
        ControlWord{"sectd", K::Flag, Kw::Sectd},
        ControlWord{"sub", K::Flag, Kw::Sub},
        ControlWord{"super", K::Flag, Kw::Super},
        ControlWord{"tqc", K::Flag, Kw::Tqc},
        ControlWord{"tqdec", K::Flag, Kw::Tqdec},
        ControlWord{"tqr", K::Flag, Kw::Tqr},
        ControlWord{"trbrdrb", K::Flag, Kw::Trbrdrb},
        ControlWord{"trbrdrh", K::Flag, Kw::Trbrdrh},
        ControlWord{"trbrdrl", K::Flag, Kw::Trbrdrl},
        ControlWord{"trbrdrr", K::Flag, Kw::Trbrdrr},
        ControlWord{"trbrdrt", K::Flag, Kw::Trbrdrt},
        ControlWord{"trbrdrv", K::Flag, Kw::Trbrdrv},
        ControlWord{"trowd", K::Flag, Kw::Trowd},
        ControlWord{"ulnone", K::Flag, Kw::Ulnone},
        ControlWord{"wbitmap", K::Flag, Kw::Wbitmap},
        ControlWord{"wmetafile", K::Flag, Kw::Wmetafile},
        // toggles
        ControlWord{"b", K::Toggle, Kw::B},
        ControlWord{"caps", K::Toggle, Kw::Caps},
        ControlWord{"i", K::Toggle, Kw::I},
        ControlWord{"scaps", K::Toggle, Kw::Scaps},
        ControlWord{"strike", K::Toggle, Kw::Strike},
        ControlWord{"striked", K::Toggle, Kw::Striked},
        ControlWord{"ul", K::Toggle, Kw::Ul},
        ControlWord{"uld", K::Toggle, Kw::Uld},
        ControlWord{"uldash", K::Toggle, Kw::Uldash},
        ControlWord{"uldb", K::Toggle, Kw::Uldb},
        ControlWord{"ulth", K::Toggle, Kw::Ulth},
        ControlWord{"ulw", K::Toggle, Kw::Ulw},
        ControlWord{"ulwave", K::Toggle, Kw::Ulwave},
        ControlWord{"v", K::Toggle, Kw::V},
        // values
        ControlWord{"ansicpg", K::Value, Kw::Ansicpg},
        ControlWord{"bin", K::Value, Kw::Bin},
        ControlWord{"blue", K::Value, Kw::Blue},
        ControlWord{"brdrw", K::Value, Kw::Brdrw},
        ControlWord{"cb", K::Value, Kw::Cb},
        ControlWord{"cellx", K::Value, Kw::Cellx},
        ControlWord{"cf", K::Value, Kw::Cf},
        ControlWord{"chcbpat", K::Value, Kw::Chcbpat},
        ControlWord{"cs", K::Value, Kw::Cs},
        ControlWord{"deff", K::Value, Kw::Deff},
        ControlWord{"deflang", K::Value, Kw::Deflang},
        ControlWord{"dn", K::Value, Kw::Dn},
        ControlWord{"ds", K::Value, Kw::Ds},
        ControlWord{"f", K::Value, Kw::F},
        ControlWord{"fcharset", K::Value, Kw::Fcharset},
        ControlWord{"fi", K::Value, Kw::Fi},
        ControlWord{"fs", K::Value, Kw::Fs},
        ControlWord{"green", K::Value, Kw::Green},
        ControlWord{"highlight", K::Value, Kw::Highlight},
        ControlWord{"itap", K::Value, Kw::Itap},
        ControlWord{"li", K::Value, Kw::Li},
        ControlWord{"lin", K::Value, Kw::Lin},
        ControlWord{"margb", K::Value, Kw::Margb},
        ControlWord{"margbsxn", K::Value, Kw::Margbsxn},
        ControlWord{"margl", K::Value, Kw::Margl},
        ControlWord{"marglsxn", K::Value, Kw::Marglsxn},
        ControlWord{"margr", K::Value, Kw::Margr},
        ControlWord{"margrsxn", K::Value, Kw::Margrsxn},
        ControlWord{"margt", K::Value, Kw::Margt},
        ControlWord{"margtsxn", K::Value, Kw::Margtsxn},
        ControlWord{"paperh", K::Value, Kw::Paperh},
        ControlWord{"paperw", K::Value, Kw::Paperw},
        ControlWord{"pghsxn", K::Value, Kw::Pghsxn},
        ControlWord{"pgwsxn", K::Value, Kw::Pgwsxn},
        ControlWord{"pich", K::Value, Kw::Pich},
        ControlWord{"pichgoal", K::Value, Kw::Pichgoal},
        ControlWord{"picscalex", K::Value, Kw::Picscalex},
        ControlWord{"picscaley", K::Value, Kw::Picscaley},
        ControlWord{"picw", K::Value, Kw::Picw},
        ControlWord{"picwgoal", K::Value, Kw::Picwgoal},
        ControlWord{"red", K::Value, Kw::Red},
        ControlWord{"ri", K::Value, Kw::Ri},
        ControlWord{"rin", K::Value, Kw::Rin},
        ControlWord{"s", K::Value, Kw::S},
        ControlWord{"sa", K::Value, Kw::Sa},
        ControlWord{"sb", K::Value, Kw::Sb},
        ControlWord{"tb", K::Value, Kw::Tb},
        ControlWord{"trgaph", K::Value, Kw::Trgaph},
        ControlWord{"trleft", K::Value, Kw::Trleft},
        ControlWord{"ts", K::Value, Kw::Ts},
        ControlWord{"tx", K::Value, Kw::Tx},
        ControlWord{"txfieldflags", K::Value, Kw::TxFieldFlags},
        ControlWord{"u", K::Value, Kw::U},
        ControlWord{"uc", K::Value, Kw::Uc},
        ControlWord{"up", K::Value, Kw::Up},
        // symbols
        ControlWord{"*", K::Symbol, Kw::SymStar},
        ControlWord{"-", K::Symbol, Kw::SymHyphen},
        ControlWord{":", K::Symbol, Kw::SymColon},
        ControlWord{"_", K::Symbol, Kw::SymUnderscore},
        ControlWord{"|", K::Symbol, Kw::SymBar},
        ControlWord{"~", K::Symbol, Kw::SymTilde},
        ControlWord{"bullet", K::Symbol, Kw::Bullet},
        ControlWord{"emdash", K::Symbol, Kw::Emdash},
        ControlWord{"emspace", K::Symbol, Kw::Emspace},
        ControlWord{"endash", K::Symbol, Kw::Endash},
        ControlWord{"enspace", K::Symbol, Kw::Enspace},
        ControlWord{"ldblquote", K::Symbol, Kw::Ldblquote},
        ControlWord{"lquote", K::Symbol, Kw::Lquote},
        ControlWord{"ltrmark", K::Symbol, Kw::Ltrmark},
        ControlWord{"rdblquote", K::Symbol, Kw::Rdblquote},
        ControlWord{"rquote", K::Symbol, Kw::Rquote},
        ControlWord{"rtlmark", K::Symbol, Kw::Rtlmark},
        ControlWord{"tab", K::Symbol, Kw::Tab},
        ControlWord{"zwj", K::Symbol, Kw::Zwj},
        ControlWord{"zwnj", K::Symbol, Kw::Zwnj},
        // paragraph borders
        ControlWord{"brdrb", K::Flag, Kw::Brdrb},
        ControlWord{"brdrbtw", K::Flag, Kw::Brdrbtw},
        ControlWord{"brdrl", K::Flag, Kw::Brdrl},
        ControlWord{"brdrr", K::Flag, Kw::Brdrr},
        ControlWord{"brdrt", K::Flag, Kw::Brdrt},
        ControlWord{"brsp", K::Value, Kw::Brsp},
        ControlWord{"txbrdrtab", K::Flag, Kw::TxBrdrTab},
    };
    // Names compare byte by byte, and findControlWord must use the same order or its search would
    // miss entries. Upper and lower case differ, so \PAR is not \par.
    std::sort(t.begin(), t.end(), [](const ControlWord &a, const ControlWord &b) { return a.name < b.name; });
    return t;
}();

// Sorting puts equal names side by side, so comparing neighbours is enough to find a duplicate. A
// lookup stops at the first match, so a second entry of the same name, perhaps with another kind,
// could never be relied on; this turns it into a build error.
static_assert(std::adjacent_find(kWords.begin(), kWords.end(),
                                 [](const ControlWord &a, const ControlWord &b) { return a.name == b.name; })
              == kWords.end(), "control word listed twice");

// Plain ASCII ranges keep the result independent of the locale, and bytes from 0x80 up fail the
// test whether char is signed or not, so they end a word instead of joining it.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Gives 0 to 15 for a hex digit of either case and -1 for anything else; the caller must test for
// -1 before combining two digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Lets validate drive tokenize for its return value alone. A method added to Listener as pure
// virtual needs an empty override here as well.
class NullListener final : public Listener {
public:
    void groupStart() override {}
    void groupEnd() override {}
    void destination(Kw) override {}
    void flag(Kw) override {}
    void toggle(Kw, bool) override {}
    void value(Kw, int, bool) override {}
    void symbol(Kw) override {}
    void unknownWord(std::string_view, int, bool) override {}
    void text(std::string_view) override {}
    void hexByte(uint8_t) override {}
    void binary(std::string_view) override {}
};

// Shared by control words and control symbols; symbols come in with param 0 and hasParam false. A
// name not in the table is still reported, with its parameter, so the listener can decide what to
// do with it.
void dispatch(Listener &l, std::string_view name, int param, bool hasParam)
{
    const ControlWord *w = findControlWord(name);
    if (!w) {
        l.unknownWord(name, param, hasParam);
        return;
    }
    // There is no default case: a new WordKind needs its own line here, or its words would vanish
    // without any event.
    switch (w->kind) {
    case K::Destination: l.destination(w->id); break;
    case K::Flag: l.flag(w->id); break;
    // \b and \b1 give true and \b0 gives false; hasParam is needed because a missing parameter
    // also arrives as 0.
    case K::Toggle: l.toggle(w->id, !hasParam || param != 0); break;
    // hasParam goes along so the listener can tell \fs from \fs0, which both carry 0.
    case K::Value: l.value(w->id, param, hasParam); break;
    case K::Symbol: l.symbol(w->id); break;
    }
}

} // namespace

// The result points into the static table, so it stays valid for the whole run and must not be
// freed.
const ControlWord *findControlWord(std::string_view name)
{
    // Finds the first entry that is not less than the name, which is a match only if the names are
    // equal.
    auto it = std::lower_bound(kWords.begin(), kWords.end(), name,
                               [](const ControlWord &w, std::string_view n) { return w.name < n; });
    // For "parx" the search lands on "pc", so the names differ and the result is null. A name that
    // sorts after "~", the last entry, lands on end, which must be tested before it is
    // dereferenced.
    return it != kWords.end() && it->name == name ? &*it : nullptr;
}

Error tokenize(std::string_view data, Listener &l)
{
    // A byte-order mark or blank lines before the group are tolerated.
    std::size_t i = 0;
    // The mark is only skipped when all three bytes are there, so i never passes the end of the
    // data and the substr calls below cannot throw, even on empty input.
    if (data.substr(0, 3) == "\xEF\xBB\xBF")
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    // Only the prefix is compared; i stays on the brace, so the loop reads the opening group again
    // and reports it like any other. The offset given here is 0 even when a byte-order mark or
    // blanks were skipped.
    if (data.substr(i, 5) != "{\\rtf")
        return {ErrorCode::NotRtf, 0};
    const std::size_t n = data.size();
    // The check above guarantees that the first byte read is an opening brace, so depth is at
    // least 1 whenever a closing brace is met and the decrement cannot wrap. For {\rtf1{\b x}y} it
    // goes 1, 2, 1, 0.
    std::size_t depth = 0;
    while (i < n) {
        const char c = data[i];
        if (c == '{') {
            ++depth;
            l.groupStart();
            ++i;
        } else if (c == '}') {
            // Called before the depth test so that the outermost group also gets its groupEnd, and
            // starts and ends balance on success.
            l.groupEnd();
            ++i;
            if (--depth == 0)
                return {}; // the document's group is closed: the rest is not part of it
        } else if (c == '\\') {
            // Remembers the backslash, so errors inside an escape point at its beginning and not
            // at the byte where reading stopped.
            const std::size_t start = i;
            if (++i >= n)
                return {ErrorCode::UnexpectedEnd, start};
            const char c2 = data[i];
            if (isAlpha(c2)) {
                std::size_t nameStart = i;
                while (i < n && isAlpha(data[i]))
                    ++i;
                std::string_view name = data.substr(nameStart, i - nameStart);
                bool hasParam = false;
                bool negative = false;
                long long param = 0;
                // A minus belongs to the word only when a digit follows. In \par-x the word is
                // \par without a parameter and "-x" is left as text.
                if (i < n && data[i] == '-' && i + 1 < n && isDigit(data[i + 1])) {
                    negative = true;
                    ++i;
                }
                while (i < n && isDigit(data[i])) {
                    hasParam = true;
                    // Digits past the int range are still consumed, so they don't turn up as text,
                    // but no longer added. For 99999999999 the value stops at 9999999999, which
                    // fits in long long, and the clamp below makes it 2147483647.
                    if (param < INT_MAX)
                        param = param * 10 + (data[i] - '0');
                    ++i;
                }
                if (negative)
                    param = -param;
                param = std::clamp<long long>(param, INT_MIN, INT_MAX);
                // One space ends the word and is swallowed; any further ones are text, so "\b  x"
                // yields " x".
                if (i < n && data[i] == ' ')
                    ++i;
                if (name == "bin") {
                    if (param < 0)
                        return {ErrorCode::UnexpectedEnd, start};
                    // i is at most n here, so n - i cannot wrap, whereas adding a large count to i
                    // could where size_t is 32 bits wide.
                    if (static_cast<std::size_t>(param) > n - i)
                        return {ErrorCode::UnexpectedEnd, start};
                    l.binary(data.substr(i, static_cast<std::size_t>(param)));
                    i += static_cast<std::size_t>(param);
                    continue;
                }
                dispatch(l, name, static_cast<int>(param), hasParam);
            } else if (c2 == '\'') {
                // Both digits must lie inside the data, at i + 1 and i + 2, counted from the
                // quote.
                if (i + 2 >= n)
                    return {ErrorCode::UnexpectedEnd, start};
                const int hi = hexValue(data[i + 1]);
                const int lo = hexValue(data[i + 2]);
                if (hi < 0 || lo < 0)
                    return {ErrorCode::BadHex, start};
                // \'e9 gives 14 * 16 + 9 = 233. The byte is passed on undecoded, since no code
                // page is known here.
                l.hexByte(static_cast<uint8_t>(hi * 16 + lo));
                i += 3;
            } else if (c2 == '\\' || c2 == '{' || c2 == '}') {
                // An escaped backslash or brace arrives as ordinary text, in a call of its own, so
                // one stretch of text may reach the listener in several pieces.
                l.text(data.substr(i, 1));
                ++i;
            } else if (c2 == '\r' || c2 == '\n') {
                // With a CR LF pair after the backslash, only the CR is taken here; the LF is then
                // skipped as a bare line break, so the pair gives one symbol.
                l.symbol(Kw::SymNewline);
                ++i;
            } else {
                // Any other single byte is a one-letter name: \~ is found in the table, while \!
                // ends up in unknownWord. No parameter is read and a following space is kept as
                // text.
                dispatch(l, data.substr(i, 1), 0, false);
                ++i;
            }
        } else if (c == '\r' || c == '\n') {
            // A bare line break yields no event but does split the text around it into two calls.
            ++i;
        } else {
            const std::size_t start = i;
            // The first byte has already failed all the tests above, so this takes at least one
            // byte and the outer loop always moves on. Tabs and bytes from 0x80 up stay in the
            // run.
            while (i < n) {
                const char d = data[i];
                if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n')
                    break;
                ++i;
            }
            l.text(data.substr(start, i - start));
        }
    }
    // Reached when the data runs out with depth still above 0, as in "{\rtf1 abc".
    return {ErrorCode::UnexpectedEnd, n};
}

// The outcome depends on the bytes alone and not on the listener, so data that passes here gives
// no error when tokenized again unchanged.
Error validate(std::string_view data)
{
    NullListener l;
    return tokenize(data, l);
}

} // namespace rtf
