/*
 * Drives the tokenizer with small inputs and checks the order of its events, the control word
 * lookup and the error codes with their byte offsets. Recorder turns listener calls into strings,
 * which joined() makes into one comparable line; tests of errors alone call validate(), which
 * needs no listener. A returned Error is true when something failed, so EXPECT_FALSE means the
 * input was accepted.
 */
#include "platform/text/rtf/RtfTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rtf;

namespace {

// Records every event as a short text so a sequence can be compared in one line.
class Recorder final : public Listener {
public:
    std::vector<std::string> ev;
    void groupStart() override { ev.push_back("{"); }
    void groupEnd() override { ev.push_back("}"); }
    void destination(Kw) override { ev.push_back("dest"); }
    void flag(Kw) override { ev.push_back("flag"); }
    void toggle(Kw, bool on) override { ev.push_back(on ? "on" : "off"); }
    // A word without a parameter is recorded as "val-", which keeps it apart from an explicit 0.
    void value(Kw, int v, bool has) override { ev.push_back("val" + (has ? std::to_string(v) : std::string("-"))); }
    void symbol(Kw) override { ev.push_back("sym"); }
    void unknownWord(std::string_view n, int v, bool has) override
    {
        ev.push_back("?" + std::string(n) + (has ? std::to_string(v) : std::string()));
    }
    void text(std::string_view t) override { ev.push_back("'" + std::string(t) + "'"); }
    void hexByte(uint8_t b) override { ev.push_back("x" + std::to_string(b)); }
    void binary(std::string_view b) override { ev.push_back("bin" + std::to_string(b.size())); }
};

std::string joined(const std::vector<std::string> &v)
{
    std::string s;
    for (const auto &e : v) s += e + ' ';
    return s;
}

} // namespace

TEST(RtfTokenizer, HandsEachTokenToTheListenerByKind)
{
    Recorder r;
    // After \bin3 and its delimiting space, the three bytes "{}}" are data and open or close no
    // group; the "{}" behind them is a real group. Escaped backslashes and braces arrive as text,
    // and \'e9 as the byte 233.
    const std::string in = "{\\rtf1\\b0 x\r\n\\fs-20 y\\'e9\\bin3 {}}{}\\*\\zzz12 \\~\\\\\\{\\par\n}";
    EXPECT_FALSE(tokenize(in, r));
    // The space after a control word is its delimiter; CR/LF vanish; \bin takes raw bytes.
    EXPECT_EQ(joined(r.ev),
              "{ dest off 'x' val-20 'y' x233 bin3 { } sym ?zzz12 sym '\\' '{' flag } ");
}

TEST(RtfTokenizer, ParameterOverflowIsClampedNotUndefined)
{
    Recorder r;
    EXPECT_FALSE(tokenize("{\\rtf1\\fs99999999999999999 \\li-99999999999999999 }", r));
    // Both parameters exceed an int and stop at its largest and smallest value.
    EXPECT_EQ(joined(r.ev), "{ dest val2147483647 val-2147483648 } ");
}

TEST(RtfTokenizer, ControlWordTableFindsEveryKnownWordAndNoOther)
{
    for (const char *w : {"b", "par", "pard", "fonttbl", "txfieldstart", "txfieldend", "cellx",
                          "pngblip", "u", "uc", "ansicpg", "*", "~", "pagebb", "nesttableprops"})
        EXPECT_NE(findControlWord(w), nullptr) << w;
    // These are near misses: a doubled letter, a different case and a mere prefix of a known word
    // must not match.
    for (const char *w : {"", "bb", "Par", "zzz", "txfield"})
        EXPECT_EQ(findControlWord(w), nullptr) << w;
    EXPECT_EQ(findControlWord("b")->kind, WordKind::Toggle);
    EXPECT_EQ(findControlWord("fs")->kind, WordKind::Value);
    EXPECT_EQ(findControlWord("pict")->kind, WordKind::Destination);
}

TEST(RtfTokenizer, MalformedInputGivesItsErrorWithOffset)
{
    struct Case {
        std::string in;
        ErrorCode code;
        std::size_t offset;
    };
    // An unclosed group is reported at the end of the input, so 7 bytes plus 300 braces give 307.
    // A damaged or cut-off escape is reported at its backslash, 7. A negative \bin length is
    // refused just like one beyond the data.
    const std::vector<Case> cases = {
        {"", ErrorCode::NotRtf, 0},
        {"plain text", ErrorCode::NotRtf, 0},
        {"{\\rtf1 abc", ErrorCode::UnexpectedEnd, 10},
        {"{\\rtf1 {\\b x}", ErrorCode::UnexpectedEnd, 13},
        {"{\\rtf1 \\'zz}", ErrorCode::BadHex, 7},
        {"{\\rtf1 \\'4", ErrorCode::UnexpectedEnd, 7},
        {"{\\rtf1 \\", ErrorCode::UnexpectedEnd, 7},
        {"{\\rtf1 \\bin10 abc}", ErrorCode::UnexpectedEnd, 7},
        {"{\\rtf1 \\bin-1 abc}", ErrorCode::UnexpectedEnd, 7},
        {"{\\rtf1 " + std::string(300, '{'), ErrorCode::UnexpectedEnd, 307},
    };
    for (const Case &c : cases) {
        const Error e = validate(c.in);
        EXPECT_EQ(e.code, c.code) << c.in.substr(0, 40);
        EXPECT_EQ(e.offset, c.offset) << c.in.substr(0, 40);
    }
    EXPECT_FALSE(validate("{\\rtf1 ok}\r\n\0 trailing words"));
    // What follows the document's closing brace is not part of it, braces included.
    for (const char *after : {"}", "} {", "}{\\b more}}", "{{{"})
        EXPECT_FALSE(validate(std::string("{\\rtf1 a}") + after)) << after;
    // A UTF-8 byte-order mark and white space may precede the opening brace.
    EXPECT_FALSE(validate("\xEF\xBB\xBF\r\n {\\rtf1 after a byte-order mark}"));
}

TEST(RtfTokenizer, NestingOfAnyDepthNeedsNoRecursion)
{
    for (const int depth : {257, 100000}) {
        // One more brace closes than the loop's depth, for the outer {\rtf1 group. A tokenizer
        // recursing once per group could exhaust the stack at 100000.
        std::string in = "{\\rtf1 ";
        in += std::string(depth, '{') + "x" + std::string(depth + 1, '}');
        EXPECT_FALSE(validate(in)) << depth;
    }
}
