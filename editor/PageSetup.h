#pragma once
// Measure units, the conversions between dialog text and twips, and the page record shared by
// the Page Setup dialog and the native file header.
#include <QString>
#include <array>
#include <cstdint>

class TextControl;

namespace editor {

// 1 inches, 2 centimetres. Every document window load sets it; the last one decides for every
// dialog. Starts at 0 (no window loaded yet), which the conversions report as an internal error.
extern std::int16_t MeasureUnit;

// Field order is the order of bytes 4 to 29 of a native file: height comes before width.
struct PageSetupRecord {
    std::int32_t MarginLeft = 0;
    std::int32_t MarginTop = 0;
    std::int32_t MarginRight = 0;
    std::int32_t MarginBottom = 0;
    std::int32_t PageHeight = 0;
    std::int32_t PageWidth = 0;
    std::int16_t PaperSizeIndex = 0;
    bool operator==(const PageSetupRecord &) const = default;
};

// The one record the dialog works on; the native file reader fills it too.
PageSetupRecord &pageSetupRecord();
// Copies the control's page size and margins into record; the paper index stays as it is.
void copyPageOf(const TextControl &control, PageSetupRecord &record);

struct PaperSize {
    const char *name;
    std::int32_t width;  // twips; 0 for "User Defined"
    std::int32_t height;
};
// List order of the dialog's paper box; the last item is "User Defined".
enum Paper : int { PaperA4, PaperA5, PaperB5, PaperLetter, PaperLegal, UserDefinedPaper };
const std::array<PaperSize, 6> &paperSizes();
inline const PaperSize &paperSize(Paper paper) { return paperSizes()[paper]; }

// The page every new document starts on, in the program and in tessaro-cli alike: A4 with
// centimetres where the system measures in metric units, else Letter with inches. Sets
// MeasureUnit with it.
void applyDefaultPage(TextControl &control);

// Lenient number reading: blanks ignored anywhere, the first comma taken as the decimal point,
// reading stops at the first character that cannot continue the number; no number gives 0.
double DlgString2Double(QString text);
// Dialog text to twips in the current MeasureUnit, halves rounded to even. Values beyond the
// 32-bit range saturate, which every validation below rejects.
std::int32_t DlgString2Twips(const QString &text);
// Twips to dialog text: two decimals, the user's decimal separator.
QString Twips2DlgString(float twips);

// Index in paperSizes() of the first paper within 4 twips of both sizes, else UserDefinedPaper.
int recognisePaper(std::int32_t width, std::int32_t height);

// The page rules of the dialog's OK button, on twips.
bool pageValuesValid(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     std::int32_t width, std::int32_t height);

} // namespace editor
