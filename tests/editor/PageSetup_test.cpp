// Conversions between dialog text and twips, paper recognition, validation and the dialog.
#include "EditorFixture.h"

#include "editor/DocumentFiles.h"
#include "editor/PageSetup.h"
#include "editor/frmPageDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

using namespace editor;

namespace {

// Overrides the global MeasureUnit for one scope and puts the old value back in the destructor,
// which also runs when a failed ASSERT returns early. In these tests unit 1 is shown as "pouces"
// with 1440 twips to the unit, and unit 2 as "cm" with 567.
struct UnitScope {
    // The initialiser list runs before the body, so saved holds the old unit by the time
    // MeasureUnit is overwritten.
    explicit UnitScope(int unit) : saved(MeasureUnit) { MeasureUnit = std::int16_t(unit); }
    ~UnitScope() { MeasureUnit = saved; }
    std::int16_t saved;
};

} // namespace

// Comma and point both count as the decimal separator, and spaces between digits are skipped.
// Reading stops at the first character that cannot continue the number, so a second separator ends
// it: "2,5,5" gives 2.5. Text without a leading number gives 0 instead of an error.
TEST(DlgString2Double, ReadsLeniently)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"2,5", 2.5},  {"2.5", 2.5},     {"2,5,5", 2.5}, {"2.5 cm", 2.5}, {"", 0.0},
        {"abc", 0.0},  {" 1 2 . 5", 12.5}, {"-3,25", -3.25}, {"8.27pouces", 8.27}, {"1e2", 100.0},
        {".5", 0.5},   {"7.", 7.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(DlgString2Double(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The text is read as a number, multiplied by 1440 or 567 and rounded. "8.27" gives 11908.8 and so
// 11909; "29,70" in cm gives 16839.9 and so 16840. The ties show the rounding mode: 22.5 goes down
// to 22, while 67.5 goes up to 68 and 1417.5 to 1418.
TEST(DlgString2Twips, RoundsHalvesToEvenInEitherUnit)
{
    const struct {
        int unit;
        const char *text;
        std::int32_t twips;
    } cases[] = {
        {1, "1", 1440},        {1, "8.27", 11909},   {1, "11.69", 16834},  {1, "8.50", 12240},
        {1, "11,00", 15840},   {2, "21.00", 11907},  {2, "29,70", 16840},  {2, "1", 567},
        // 0.5 twip exactly: halves go to the even neighbour.
        {1, "0.015625", 22},   {1, "0.046875", 68},
        {2, "2.5", 1418},      {1, "", 0},
        {1, "99999999", 2147483647}, // saturates, which every check rejects
    };
    for (const auto &c : cases) {
        // Built anew for each row, so the unit is restored before the next row sets its own.
        UnitScope unit(c.unit);
        EXPECT_EQ(DlgString2Twips(QString::fromUtf8(c.text)), c.twips) << c.unit << " " << c.text;
    }
}

TEST(Twips2DlgString, TwoDecimalsWithTheUsersSeparator)
{
    const struct {
        int unit;
        float twips;
        const char *text;
    } cases[] = {
        {1, 1440, "1.00"}, {1, 11906, "8.27"}, {1, 16837, "11.69"}, {2, 567, "1.00"},
        {2, 11906, "21.00"}, {2, 16837, "29.69"}, {2, 16840, "29.70"}, {1, 0, "0.00"}, {1, 144000, "100.00"},
    };
    for (const auto &c : cases) {
        UnitScope unit(c.unit);
        EXPECT_EQ(Twips2DlgString(c.twips), QString::fromLatin1(c.text)) << c.twips;
    }
    // A default-constructed QLocale copies the current default, so it has to be taken before
    // setDefault() replaces it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    {
        UnitScope unit(1);
        EXPECT_EQ(Twips2DlgString(11906), QStringLiteral("8,27"));
        // The round trip is not exact: 11906 is shown as 8,27, and 8.27 * 1440 rounds to 11909.
        // Code that compares sizes read back from the boxes has to allow for these few twips.
        EXPECT_EQ(DlgString2Twips(Twips2DlgString(11906)), 11909);
    }
    // The default locale is shared by the whole process. Without this line later tests that expect
    // "8.50" would see a comma.
    QLocale::setDefault(saved);
}

// With unit 0 there is no factor to convert with, so each function returns a neutral value, 0 or a
// null string, and reports one message. The scripted dialogs collect the messages, and their count
// is asserted before they are indexed.
TEST(Conversions, AnUnsetUnitIsReportedAndDoesNotEndTheProgram)
{
    ui::ScopedScriptedDialogs dialogs;
    UnitScope unit(0);
    EXPECT_EQ(DlgString2Twips(QStringLiteral("1")), 0);
    EXPECT_EQ(Twips2DlgString(1440), QString());
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("Internal Error in DlgString2Twips()"));
    EXPECT_EQ(dialogs.asked()[1].text, QStringLiteral("Internal Error in Twips2DlgString()"));
}

// Width and height must each lie within 4 twips of the same paper: 16841 is still A4 (16837 + 4),
// 16842 is not. This tolerance lets 11909 x 16834, which A4 becomes after passing through
// two-decimal inch text, be recognised again. Orientation counts, so Letter turned sideways yields
// 5, the index of "User Defined".
TEST(PaperRecognition, WithinFourTwipsOfBothSizes)
{
    const struct {
        std::int32_t width, height;
        int paper;
    } cases[] = {
        {11906, 16837, 0}, {11909, 16834, 0}, {11906, 16841, 0}, {11906, 16842, 5},
        {11902, 16833, 0}, {11901, 16837, 5}, {8418, 11906, 1},  {9978, 14174, 2},
        {12240, 15840, 3}, {12240, 20160, 4}, {15840, 12240, 5}, {2147483647, 16837, 5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(recognisePaper(c.width, c.height), c.paper) << c.width << " x " << c.height;
}

// A margin must be above zero and no larger than the page dimension it lies along: left and right
// against the width, top and bottom against the height. The width may reach 16383 and the height
// 32767. The last row is the value that saturated text converts to, so absurdly large input ends
// up rejected here.
TEST(PageValues, EachRuleAtItsEdge)
{
    // left, top, right, bottom, width, height
    const struct {
        std::int32_t v[6];
        bool valid;
    } cases[] = {
        {{1440, 1440, 1440, 1440, 12240, 15840}, true},
        {{12240, 1440, 1440, 1440, 12240, 15840}, true},  // a margin equal to the width
        {{12240, 1440, 12240, 1440, 12240, 15840}, true}, // margins are not summed
        {{0, 1440, 1440, 1440, 12240, 15840}, false},
        {{1440, 1440, 0, 1440, 12240, 15840}, false},
        {{1440, 0, 1440, 1440, 12240, 15840}, false},
        {{1440, 1440, 1440, 15841, 12240, 15840}, false},
        {{1440, 1440, 1440, 1440, 16383, 15840}, true},
        {{1440, 1440, 1440, 1440, 16384, 15840}, false},
        {{1440, 1440, 1440, 1440, 12240, 32767}, true},
        {{1440, 1440, 1440, 1440, 12240, 32768}, false},
        {{1440, 1440, 1440, 1440, 0, 15840}, false},
        {{1440, 1440, 1440, 1440, 2147483647, 15840}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pageValuesValid(c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]), c.valid)
            << c.v[0] << " " << c.v[1] << " " << c.v[2] << " " << c.v[3] << " " << c.v[4] << " " << c.v[5];
}

// The dialog exchanges its values with callers through the one record behind pageSetupRecord(),
// which outlives a single test. Tests that build the dialog themselves therefore fill the record
// first. The scripted dialogs stay in place for the whole test and answer modal dialogs without a
// user.
class PageDialog : public ::testing::Test {
protected:
    // Assigning a fresh record first clears whatever an earlier test or row stored, including
    // PaperSizeIndex. Call this before constructing frmPageDlg, whose boxes are filled from the
    // record.
    void fillRecord(std::int32_t width, std::int32_t height)
    {
        PageSetupRecord &r = pageSetupRecord();
        r = PageSetupRecord{};
        r.MarginLeft = r.MarginTop = r.MarginRight = r.MarginBottom = 1440;
        r.PageWidth = width;
        r.PageHeight = height;
    }
    ui::ScopedScriptedDialogs dialogs;
};

// OK stores what the boxes say, not the twips the dialog was opened with, so confirming without an
// edit can shift a size. A width of 12000 is shown as 8.33 and stored as 11995 (8.33 * 1440 =
// 11995.2); 12240 is exactly 8.50 and stays as it is.
TEST_F(PageDialog, ConfirmingStoresWhatTheBoxesSay)
{
    // unit, paper width and height in the record, stored after OK, paper index chosen
    const struct {
        int unit;
        std::int32_t width, height;
        const char *shownWidth, *shownHeight;
        std::int32_t storedWidth, storedHeight;
        int paper;
    } cases[] = {
        {1, 11906, 16837, "8.27", "11.69", 11909, 16834, 0},
        // A4's 16837 twips are 29.695 cm, which two decimals show as 29.69.
        {2, 11906, 16837, "21.00", "29.69", 11907, 16834, 0},
        {1, 12240, 15840, "8.50", "11.00", 12240, 15840, 3},
        {1, 12000, 15000, "8.33", "10.42", 11995, 15005, 5},
    };
    for (const auto &c : cases) {
        UnitScope unit(c.unit);
        fillRecord(c.width, c.height);
        // Constructed after both the unit and the record are set, because its texts depend on the
        // two.
        frmPageDlg dialog;
        EXPECT_EQ(dialog.txtPaperWidth()->text(), QString::fromLatin1(c.shownWidth));
        EXPECT_EQ(dialog.txtPaperHeight()->text(), QString::fromLatin1(c.shownHeight));
        EXPECT_EQ(dialog.cboPaperSize()->currentIndex(), c.paper);
        EXPECT_TRUE(dialog.btnOK()->isEnabled());
        dialog.btnOk_Click();
        const PageSetupRecord &r = pageSetupRecord();
        EXPECT_EQ(r.PageWidth, c.storedWidth) << c.unit << " " << c.width;
        EXPECT_EQ(r.PageHeight, c.storedHeight) << c.unit << " " << c.height;
        EXPECT_EQ(r.PaperSizeIndex, c.paper);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(PageDialog, UnitLabelsPaperListAndRecognitionOnLeavingABox)
{
    UnitScope unit(1);
    fillRecord(11906, 16837);
    frmPageDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Page Setup"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dialog.lblMeasurement(i)->text(), QStringLiteral("pouces"));
    QStringList items;
    for (int i = 0; i < dialog.cboPaperSize()->count(); ++i)
        items << dialog.cboPaperSize()->itemText(i);
    EXPECT_EQ(items, QStringList({"A4", "A5", "B5", "Letter", "Legal", "User Defined"}));

    dialog.txtPaperWidth()->setText(QStringLiteral("8.5"));
    dialog.txtPaperHeight()->setText(QStringLiteral("11"));
    // One handler call deals with both paper boxes: it recognises 12240 x 15840 as Letter and
    // rewrites width and height with two decimals, although only the height box is said to have
    // lost focus.
    dialog.txtPaperHeight_LostFocus();
    EXPECT_EQ(dialog.cboPaperSize()->currentText(), QStringLiteral("Letter"));
    EXPECT_EQ(dialog.txtPaperWidth()->text(), QStringLiteral("8.50"));
    EXPECT_EQ(dialog.txtPaperHeight()->text(), QStringLiteral("11.00"));

    // "User Defined" leaves the boxes alone; choosing A5 writes its size.
    dialog.txtPaperWidth()->setText(QStringLiteral("7"));
    // 7 * 1440 = 10080 twips matches no listed width, so the list moves to "User Defined" and the
    // typed "7" is not reformatted to "7.00".
    dialog.txtPaperWidth_LostFocus();
    EXPECT_EQ(dialog.cboPaperSize()->currentText(), QStringLiteral("User Defined"));
    EXPECT_EQ(dialog.txtPaperWidth()->text(), QStringLiteral("7"));
    dialog.cboPaperSize()->setCurrentIndex(1);
    // The handler is called directly after the index is set. It writes A5's 8418 x 11906 twips as
    // 5.85 x 8.27.
    dialog.cboPaperSize_click();
    EXPECT_EQ(dialog.txtPaperWidth()->text(), QStringLiteral("5.85"));
    EXPECT_EQ(dialog.txtPaperHeight()->text(), QStringLiteral("8.27"));
}

// OK is enabled or disabled as soon as a text changes, without waiting for a box to lose focus. An
// empty margin reads as 0 twips, which the page rules reject, and a valid text enables the button
// again.
TEST_F(PageDialog, InvalidValuesDisableOk)
{
    UnitScope unit(2);
    fillRecord(11906, 16837);
    frmPageDlg dialog;
    EXPECT_EQ(dialog.lblMeasurement(0)->text(), QStringLiteral("cm"));
    dialog.txtLeftMargin()->setText(QString());
    EXPECT_FALSE(dialog.btnOK()->isEnabled());
    dialog.txtLeftMargin()->setText(QStringLiteral("2,5"));
    EXPECT_TRUE(dialog.btnOK()->isEnabled());
    dialog.txtPaperWidth()->setText(QStringLiteral("30")); // 17010 twips: wider than 16383
    EXPECT_FALSE(dialog.btnOK()->isEnabled());
    // This has to be a copy. A reference would name the same record that btnOk_Click() could
    // change, and the comparison below would always succeed.
    const PageSetupRecord before = pageSetupRecord();
    dialog.btnOk_Click(); // Enter on a disabled OK stores nothing
    EXPECT_EQ(pageSetupRecord(), before);
    dialog.txtPaperWidth()->setText(QStringLiteral("28,89")); // 16381 twips
    EXPECT_TRUE(dialog.btnOK()->isEnabled());
}

TEST_F(PageDialog, PageSetupAppliesOkAndCancelLeavesThePage)
{
    TextControl control;
    control.setPageWidth(12240);
    control.setPageHeight(15840);
    control.setPageMarginL(1440);
    control.setPageMarginT(1440);
    control.setPageMarginR(1440);
    control.setPageMarginB(1440);
    UnitScope unit(1);

    int changes = 0;
    QObject::connect(&control, &TextControl::Change, [&] { ++changes; });
    // The queued function runs in place of the user when PageSetup() opens its dialog, so it must
    // be pushed before that call. The cast relies on that dialog being a frmPageDlg.
    dialogs.pushModal([](QDialog &d) {
        auto &page = static_cast<frmPageDlg &>(d);
        page.txtLeftMargin()->setText(QStringLiteral("2"));
        page.cboPaperSize()->setCurrentIndex(0);
        page.cboPaperSize_click();
        page.txtLeftMargin()->setText(QStringLiteral("0,5"));
        page.btnCancel_Click();
        return int(QDialog::Rejected);
    });
    PageSetup(control);
    EXPECT_EQ(control.PageWidth(), 12240);
    EXPECT_EQ(control.PageHeight(), 15840);
    EXPECT_EQ(control.PageMarginL(), 1440);
    // Cancelling must not even reapply the same values, which a Change signal would reveal. The
    // count is checked before the second run, where OK does alter the page.
    EXPECT_EQ(changes, 0);

    dialogs.pushModal([](QDialog &d) {
        auto &page = static_cast<frmPageDlg &>(d);
        page.txtLeftMargin()->setText(QStringLiteral("0,5"));
        page.txtBottomMargin()->setText(QStringLiteral("2"));
        page.btnOk_Click();
        return int(QDialog::Accepted);
    });
    PageSetup(control);
    // 0,5 * 1440 = 720 and 2 * 1440 = 2880. The top margin and the width were not edited and come
    // back unchanged, since 1.00 and 8.50 convert without loss.
    EXPECT_EQ(control.PageMarginL(), 720);
    EXPECT_EQ(control.PageMarginB(), 2880);
    EXPECT_EQ(control.PageMarginT(), 1440);
    EXPECT_EQ(control.PageWidth(), 12240);
    EXPECT_EQ(dialogs.asked().back().windowTitle, QStringLiteral("Page Setup"));
}

// What Page Setup confirms is the document's page exactly, and the native file and RTF keep
// it: the paper is applied before the margins, the control takes the dialog's whole range, and
// margins that leave no text area are kept (the layout uses its narrowest area).
TEST_F(PageDialog, ConfirmedPagesReachTheDocumentAndSurviveNativeAndRtf)
{
    UnitScope unit(1);
    // The sizes sit on the edges of the allowed range: 22.7549 * 1440 rounds to 32767, 11.377 *
    // 1440 to 16383 and 0.01 * 1440 to 14. In the Letter row the margins 9000 and 12960 exceed
    // A5's 8418 x 11906, so they fit only once the new paper is in effect.
    const struct {
        const char *what;
        std::int32_t startWidth, startHeight;
        int paper; // -1: the paper list is left alone
        // A null pointer leaves that box with the text the dialog gave it.
        const char *width, *height, *left, *top, *right, *bottom;
        std::int32_t want[6]; // left, top, right, bottom, width, height
    } cases[] = {
        {"side margins fill the page", 11906, 16837, 0, nullptr, nullptr, "5", nullptr, "5", nullptr,
         {7200, 1440, 7200, 1440, 11909, 16834}},
        {"the tallest page", 12240, 15840, -1, nullptr, "22.7549", nullptr, nullptr, nullptr, nullptr,
         {1440, 1440, 1440, 1440, 12240, 32767}},
        {"A5 to Letter with wide margins", 8418, 11906, 3, nullptr, nullptr, "6.25", "9", nullptr, nullptr,
         {9000, 12960, 1440, 1440, 12240, 15840}},
        {"the widest page", 12240, 15840, -1, "11.377", nullptr, nullptr, nullptr, nullptr, nullptr,
         {1440, 1440, 1440, 1440, 16383, 15840}},
        {"a tiny page", 12240, 15840, -1, "0.01", "0.01", "0.01", "0.01", "0.01", "0.01",
         {14, 14, 14, 14, 14, 14}},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        TextControl control;
        control.setPageWidth(c.startWidth);
        control.setPageHeight(c.startHeight);
        for (auto set : {&TextControl::setPageMarginL, &TextControl::setPageMarginT, &TextControl::setPageMarginR,
                         &TextControl::setPageMarginB})
            (control.*set)(1440);
        control.setSelText(QStringLiteral("page text"));
        // Capturing c by reference works because PageSetup() runs the function within the same
        // loop pass.
        dialogs.pushModal([&c](QDialog &d) {
            auto &page = static_cast<frmPageDlg &>(d);
            // The paper is chosen before the texts are typed, because its click handler overwrites
            // the width and height boxes.
            if (c.paper >= 0) {
                page.cboPaperSize()->setCurrentIndex(c.paper);
                page.cboPaperSize_click();
            }
            const std::pair<QLineEdit *, const char *> boxes[] = {
                {page.txtPaperWidth(), c.width},   {page.txtPaperHeight(), c.height}, {page.txtLeftMargin(), c.left},
                {page.txtTopMargin(), c.top},      {page.txtRightMargin(), c.right},  {page.txtBottomMargin(), c.bottom}};
            for (const auto &[box, text] : boxes)
                if (text)
                    box->setText(QString::fromLatin1(text));
            EXPECT_TRUE(page.btnOK()->isEnabled()) << c.what;
            page.btnOk_Click();
            return int(QDialog::Accepted);
        });
        PageSetup(control);
        // Lists the values in the same order as want, so the two vectors can be compared whole.
        auto pageOf = [](const TextControl &t) {
            return std::vector<std::int32_t>{t.PageMarginL(), t.PageMarginT(), t.PageMarginR(), t.PageMarginB(),
                                             t.PageWidth(), t.PageHeight()};
        };
        const std::vector<std::int32_t> want(std::begin(c.want), std::end(c.want));
        EXPECT_EQ(pageOf(control), want) << c.what;
        for (const char *suffix : {".txm", ".rtf"}) {
            const QString file = dir.filePath(QStringLiteral("page") + QLatin1String(suffix));
            // The file names repeat in each case. Stopping here when a write fails keeps the load
            // below from reading the file of an earlier case.
            ASSERT_TRUE(writeDocumentFile(control, file).ok) << c.what << suffix;
            // A fresh control has none of the case's settings, so matching values must have come
            // from the file.
            TextControl back;
            const DocumentFileResult loaded = loadDocumentFile(back, file);
            ASSERT_TRUE(loaded.ok) << c.what << suffix << ": " << loaded.message.toStdString();
            EXPECT_EQ(pageOf(back), want) << c.what << suffix;
            EXPECT_TRUE(back.document()->toPlainText().contains(QStringLiteral("page text"))) << c.what << suffix;
        }
    }
}
