// Conversions between dialog text and twips, paper recognition, validation and the dialog.
#include "EditorFixture.h"

#include "editor/PageSetup.h"
#include "editor/frmPageDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using namespace editor;

namespace {

struct UnitScope {
    explicit UnitScope(int unit) : saved(MeasureUnit) { MeasureUnit = std::int16_t(unit); }
    ~UnitScope() { MeasureUnit = saved; }
    std::int16_t saved;
};

} // namespace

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
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    {
        UnitScope unit(1);
        EXPECT_EQ(Twips2DlgString(11906), QStringLiteral("8,27"));
        EXPECT_EQ(DlgString2Twips(Twips2DlgString(11906)), 11909);
    }
    QLocale::setDefault(saved);
}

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

class PageDialog : public ::testing::Test {
protected:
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
    dialog.txtPaperHeight_LostFocus();
    EXPECT_EQ(dialog.cboPaperSize()->currentText(), QStringLiteral("Letter"));
    EXPECT_EQ(dialog.txtPaperWidth()->text(), QStringLiteral("8.50"));
    EXPECT_EQ(dialog.txtPaperHeight()->text(), QStringLiteral("11.00"));

    // "User Defined" leaves the boxes alone; choosing A5 writes its size.
    dialog.txtPaperWidth()->setText(QStringLiteral("7"));
    dialog.txtPaperWidth_LostFocus();
    EXPECT_EQ(dialog.cboPaperSize()->currentText(), QStringLiteral("User Defined"));
    EXPECT_EQ(dialog.txtPaperWidth()->text(), QStringLiteral("7"));
    dialog.cboPaperSize()->setCurrentIndex(1);
    dialog.cboPaperSize_click();
    EXPECT_EQ(dialog.txtPaperWidth()->text(), QStringLiteral("5.85"));
    EXPECT_EQ(dialog.txtPaperHeight()->text(), QStringLiteral("8.27"));
}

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
    EXPECT_EQ(changes, 0);

    dialogs.pushModal([](QDialog &d) {
        auto &page = static_cast<frmPageDlg &>(d);
        page.txtLeftMargin()->setText(QStringLiteral("0,5"));
        page.txtBottomMargin()->setText(QStringLiteral("2"));
        page.btnOk_Click();
        return int(QDialog::Accepted);
    });
    PageSetup(control);
    EXPECT_EQ(control.PageMarginL(), 720);
    EXPECT_EQ(control.PageMarginB(), 2880);
    EXPECT_EQ(control.PageMarginT(), 1440);
    EXPECT_EQ(control.PageWidth(), 12240);
    EXPECT_EQ(dialogs.asked().back().windowTitle, QStringLiteral("Page Setup"));
}
