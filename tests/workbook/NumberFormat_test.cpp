// Display texts of the format codes the plan workbooks use and of the rest of the language.
// Expected texts are those LibreOffice Calc shows (checked with TEXT() there), except that
// `_x` padding gives no character here.
#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/Workbook.h"

#include <gtest/gtest.h>

#include <cmath>

using wb::NumberFormat;

namespace {

// The second section, after the semicolon, is for negative numbers and brings its own brackets, so
// no minus sign is added: -1250 gives "(1,250.00 $)".
const char *Amount = "#,##0.00\" $\"_);\\(#,##0.00\" $\"\\)";
// Like the format above but without decimals, and with a colour for negative amounts that is
// reported separately from the text.
const char *AmountRed = "#,##0\" $\"_);[Red]\\(#,##0\" $\"\\)";

struct Case {
    const char *code;
    // The section is chosen from this value before it is rounded. So -0.4 in AmountRed takes the
    // negative section and gives "(0 $)", while under the single section "0" it rounds to zero and
    // loses its minus sign.
    double value;
    const char *text;
};

const Case cases[] = {
    // The two amount formats of the financial workbook.
    {Amount, 1250, "1,250.00 $"},
    {Amount, -1250, "(1,250.00 $)"},
    {Amount, 0, "0.00 $"},
    {Amount, 0.005, "0.01 $"},
    {Amount, 99.995, "100.00 $"},
    {Amount, 0.125, "0.13 $"},
    {Amount, -0.4, "(0.40 $)"},
    {Amount, -0.001, "(0.00 $)"},
    {Amount, 1234567.891, "1,234,567.89 $"},
    {Amount, 1e20, "100,000,000,000,000,000,000.00 $"},
    {Amount, -1e20, "(100,000,000,000,000,000,000.00 $)"},
    {AmountRed, 1250, "1,250 $"},
    {AmountRed, -1250, "(1,250 $)"},
    {AmountRed, 0, "0 $"},
    {AmountRed, 2.5, "3 $"},
    {AmountRed, -0.4, "(0 $)"},
    {AmountRed, 1234567.891, "1,234,568 $"},
    {AmountRed, -1e20, "(100,000,000,000,000,000,000 $)"},
    // Rates and terms.
    {"0%", 0.05, "5%"},
    {"0%", -0.4, "-40%"},
    {"0%", 0, "0%"},
    {"0%", 0.005, "1%"},
    {"0%", -0.001, "0%"},
    {"0%", 1e20, "10000000000000000000000%"},
    {"0.00%", 0.0725, "7.25%"},
    {"0.00%", -0.001, "-0.10%"},
    {"0.00%", 0, "0.00%"},
    {"0.00%", 99.995, "9999.50%"},
    {"0.00%", 1234567.891, "123456789.10%"},
    {"0", 60, "60"},
    {"0", -1250, "-1250"},
    {"0", 0, "0"},
    {"0", 2.5, "3"},
    {"0", -0.5, "-1"},
    {"0", -0.4, "0"},
    {"0", 1e20, "100000000000000000000"},
    {"0", 9007199254740993.0, "9007199254740990"},
    // Halves after 15 significant digits, as a spreadsheet rounds them.
    {"0.00", 1.005, "1.01"},
    {"0.00", 2.675, "2.68"},
    {"0.0", 1.45, "1.5"},
    {"0.0", -1.25, "-1.3"},
    {"0.00", -0.001, "0.00"},
    {"#,##0.00", 1234.5, "1,234.50"},
    // General.
    {"General", 1250, "1250"},
    {"General", -0.4, "-0.4"},
    {"General", 0, "0"},
    {"", 0.1 + 0.2, "0.3"},
    {"General", 1.0 / 3, "0.333333333333333"},
    {"General", 123456789012345.0, "123456789012345"},
    {"General", 1e20, "1E+20"},
    {"General", -2.5e17, "-2.5E+17"},
    {"General", 1.5e-12, "1.5E-12"},
    {"General\" kg\"", 5, "5 kg"},
    // Sections, literals, escapes, placeholders.
    {"0;0;\"zero\"", -1250, "1250"},
    {"0;0;\"zero\"", 0, "zero"},
    {"0;;", -1250, ""},
    {"0;;", 0, ""},
    {"0;(0);\"-\"", 0, "-"},
    {"0;-0;0;\"t\"@", -0.4, "-0"},
    {"0.0_);(0.0)", -0.001, "(0.0)"},
    {"0;\"neg\"", -5, "neg"},
    {"\\$0", -1250, "-$1250"},
    {"\"$\"#,##0_);[Red](\"$\"#,##0)", -1234.5, "($1,235)"},
    {"00.00-", 3.14159, "03.14-"},
    {"00000", 1250, "01250"},
    {"0,000", 5, "0,005"},
    {"#,#,#0", 1234567, "1,234,567"},
    {"#", 0, ""},
    {"#.#", 0.5, ".5"},
    {"#.#", 0, ""},
    {"#.00", 0, ".00"},
    {"0.#", 5, "5"},
    {"#,##0.##", 1234.5, "1,234.5"},
    {"???.??", 2.5, "  2.5 "},
    {"#,##0,", 1234567.891, "1,235"},
    {"0.0,,\"M\"", 1234567.891, "1.2M"},
    {"0.0,,\"M\"", -1250, "0.0M"},
    {"0.00\\%", 5, "5.00%"},
    {"0*-", 12, "12"},
    // Locale and currency brackets.
    {"[$€-40C]#,##0.00", -1250, "-€1,250.00"},
    {"[$-409]#,##0.00", 1250, "1,250.00"},
    {"[$$-409]#,##0.00", 0.5, "$0.50"},
    // Scientific.
    {"0.00E+00", 1250, "1.25E+03"},
    {"0.00E+00", 99.995, "1.00E+02"},
    {"0.00E+00", -0.001, "-1.00E-03"},
    {"0.00E+00", 0, "0.00E+00"},
    {"0.0E+00", 1e300, "1.0E+300"},
    {"##0.0E+0", 0.5, "500.0E-3"},
    {"##0.0E+0", 1e20, "100.0E+18"},
    {"0.0E-0", 1250, "1.3E3"},
    {"00E+0", 1234, "12E+2"},
    // Fractions.
    {"# ?/?", 2.75, "2 3/4"},
    {"# ?\?/??", 0.5, "  1/2 "},
    {"# ?\?/??", 1234567.891, "1234567 49/55"},
    {"# ?\?/??", -0.4, "-  2/5 "},
    {"# ?\?/??", 0, "0      "},
    {"?/?", 2.75, "11/4"},
    {"# ?/8", 2.75, "2 6/8"},
    {"# ?\?/100", 0.01, "  1/100"},
    {"#,##0 ?/?;(# ?/?)", 1234.567, "1,234 4/7"},
    // Conditions.
    {"[>=100]0;[<0]\"neg\"0;0.00", -1250, "neg1250"},
    {"[>=100]0;[<0]\"neg\"0;0.00", 0.5, "0.50"},
    {"[Red][<=100]0;[Blue][>100]0.0", -1250, "-1250"},
    {"[Red][<=100]0;[Blue][>100]0.0", 1250, "1250.0"},
    // A text section applied to numbers gives General.
    {"@", -0.4, "-0.4"},
    {"\"a\"@\"b\"", 12, "12"},
};

} // namespace

// Conditions in brackets replace the choice by sign. In "[>=100]0;[<0]"neg"0;0.00" the value -1250
// fails the first, meets the second and gives "neg1250"; 0.5 fails both and takes the last
// section, "0.50".
TEST(NumberFormat, RendersCodesAsSpreadsheetsShowThem)
{
    for (const Case &c : cases) {
        // The rows share one check, so the trace is what tells which code and value failed.
        SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
        EXPECT_EQ(NumberFormat(QString::fromUtf8(c.code)).formatNumber(c.value).toStdString(), c.text);
    }
}

// Day 0 is 30 December 1899 and the fraction is the time of day. So -1.25 is 28 December at 18:00,
// and 45000.75 is 15 March 2023 at 18:00. Day 60 is 28 February and day 61 is 1 March 1900, with
// no leap day between them.
TEST(NumberFormat, DatesAndTimesOfFilesFromOtherPrograms)
{
    // The built-in date and time formats of spreadsheet files, as LibreOffice Calc shows them.
    const Case dates[] = {
        {"mm-dd-yy", 45000.75, "03-15-23"},
        {"mm-dd-yy", 0.999999, "12-30-99"},
        {"d-mmm-yy", 36526.0416666667, "1-Jan-00"},
        {"d-mmm", 60.5, "28-Feb"},
        {"mmm-yy", -1.25, "Dec-99"},
        {"h:mm AM/PM", 45000.75, "6:00 PM"},
        {"h:mm AM/PM", 61, "12:00 AM"},
        {"h:mm:ss AM/PM", 2958465.9999, "11:59:51 PM"},
        {"h:mm", 0.999999, "23:59"},
        {"h:mm:ss", -1.25, "18:00:00"},
        {"m/d/yy h:mm", 0.999999, "12/31/99 0:00"},
        {"m/d/yy h:mm", 45000.75, "3/15/23 18:00"},
        {"mm:ss", 2958465.9999, "59:51"},
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"[h]:mm:ss", 0.999999, "24:00:00"},
        {"[h]:mm:ss", -1.25, "-30:00:00"},
        {"[mm]:ss", 1.5, "2160:00"},
        {"mmss.0", 2958465.9999, "5951.4"},
        {"hh:mm:ss.00", 0.999999, "23:59:59.91"},
        {"yyyy-mm-dd", 2958465.9999, "9999-12-31"},
        {"yyyy-mm-dd", 61, "1900-03-01"},
        {"dddd, mmmm d, yyyy", 45000.75, "Wednesday, March 15, 2023"},
        {"ddd d mmm yyyy", -1.25, "Thu 28 Dec 1899"},
        {"mmmmm", 36526.0416666667, "J"},
        {"A/P h", 45000.75, "p 6"},
        {"hh \"h\" mm", 36526.0416666667, "01 h 00"},
        {"yyyy", 1e300, "#FMT"},
    };
    // The letter m means minutes beside hours or seconds and months elsewhere, as "mm:ss" and
    // "mm-dd-yy" show. Brackets give elapsed time that does not wrap at a day: 1.5 days is
    // "36:00:00" under [h] and "2160:00" under [mm].
    for (const Case &c : dates) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << c.value);
        // 0.999999 of a day is 86399.9136 seconds, and the code decides how that is rounded.
        // "h:mm" stays at "23:59", "[h]:mm:ss" reaches "24:00:00", and a code with both date and
        // time moves on to midnight of the next day.
        EXPECT_EQ(NumberFormat(QString::fromUtf8(c.code)).formatNumber(c.value).toStdString(), c.text);
    }
}

TEST(NumberFormat, NegativeZeroAndNonFiniteValues)
{
    // Negative zero is not less than zero, so it must not land in the bracketed section for
    // negative amounts.
    EXPECT_EQ(NumberFormat(Amount).formatNumber(-0.0), "0.00 $");
    EXPECT_EQ(NumberFormat("0").formatNumber(-0.0), "0");
    // NaN and the infinities give the error text whatever the code is, with no section or literal
    // around it.
    EXPECT_EQ(NumberFormat(Amount).formatNumber(std::nan("")), "#NUM!");
    EXPECT_EQ(NumberFormat("0").formatNumber(HUGE_VAL), "#NUM!");
    EXPECT_EQ(NumberFormat("General").formatNumber(-HUGE_VAL), "#NUM!");
}

TEST(NumberFormat, ColourOfTheChosenSection)
{
    QColor colour;
    EXPECT_EQ(NumberFormat(AmountRed).formatNumber(-5, &colour), "(5 $)");
    EXPECT_EQ(colour, QColor(Qt::red));
    // Filled beforehand so that any write would show: a section without a colour must leave the
    // caller's variable alone.
    QColor untouched(Qt::green);
    NumberFormat(AmountRed).formatNumber(5, &untouched);
    EXPECT_EQ(untouched, QColor(Qt::green));
    QColor blue;
    NumberFormat("[Blue]0;[Color3]0").formatNumber(1, &blue);
    EXPECT_EQ(blue, QColor(Qt::blue));
    // The variable still holds blue from the call before, so finding red proves that the second
    // section's colour was written.
    NumberFormat("[Blue]0;[Color3]0").formatNumber(-1, &blue);
    EXPECT_EQ(blue, QColor(Qt::red));
}

TEST(NumberFormat, TextValues)
{
    // Without a text section the text comes through unchanged, even under "0%". With one, the @ is
    // replaced by the text and the literals around it are kept, so "text" under "a"@"b" gives
    // "atextb".
    const struct { const char *code; const char *text; const char *shown; } textCases[] = {
        {Amount, "Ventes", "Ventes"},
        {"0%", "n/a", "n/a"},
        {"@", "01234", "01234"},
        {"\"a\"@\"b\"", "text", "atextb"},
        {"0;-0;0;\"t\"@", "text", "ttext"},
        {"0;-0;0;[Red]@_)", "x", "x"},
    };
    for (const auto &c : textCases)
        EXPECT_EQ(NumberFormat(QString::fromUtf8(c.code)).formatText(QString::fromUtf8(c.text)).toStdString(), c.shown)
            << c.code;
    EXPECT_TRUE(NumberFormat("@").isTextFormat());
    EXPECT_FALSE(NumberFormat("0").isTextFormat());
    // A code with number sections is not a text format, even when its fourth section is @.
    EXPECT_FALSE(NumberFormat("0;-0;0;@").isTextFormat());
    EXPECT_FALSE(NumberFormat("").isTextFormat());
}

TEST(NumberFormat, MalformedCodesNeverFail)
{
    // Unclosed quotes and brackets, stray separators, five sections: a text comes out.
    const char *codes[] = {"\"abc", "[Red", "0;0;0;@;0", "E+", ";;;", "\\", "_", "*", "[$", "[<", "#,##0.00E+",
                           "0.0.0", ",,,", "%%%", "[>abc]0"};
    // The results are dropped on purpose: the loop shows only that the calls come back. A negative
    // number, a zero and a text are tried because they can lead to different sections.
    for (const char *code : codes) {
        NumberFormat f{QString::fromLatin1(code)};
        f.formatNumber(-1234.5);
        f.formatNumber(0);
        f.formatText(QStringLiteral("t"));
    }
    EXPECT_EQ(NumberFormat::get(Amount).formatNumber(1), "1.00 $");
    // Compares addresses: asking twice for the same code must give the same object, not an equal
    // copy.
    EXPECT_EQ(&NumberFormat::get(Amount), &NumberFormat::get(Amount));
}

TEST(NumberFormat, CellReadersForEveryKindOfCell)
{
    wb::Workbook book;
    wb::Sheet &s = *book.addSheet(QStringLiteral("Sheet1"));
    const QString formats[] = {QString::fromUtf8(Amount), QString::fromUtf8(AmountRed), QStringLiteral("0%"),
                               QStringLiteral("0.00%"), QStringLiteral("0"), QStringLiteral("General"), QStringLiteral("@")};
    for (int c = 1; c <= 7; ++c) {
        wb::CellStyle st;
        st.numberFormat = formats[c - 1];
        // Covers rows 1 to 6 of one column, so each column carries one format and each row one
        // kind of value. Columns count from 1 and the array from 0, hence the c - 1.
        s.setStyle(wb::CellRange{1, c, 6, c}, st);
        s.setValue(1, c, wb::Value::text(QStringLiteral("Ventes")));
        s.setValue(2, c, wb::Value::error(wb::ErrorKind::Div0));
        s.setValue(3, c, wb::Value::error(wb::ErrorKind::NA));
        s.setValue(4, c, wb::Value::boolean(true));
        s.setValue(5, c, wb::Value::number(-1250));
        // row 6: styled but empty
    }
    // Expected texts for -1250 in row 5, by column. Percent formats multiply by 100, giving
    // -125000, and the last column shows that @ treats a number like General.
    const char *negative[] = {"(1,250.00 $)", "(1,250 $)", "-125000%", "-125000.00%", "-1250", "-1250", "-1250"};
    for (int c = 1; c <= 7; ++c) {
        SCOPED_TRACE(formats[c - 1].toStdString());
        EXPECT_EQ(wb::cellFormattedText(s, 1, c), QStringLiteral("Ventes"));
        EXPECT_EQ(wb::cellFormattedText(s, 2, c), QStringLiteral("#DIV/0!"));
        EXPECT_EQ(wb::cellFormattedText(s, 3, c), QStringLiteral("#N/A"));
        EXPECT_EQ(wb::cellFormattedText(s, 4, c), QStringLiteral("TRUE"));
        EXPECT_EQ(wb::cellFormattedText(s, 5, c).toStdString(), negative[c - 1]);
        // A style alone must not make an empty cell show as zero.
        EXPECT_EQ(wb::cellFormattedText(s, 6, c), QString());
        EXPECT_EQ(wb::cellText(s, 6, c), QString());
        // cellText ignores the number format, so the answer is the same in the seven columns,
        // unlike the formatted text above.
        EXPECT_EQ(wb::cellText(s, 5, c), QStringLiteral("-1250"));
        EXPECT_EQ(wb::cellText(s, 2, c), QStringLiteral("#DIV/0!"));
        EXPECT_EQ(wb::cellText(s, 4, c), QStringLiteral("TRUE"));
    }
    QColor colour;
    wb::cellFormattedText(s, 5, 2, &colour);
    EXPECT_EQ(colour, QColor(Qt::red));
    // The font's own colour, when the format names none.
    wb::CellStyle blue;
    blue.color = QColor(Qt::blue);
    s.setStyle(8, 1, blue);
    s.setValue(8, 1, wb::Value::number(5));
    QColor c8;
    // This style names no number format, so 5 is shown plainly and the colour falls back to that
    // of the font. In the check above, the colour came from the format's negative section.
    EXPECT_EQ(wb::cellFormattedText(s, 8, 1, &c8), QStringLiteral("5"));
    EXPECT_EQ(c8, QColor(Qt::blue));
}
