#pragma once
// Spreadsheet number-format codes: parsing once, rendering many times.
//
// Covers up to four sections (positive; negative; zero; text), conditions such as [>=100],
// colours ([Red], [Color3]), locale and currency brackets ([$-409], [$$-409], [$€-40C]),
// quoted literals, backslash escapes, digit placeholders 0 # ?, decimal point, thousands
// separator and trailing-comma scaling, percent, scientific E+/E-, General and @.
// Output always uses "," for thousands and "." for decimals, whatever the system locale.
// `_x` padding and `*x` fill produce no character: the text is meant for readers, not for
// aligning columns. Rounding follows the usual spreadsheet rule: the value is taken to
// 15 significant digits, then halves round away from zero; a value that rounds to zero
// loses its minus sign. Date and time codes (y m d h s, AM/PM, A/P, [h] [m] [s], fractions of
// seconds) read the value as days from 1899-12-30 (from 1904-01-01 in the 1904 date system),
// with English month and day names.
// Fraction codes ("# ?/?", "# ??/??", "# ?/8") give the nearest fraction whose denominator
// fits its placeholders.
#include <QColor>
#include <QString>
#include <memory>

namespace wb {

class NumberFormat {
public:
    // An empty code or "General" gives the General format.
    explicit NumberFormat(const QString &code = QString());

    // A shared, parsed instance for the code (parsing happens once per distinct code).
    static const NumberFormat &get(const QString &code);

    // Display text of a number; *color receives the section's colour when it names one
    // (left untouched otherwise). `date1904`: the workbook counts dates from 1904-01-01.
    QString formatNumber(double value, QColor *color = nullptr, bool date1904 = false) const;
    // Display text of a text value: the text section (or a lone section holding @) applied,
    // otherwise the text unchanged.
    QString formatText(const QString &text, QColor *color = nullptr) const;

    // True for the text format "@": typed digits stay text.
    bool isTextFormat() const;
    const QString &code() const { return m_code; }

    struct Section;

private:
    QString m_code;
    std::shared_ptr<const std::vector<Section>> m_sections;
};

class Sheet;

// The two text readers of a cell (the control's cellText and cellFormattedText, tessaro-cli,
// printing). cellText: a text cell's text, a number in the General format, a boolean or error
// as its text ("TRUE", "#DIV/0!"), the empty text for an empty cell; formula cells read their
// last result. cellFormattedText: the value as display text in the cell's number format, the
// empty text for an empty cell; *color receives the colour that the font or the format's
// section asks for, when there is one (the format's colour wins).
QString cellText(const Sheet &sheet, int row, int col);
QString cellFormattedText(const Sheet &sheet, int row, int col, QColor *color = nullptr);

} // namespace wb
