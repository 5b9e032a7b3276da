/*
 * Converts between dialog text and twips, and decides which papers and page values are recognised.
 * Input is first read as a plain number, then scaled by the current unit and clamped to 32 bits;
 * output goes the reverse way with the same factors. MeasureUnit has to be 1 or 2 before either
 * conversion, which applyDefaultPage sees to; otherwise an internal error is shown and 0 or an
 * empty string comes back.
 */
#include "editor/PageSetup.h"
#include "editor/EditorMessages.h"
#include "platform/text/view/TextControl.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace editor {

std::int16_t MeasureUnit = 0;

PageSetupRecord &pageSetupRecord()
{
    static PageSetupRecord record;
    return record;
}

void copyPageOf(const TextControl &control, PageSetupRecord &record)
{
    record.MarginLeft = control.PageMarginL();
    record.MarginTop = control.PageMarginT();
    record.MarginRight = control.PageMarginR();
    record.MarginBottom = control.PageMarginB();
    record.PageHeight = control.PageHeight();
    record.PageWidth = control.PageWidth();
}

const std::array<PaperSize, 6> &paperSizes()
{
    static const std::array<PaperSize, 6> papers{{
        {"A4", 11906, 16837},
        {"A5", 8418, 11906},
        {"B5", 9978, 14174},
        {"Letter", 12240, 15840},
        {"Legal", 12240, 20160},
        {"User Defined", 0, 0},
    }};
    return papers;
}

void applyDefaultPage(TextControl &control)
{
    const bool metric = control.localeCode() == 49;
    MeasureUnit = metric ? 2 : 1;
    const PaperSize &paper = paperSize(metric ? PaperA4 : PaperLetter);
    control.setPageWidth(paper.width);
    control.setPageHeight(paper.height);
}

double DlgString2Double(QString text)
{
    // Only the first comma changes, so "2,5 cm" becomes "2.5cm" and reads as 2.5, while "1,234.5"
    // becomes "1.234.5" and reads as 1.234.
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text[comma] = u'.';
    text.remove(u' ');
    text.remove(u'\t');

    // Longest prefix of the form [sign] digits [. digits] [E [sign] digits].
    QString number;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // QChar::isDigit accepts digits of other scripts too, hence the limit to ASCII.
    auto isDigit = [&](qsizetype k) { return k < n && text[k].isDigit() && text[k].unicode() < 128; };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += text[i++];
    bool digits = false;
    while (isDigit(i)) {
        number += text[i++];
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        number += text[i++];
        while (isDigit(i)) {
            number += text[i++];
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        // An exponent counts only with a digit behind it: "2e3" gives 2000, "2e" gives 2.
        qsizetype k = i + 1;
        QString exponent = QStringLiteral("e");
        if (k < n && (text[k] == u'+' || text[k] == u'-'))
            exponent += text[k++];
        if (isDigit(k)) {
            while (isDigit(k))
                exponent += text[k++];
            number += exponent;
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok); // C locale: "." is the decimal point
    return ok && std::isfinite(value) ? value : 0.0;
}

std::int32_t DlgString2Twips(const QString &text)
{
    double factor;
    if (MeasureUnit == 1)
        factor = 1440.0;
    else if (MeasureUnit == 2)
        factor = 567.0;
    else {
        showInternalError(QStringLiteral("Internal Error in DlgString2Twips()"));
        return 0;
    }
    // With unit 2, "2,5" gives 2.5 * 567 = 1417.5, which rounds to the even 1418.
    const double twips = std::nearbyint(DlgString2Double(text) * factor); // halves to even
    // Clamped before the cast, since converting a double outside the int32 range is undefined; a
    // product that overflowed to infinity is caught as well.
    if (!(twips < 2147483647.0))
        return std::numeric_limits<std::int32_t>::max();
    if (!(twips > -2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(twips);
}

QString Twips2DlgString(float twips)
{
    double value;
    // The small addition lifts exact halves: 180 twips are 0.125 inches and print as 0.13.
    if (MeasureUnit == 1)
        value = (double(twips) + 0.0005) / 1440.0;
    else if (MeasureUnit == 2)
        value = (double(twips) + 0.0005) / 567.0;
    else {
        showInternalError(QStringLiteral("Internal Error in Twips2DlgString()"));
        return QString();
    }
    QString text = QString::number(value, 'f', 2);
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    const QString separator = QLocale().decimalPoint();
    if (separator != QLatin1String("."))
        text.replace(u'.', separator);
    return text;
}

int recognisePaper(std::int32_t width, std::int32_t height)
{
    const auto &papers = paperSizes();
    for (int i = 0; i < UserDefinedPaper; ++i) {
        // The differences are taken in 64 bits so that extreme sizes cannot overflow. Orientation
        // matters: 11909 by 16834 is A4, but 16837 by 11906 is user defined.
        const std::int64_t dh = std::int64_t(height) - papers[i].height;
        const std::int64_t dw = std::int64_t(width) - papers[i].width;
        if (dh >= -4 && dh <= 4 && dw >= -4 && dw <= 4)
            return i;
    }
    return UserDefinedPaper;
}

// Zero margins fail, so a field without a number, read as 0, is refused. The width may reach only
// half of MaxPageSide and is doubled in 64 bits, where a saturated value cannot overflow.
bool pageValuesValid(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     std::int32_t width, std::int32_t height)
{
    // Each margin is held against the page size on its own, as the dialog has always done.
    return left > 0 && left <= width && right > 0 && right <= width //
           && top > 0 && top <= height && bottom > 0 && bottom <= height //
           && width > 0 && std::int64_t(width) * 2 <= textcore::MaxPageSide //
           && height > 0 && height <= textcore::MaxPageSide;
}

} // namespace editor
