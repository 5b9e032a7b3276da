// pers.vts and conc.vts as built into the program folder: the cells that the compiled plan and
// the title page read, what they hold in a new plan and how typed entries read back.
#include "ShippedFiles.h"
#include "TemplateBook.h"
#include "platform/workbook/view/WorkbookControl.h"

#include <gtest/gtest.h>

using templates::TemplateBook;

TEST(PromoterTemplate, ThreeSheetsLaidOutForTheCellsTheCompileReads)
{
    TemplateBook t("pers.vts");
    ASSERT_EQ(t.book().sheetCount(), 3);
    // identity beside its labels; the values (column 2) start empty
    for (int row = 2; row <= 9; ++row) {
        EXPECT_FALSE(t.text(1, row, 1).isEmpty()) << row;
        EXPECT_EQ(t.plain(1, "B" + QString::number(row)), "") << row;
    }
    // heads of the education and work-experience tables, six empty rows under each
    for (int c = 1; c <= 3; ++c) {
        EXPECT_FALSE(t.text(1, 13, c).isEmpty()) << c;
        EXPECT_FALSE(t.text(1, 21, c).isEmpty()) << c;
        for (int row = 14; row <= 19; ++row)
            EXPECT_EQ(t.text(1, row, c), "");
        for (int row = 22; row <= 27; ++row)
            EXPECT_EQ(t.text(1, row, c), "");
    }
    for (int row = 29; row <= 34; ++row)
        EXPECT_EQ(t.text(1, row, 1), "") << row; // accomplishments, one a line
    // personal balance sheet: items with empty amounts, totals in column 3 at zero
    for (int row = 2; row <= 11; ++row) {
        EXPECT_FALSE(t.text(2, row, 1).isEmpty()) << row;
        EXPECT_EQ(t.text(2, row, 2), "") << row;
    }
    for (int row = 16; row <= 21; ++row)
        EXPECT_FALSE(t.text(2, row, 1).isEmpty()) << row;
    EXPECT_EQ(t.text(2, "C12"), "0.00 $");
    EXPECT_EQ(t.text(2, "C22"), "0.00 $");
    // obligations and credit record
    EXPECT_FALSE(t.text(3, "A2").isEmpty());
    EXPECT_FALSE(t.text(3, "A3").isEmpty());
    EXPECT_EQ(t.text(3, "C4"), "0.00 $");
    for (int c = 1; c <= 4; ++c) {
        EXPECT_FALSE(t.text(3, 6, c).isEmpty()) << c;
        for (int row = 7; row <= 11; ++row)
            EXPECT_EQ(t.text(3, row, c), "");
    }
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(t.sheet(s).printSetup().header, "&A");
        EXPECT_EQ(t.sheet(s).printSetup().footer, "Page &P");
    }
}

TEST(PromoterTemplate, TypedEntriesReadBackAsTheCompilePresentsThem)
{
    TemplateBook t("pers.vts");
    // identity cells keep what was typed: leading zeros, a date as typed
    t.type(1, "B2", "Marie Tremblay");
    t.type(1, "B4", "01234");
    t.type(1, "B5", "1970-03-05");
    t.type(1, "B7", "0612345678");
    t.type(1, "B9", "marie@example.com");
    EXPECT_EQ(t.plain(1, "B2"), "Marie Tremblay");
    EXPECT_EQ(t.plain(1, "B4"), "01234");
    EXPECT_EQ(t.plain(1, "B5"), "1970-03-05");
    EXPECT_EQ(t.plain(1, "B7"), "0612345678");
    EXPECT_EQ(t.plain(1, "B9"), "marie@example.com");
    t.type(1, "A14", "1992");
    EXPECT_EQ(t.plain(1, "A14"), "1992");
    // amounts and totals
    t.type(2, "B2", "12500");
    t.type(2, "B5", "180000.5");
    t.type(2, "B16", "95000");
    t.type(2, "B18", "1200");
    EXPECT_EQ(t.text(2, "B2"), "12,500.00 $");
    EXPECT_EQ(t.text(2, "C12"), "192,500.50 $");
    EXPECT_EQ(t.text(2, "C22"), "96,200.00 $");
    t.type(3, "B2", "300");
    t.type(3, "B3", "450.25");
    EXPECT_EQ(t.text(3, "C4"), "750.25 $");
    t.type(3, "C7", "5000");
    EXPECT_EQ(t.text(3, "C7"), "5,000.00 $");
}

TEST(MarketTemplate, ThreeSheetsLaidOutForTheCellsTheCompileReads)
{
    TemplateBook t("conc.vts");
    ASSERT_EQ(t.book().sheetCount(), 3);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_FALSE(t.text(1, 3, c).isEmpty()) << c;  // comparative table heads
        EXPECT_FALSE(t.text(3, 4, c).isEmpty()) << c;  // competitive analysis heads
        for (int row = 4; row <= 20 && c > 1; ++row)
            EXPECT_EQ(t.text(1, row, c), "") << row;
        for (int row = 5; row <= 16; ++row)
            EXPECT_EQ(t.text(3, row, c), "") << row;
    }
    // the portrait's answers go beside the ten questions, in the compile's order
    const QStringList portrait{
        "Nature de la clientèle", "Description de la clientèle", "Principaux critères d'achat",
        "Sensibilité au prix", "Façon d'acheter", "Façon de payer", "Où les clients se trouvent",
        "Fournisseurs actuels", "Degré de dépendance", "Nature des liens avec les fournisseurs actuels"};
    for (int row = 1; row <= 10; ++row) {
        EXPECT_EQ(t.text(2, row, 1), portrait[row - 1]);
        EXPECT_EQ(t.text(2, row, 2), "");
    }
    for (int row = 18; row <= 20; ++row)
        EXPECT_EQ(t.text(3, row, 1), "") << row;
    EXPECT_FALSE(t.text(3, "A17").isEmpty()); // the advantages' heading, not read
    t.type(2, "B4", "0.5");
    EXPECT_EQ(t.plain(2, "B4"), "0.5"); // answers stay as typed
    t.type(3, "A18", "Livraison en 24 h");
    EXPECT_EQ(t.plain(3, "A18"), "Livraison en 24 h");
}

// The three templates as the program reads them: through the spreadsheet control, sheets
// selected by number.
TEST(TemplatesThroughTheControl, TheReadersSeeTheCellsTheProgramAsksFor)
{
    auto dir = testsupport::makeProgramFolder();
    wb::WorkbookControl spread;
    ASSERT_TRUE(spread.workbookRead(dir->filePath("pers.vts"), 5)) << qPrintable(spread.lastError());
    spread.setActiveSheet(1);
    spread.typeInto(2, 2, "Jean Roy");
    spread.typeInto(7, 2, "0141234567");
    const QString promoter = dir->filePath("plan1_1.vts");
    ASSERT_TRUE(spread.workbookWrite(promoter, 5));
    wb::WorkbookControl reader;
    ASSERT_TRUE(reader.workbookRead(promoter, 5));
    reader.setActiveSheet(1);
    EXPECT_EQ(reader.cellText(2, 2), "Jean Roy");   // title page field 3
    EXPECT_EQ(reader.cellText(7, 2), "0141234567"); // title page field 4
    reader.setActiveSheet(2);
    EXPECT_EQ(reader.cellFormattedText(12, 3), "0.00 $");

    ASSERT_TRUE(reader.workbookRead(dir->filePath("finance.vts"), 5));
    reader.setActiveSheet(10);
    EXPECT_EQ(reader.cellFormattedText(7, 3), "1.00 $");
    EXPECT_EQ(reader.cellFormattedText(19, 3), "");
    reader.setActiveSheet(1);
    EXPECT_EQ(reader.cellFormattedText(29, 2), "#DIV/0!");
    EXPECT_EQ(reader.cellFormattedText(9, 1), "Coût des marchandises vendues");
    reader.setActiveSheet(4);
    EXPECT_EQ(reader.cellFormattedText(5, 3), "5%");
    EXPECT_EQ(reader.cellFormattedText(25, 1), "Total");

    ASSERT_TRUE(reader.workbookRead(dir->filePath("conc.vts"), 5));
    reader.setActiveSheet(2);
    EXPECT_EQ(reader.cellText(10, 2), "");
    reader.setActiveSheet(3);
    EXPECT_EQ(reader.cellFormattedText(4, 1), "Concurrent");
}
