// The spreadsheet control as the plan windows and the hidden reader use it.
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"
#include "platform/workbook/view/FrozenTableView.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "platform/workbook/view/WorkbookPrinter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>

using namespace wb;

namespace {

// Uses the control as a host window would: it reads a workbook, picks a sheet, asks for texts,
// sets up the grid and prints. Several tests begin with writePlanWorkbook(), which saves ten
// sheets of which the ninth holds the statement and the tenth a percentage and a text cell. A read
// goes back to sheet 1 and forgets the grid settings, so the sheet is chosen again after each one.
// The control counts sheets, rows and columns from 1, while the workbook's sheet() and the grid's
// model count from 0. Printed pages are checked by turning a PDF back into text.
const QString Amount = QStringLiteral("#,##0.00\" $\"_);\\(#,##0.00\" $\"\\)");

// A small plan-like workbook: ten sheets "Sheet9" ... "Sheet1" as the financial one orders them.
QString writePlanWorkbook(const QTemporaryDir &dir, const QString &name = QStringLiteral("plan3.vts"))
{
    Workbook book;
    // The order makes names and positions differ: the ninth sheet is called Sheet2 and the tenth
    // Sheet1. A mix-up between a sheet's number and its name therefore shows in the results.
    for (int n : {9, 10, 8, 7, 6, 5, 4, 3, 2, 1})
        book.addSheet(QStringLiteral("Sheet%1").arg(n));
    Sheet &budget = *book.sheet(8); // sheet 9, "Sheet2"
    budget.setValue(1, 1, Value::text(QStringLiteral("Encaissements")));
    budget.setValue(1, 2, Value::text(QStringLiteral("Mois 1")));
    CellStyle amount;
    amount.numberFormat = Amount;
    amount.fontSize = 8;
    // The style runs from B2 to AA64, far past the filled cells, so there are styled cells without
    // a value to read.
    budget.setStyle(CellRange{2, 2, 64, 27}, amount);
    budget.setValue(4, 2, Value::number(1250));
    budget.setValue(5, 2, Value::number(-1250));
    // 1250 + (-1250 x 2) = -1250, so this cell shows the bracketed form of the amount.
    budget.setFormula(6, 2, QStringLiteral("=B4+B5*2"));
    // The division by zero puts an error value into the file, which must read back as #DIV/0!.
    budget.setFormula(7, 2, QStringLiteral("=B4/0"));
    budget.printSetup().header = QStringLiteral("&A");
    budget.printSetup().footer = QStringLiteral("Page &P");
    budget.printSetup().gridLines = true;
    Sheet &hyp = *book.sheet(9); // sheet 10
    hyp.setValue(3, 2, Value::text(QStringLiteral("comptant?")));
    CellStyle pct;
    pct.numberFormat = QStringLiteral("0.00%");
    hyp.setStyle(19, 3, pct);
    // A percentage is stored as its fraction; the format shows 0.0725 as 7.25%.
    hyp.setValue(19, 3, Value::number(0.0725));
    CellStyle text;
    text.numberFormat = QStringLiteral("@");
    // The text format sits on an empty cell, ready for a test that types digits into it.
    hyp.setStyle(24, 3, text);
    book.recalculateAll();
    const QString path = dir.filePath(name);
    QString error;
    // A fatal assertion is not possible in a function that returns a value, so a failed write is
    // recorded here and the path is returned all the same.
    EXPECT_TRUE(writeVtsFile(book, path, &error)) << error.toStdString();
    return path;
}

} // namespace

TEST(WorkbookControl, HiddenReaderGivesTheTextsOfCells)
{
    QTemporaryDir dir;
    const QString path = writePlanWorkbook(dir);
    WorkbookControl spread; // never shown
    ASSERT_TRUE(spread.workbookRead(path, 5)) << spread.lastError().toStdString();
    EXPECT_EQ(spread.activeSheet(), 1);
    spread.setActiveSheet(9);
    EXPECT_EQ(spread.activeSheet(), 9);
    // cellFormattedText() applies the number format, while cellText() gives the bare value: the
    // same cell reads 1,250.00 $ here and 1250 below.
    EXPECT_EQ(spread.cellFormattedText(4, 2), QStringLiteral("1,250.00 $"));
    EXPECT_EQ(spread.cellFormattedText(5, 2), QStringLiteral("(1,250.00 $)"));
    EXPECT_EQ(spread.cellFormattedText(6, 2), QStringLiteral("(1,250.00 $)"));
    EXPECT_EQ(spread.cellFormattedText(7, 2), QStringLiteral("#DIV/0!"));
    // An error reads the same in both forms, as the number format does not apply to it.
    EXPECT_EQ(spread.cellText(7, 2), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(spread.cellText(4, 2), QStringLiteral("1250"));
    EXPECT_EQ(spread.cellText(1, 2), QStringLiteral("Mois 1"));
    EXPECT_EQ(spread.cellFormattedText(1, 1), QStringLiteral("Encaissements"));
    // Empty cells, styled or not, and addresses off the sheet read as the empty text.
    EXPECT_EQ(spread.cellText(30, 3), QString());
    EXPECT_EQ(spread.cellFormattedText(30, 3), QString());
    EXPECT_EQ(spread.cellFormattedText(200, 200), QString());
    EXPECT_EQ(spread.cellText(0, 1), QString());
    EXPECT_EQ(spread.cellText(1, 20000), QString());
    spread.setActiveSheet(10);
    EXPECT_EQ(spread.cellFormattedText(19, 3), QStringLiteral("7.25%"));
    // The text format keeps typed digits as text.
    spread.typeInto(24, 3, QStringLiteral("01234"));
    EXPECT_EQ(spread.cellText(24, 3), QStringLiteral("01234"));
    EXPECT_EQ(spread.cellFormattedText(24, 3), QStringLiteral("01234"));
    // The cell below has no text format, so the same digits become a number and lose the leading
    // zero.
    spread.typeInto(25, 3, QStringLiteral("01234"));
    EXPECT_EQ(spread.cellText(25, 3), QStringLiteral("1234"));
    // Sheet numbers out of range leave the active sheet as it was.
    spread.setActiveSheet(11);
    spread.setActiveSheet(0);
    EXPECT_EQ(spread.activeSheet(), 10);
}

TEST(WorkbookControl, AFailedReadKeepsTheWorkbookAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = writePlanWorkbook(dir);
    WorkbookControl spread;
    ASSERT_TRUE(spread.workbookRead(path, 5));
    spread.setActiveSheet(9);
    // This unsaved entry is the marker: if a failed read replaced the workbook or reloaded the old
    // file, the 77 would be gone.
    spread.typeInto(4, 3, QStringLiteral("77"));

    QFile junk(dir.filePath(QStringLiteral("junk.vts")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The bytes start with the signature of a zip entry, so a check of the first bytes alone would
    // let them through; the refusal has to come from reading the package itself.
    junk.write("PK\x03\x04 not really a package");
    junk.close();
    for (const QString &bad : {dir.filePath(QStringLiteral("missing3.vts")), junk.fileName()}) {
        EXPECT_FALSE(spread.workbookRead(bad, 5));
        EXPECT_TRUE(spread.lastError().contains(bad)) << spread.lastError().toStdString();
        // Besides the cells, the active sheet must survive, or the next question for a cell would
        // go to another sheet.
        EXPECT_EQ(spread.activeSheet(), 9);
        EXPECT_EQ(spread.cellText(4, 3), QStringLiteral("77"));
        EXPECT_EQ(spread.workbook().sheetCount(), 10);
    }
    // The path is a good workbook that was read with type 5 above, so the type number alone is the
    // reason for the refusal.
    EXPECT_FALSE(spread.workbookRead(path, 4)); // not the .vts type
    EXPECT_FALSE(spread.workbookWrite(dir.filePath(QStringLiteral("no/such/folder/x.vts")), 5));
    EXPECT_FALSE(spread.lastError().isEmpty());
}

TEST(WorkbookControl, ReadReplacesEditsAndWriteKeepsThem)
{
    QTemporaryDir dir;
    const QString path = writePlanWorkbook(dir);
    WorkbookControl spread;
    ASSERT_TRUE(spread.workbookRead(path, 5));
    spread.setActiveSheet(9);
    spread.typeInto(4, 2, QStringLiteral("2000"));
    // 2000 + (-1250 x 2) = -500, shown in brackets by the amount format.
    EXPECT_EQ(spread.cellFormattedText(6, 2), QStringLiteral("(500.00 $)")); // dependents follow
    ASSERT_TRUE(spread.workbookRead(path, 5));                                 // edits since are gone
    // The read went back to sheet 1, so without this the next line would ask the wrong sheet.
    spread.setActiveSheet(9);
    EXPECT_EQ(spread.cellText(4, 2), QStringLiteral("1250"));

    spread.typeInto(4, 2, QStringLiteral("2000"));
    spread.typeInto(6, 2, QStringLiteral("5")); // typing over a formula replaces it
    ASSERT_TRUE(spread.workbookWrite(path, 5));
    // A second control sees only what reached the disk, so what is still held in the first one's
    // memory cannot make the checks pass.
    WorkbookControl other;
    ASSERT_TRUE(other.workbookRead(path, 5));
    other.setActiveSheet(9);
    EXPECT_EQ(other.cellText(4, 2), QStringLiteral("2000"));
    EXPECT_EQ(other.cellText(6, 2), QStringLiteral("5"));
    // The formula must be gone from the file as well; if it were kept beside the 5, a
    // recalculation would bring the old result back.
    EXPECT_FALSE(other.workbook().sheet(8)->hasFormula(6, 2));
}

TEST(WorkbookControl, StatementSettingsShapeTheGrid)
{
    QTemporaryDir dir;
    const QString path = writePlanWorkbook(dir);
    WorkbookControl spread;
    spread.resize(600, 400);
    ASSERT_TRUE(spread.workbookRead(path, 5));
    // As the "Cash Flow" viewer sets them.
    spread.setActiveSheet(9);
    spread.activeCellSet(1, 1);
    spread.activeCellShow();
    // The block's size belongs to the active sheet, so setActiveSheet(9) has to come first. 27
    // columns and 64 rows are the same extent as the range a1:aa64, since AA is column 27.
    spread.setLastColumn(27);
    spread.setLastRow(64);
    spread.setRangeText(QStringLiteral("a1:aa64"));
    spread.setDisplaySettingC(false);
    spread.setDisplaySettingA(1);
    spread.setDisplaySettingB(1);
    spread.setDisplaySettingD(0);
    spread.setTitleText(QStringLiteral("Cash Flow"));

    QTableView *grid = spread.gridView();
    // The model shrinks to the block, so no cell outside it can be reached in the grid.
    EXPECT_EQ(grid->model()->rowCount(), 64);
    EXPECT_EQ(grid->model()->columnCount(), 27);
    EXPECT_EQ(grid->currentIndex().row(), 0);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    // The cast is not checked at run time; it relies on the control creating its grid as a
    // FrozenTableView.
    auto *frozen = static_cast<FrozenTableView *>(grid);
    EXPECT_TRUE(frozen->frozenRow());
    EXPECT_TRUE(frozen->frozenColumn());
    // The label is found by its object name, so renaming it in the control breaks this lookup.
    auto *title = spread.findChild<QLabel *>(QStringLiteral("titleStrip"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Cash Flow"));
    // The control is never shown here, so isVisible() would be false for every child; isHidden()
    // tells whether the strip itself was hidden.
    EXPECT_FALSE(title->isHidden());
    EXPECT_EQ(spread.rangeText(), QStringLiteral("a1:aa64"));
    EXPECT_EQ(spread.lastRow(), 64);

    // The user picks another sheet on the tabs: no block there, and the reader follows.
    spread.sheetTabs()->setCurrentIndex(5);
    // Tab index 5 is sheet number 6. Clicking a tab must move the active sheet that cellText() and
    // the other calls work on.
    EXPECT_EQ(spread.activeSheet(), 6);
    EXPECT_GE(grid->model()->rowCount(), 100);
    EXPECT_TRUE(title->isHidden());
    spread.setActiveSheet(9);
    // Coming back to sheet 9 restores its block and title without setting them again, so they are
    // kept for each sheet.
    EXPECT_EQ(grid->model()->rowCount(), 64);
    EXPECT_FALSE(title->isHidden());

    // A new read forgets the blocks.
    ASSERT_TRUE(spread.workbookRead(path, 5));
    spread.setActiveSheet(9);
    EXPECT_GE(grid->model()->rowCount(), 100);
    EXPECT_EQ(spread.titleText(), QString());
}

TEST(WorkbookControl, ColumnWidthsAndRowHeightsFollowTheSheet)
{
    QTemporaryDir dir;
    Workbook book;
    // The Sheet calls count from 1, so this is column 0 of the grid, and row 2 below is its row 1.
    book.addSheet(QStringLiteral("Wide"))->setColumnWidth(1, 42);
    book.sheet(0)->setRowHeight(2, 30);
    book.sheet(0)->setValue(1, 1, Value::text(QStringLiteral("x")));
    book.addSheet(QStringLiteral("Plain"))->setValue(1, 1, Value::number(1));
    const QString path = dir.filePath(QStringLiteral("w.vts"));
    QString error;
    ASSERT_TRUE(writeVtsFile(book, path, &error));
    WorkbookControl spread;
    ASSERT_TRUE(spread.workbookRead(path, 5));
    QTableView *grid = spread.gridView();
    const int wide = grid->columnWidth(0), tall = grid->rowHeight(1);
    // Column 1 has no width of its own and serves as the measure for the one that was set.
    EXPECT_GT(wide, 3 * grid->columnWidth(1));
    EXPECT_GT(tall, grid->rowHeight(0));
    spread.setActiveSheet(2);
    // The second sheet sets no sizes, so the wide column and tall row of the first must be reset
    // on the switch and not carried over.
    EXPECT_EQ(grid->columnWidth(0), grid->columnWidth(1));
    EXPECT_EQ(grid->rowHeight(1), grid->rowHeight(0));
    spread.setActiveSheet(1);
    // Switching back has to apply the first sheet's sizes again, to the pixel.
    EXPECT_EQ(grid->columnWidth(0), wide);
    EXPECT_EQ(grid->rowHeight(1), tall);
}

TEST(WorkbookControl, EnterMovesAsDisplaySettingDSays)
{
    WorkbookControl spread;
    auto enter = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(spread.gridView(), &press);
    };
    spread.activeCellSet(1, 1);
    enter();
    // Before the setting is touched, Enter moves down: from row 1 to row 2 in the same column.
    EXPECT_EQ(spread.activeRow(), 2);
    EXPECT_EQ(spread.activeColumn(), 1);
    spread.setDisplaySettingD(1);
    // With 1 it moves right instead, from column 1 to column 2 of row 2.
    enter();
    EXPECT_EQ(spread.activeRow(), 2);
    EXPECT_EQ(spread.activeColumn(), 2);
    spread.setDisplaySettingD(2);
    // The block's last column is where the next moves have to wrap: from row 2, column 2 they go
    // to column 3 and then to row 3, column 1.
    spread.setLastColumn(3);
    enter();
    EXPECT_EQ(spread.activeColumn(), 3);
    enter(); // past the block's last column: the first column of the next row
    EXPECT_EQ(spread.activeRow(), 3);
    EXPECT_EQ(spread.activeColumn(), 1);
}

TEST(WorkbookControl, TypingInTheGridEntersNumbersTextsAndFormulas)
{
    WorkbookControl spread;
    QAbstractItemModel *m = spread.gridView()->model();
    // Typed thousands separators are accepted and dropped; the cell holds the number 1250.5, so
    // the formula below it can double it to 2501.
    ASSERT_TRUE(m->setData(m->index(0, 0), QStringLiteral("1,250.50"), Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(1, 0), QStringLiteral("=A1*2"), Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(2, 0), QStringLiteral("Ventes"), Qt::EditRole));
    EXPECT_EQ(spread.cellText(1, 1), QStringLiteral("1250.5"));
    EXPECT_EQ(spread.cellText(2, 1), QStringLiteral("2501"));
    EXPECT_EQ(m->data(m->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("2501"));
    // The edit role gives the formula while the display role gives its result. If the editor got
    // the result, leaving the cell would replace the formula with a number.
    EXPECT_EQ(m->data(m->index(1, 0), Qt::EditRole).toString(), QStringLiteral("=A1*2"));
    EXPECT_EQ(spread.cellText(3, 1), QStringLiteral("Ventes"));
    ASSERT_TRUE(m->setData(m->index(0, 0), QStringLiteral("10"), Qt::EditRole));
    // Changing A1 to 10 recalculates its dependent at once, with no separate call.
    EXPECT_EQ(spread.cellText(2, 1), QStringLiteral("20"));
    // This setting makes the grid show formulas in place of their results.
    spread.setDisplaySettingC(true);
    EXPECT_EQ(m->data(m->index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("=A1*2"));
    spread.setDisplaySettingE(true); // read-only
    // Read-only is enforced twice: the model refuses the value, and its flags keep an editor from
    // opening.
    EXPECT_FALSE(m->setData(m->index(0, 0), QStringLiteral("11"), Qt::EditRole));
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(spread.cellText(1, 1), QStringLiteral("10"));
}

TEST(WorkbookControl, PrintsTheStatementWithHeaderFooterAndFormats)
{
    QTemporaryDir dir;
    const QString path = writePlanWorkbook(dir);
    WorkbookControl spread;
    ASSERT_TRUE(spread.workbookRead(path, 5));
    spread.setActiveSheet(9);
    // The range limits the printout to A1:C8 of the ninth sheet, although its styled area reaches
    // AA64.
    spread.setRangeText(QStringLiteral("a1:c8"));
    QPrinter pdf(QPrinter::HighResolution);
    // Output to a PDF needs no installed printer, and the text can be read back from the file.
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir.filePath(QStringLiteral("print.pdf"));
    pdf.setOutputFileName(out);
    spread.setPrinter(&pdf);
    // True prints only the active sheet; false, used further down, prints every sheet.
    ASSERT_TRUE(spread.workbookPrint(true)) << spread.lastError().toStdString();
    ASSERT_TRUE(QFile::exists(out));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // The successful print and the existing file are already checked at this point; only the look
    // at the page text is skipped without the tool.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    // The layout option keeps the words of a row on one line, and the dash sends the text to
    // standard output.
    p.start(pdftotext, {QStringLiteral("-layout"), out, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Sheet2"))) << text.toStdString();   // &A
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1"))) << text.toStdString();   // Page &P
    EXPECT_TRUE(text.contains(QStringLiteral("1,250.00 $"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("(1,250.00 $)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Encaissements"))) << text.toStdString();
    // The padding code of the amount format must not come out as literal characters.
    EXPECT_FALSE(text.contains(QStringLiteral("_)")));

    // Every sheet: one page per sheet that has cells (two here).
    const QString all = dir.filePath(QStringLiteral("all.pdf"));
    pdf.setOutputFileName(all);
    ASSERT_TRUE(spread.workbookPrint(false));
    p.start(pdftotext, {all, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so counting them counts pages. Only the ninth and
    // tenth sheets hold cells, which makes two.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).count(QChar('\f')), 2);
}

TEST(WorkbookControl, AFarCellPrintsItsOwnPageNotTheEmptySheetUpToIt)
{
    QTemporaryDir dir;
    WorkbookControl spread;
    spread.typeInto(1, 1, QStringLiteral("near"));
    // The last possible cell makes the used area as large as a sheet can be, with nothing between
    // it and A1. Printing by area would run through an enormous number of blank pages.
    spread.typeInto(MaxRows, MaxColumns, QStringLiteral("far"));
    EXPECT_EQ(spread.cellText(MaxRows, MaxColumns), QStringLiteral("far"));
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir.filePath(QStringLiteral("far.pdf"));
    pdf.setOutputFileName(out);
    spread.setPrinter(&pdf);
    ASSERT_TRUE(spread.workbookPrint(true)) << spread.lastError().toStdString();
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    QProcess p;
    p.start(pdftotext, {out, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // One page holds A1 and one holds the far cell; the blank pages between them are left out.
    EXPECT_EQ(text.count(QChar('\f')), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("far")));
}

TEST(WorkbookControl, PrintWithoutAPrinterFailsQuietly)
{
    // With a printer installed the call below could print on real paper, so the test runs only
    // where there is none.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    WorkbookControl spread;
    spread.typeInto(1, 1, QStringLiteral("x"));
    // No setPrinter() call comes before this, so the control has to find a printer by itself and
    // report that it cannot.
    EXPECT_FALSE(spread.workbookPrint(true));
    EXPECT_FALSE(spread.lastError().isEmpty());
}

TEST(WorkbookPrinter, HeaderAndFooterCodes)
{
    // Each case asks for one section: L, C or R. Text before any section code belongs to the
    // centre. Font name, size and colour codes vanish, so &KFF0000red leaves red; && gives a
    // single ampersand, and an ampersand at the very end stays. &F gives the file's name without
    // its folder. The call below passes 3 as the page and 7 as the page count.
    const struct { const char *codes; char section; const char *text; } cases[] = {
        {"&A", 'C', "Sheet2"},
        {"Page &P", 'C', "Page 3"},
        {"Page &P of &N", 'C', "Page 3 of 7"},
        {"&LLeft&CMid&RRight", 'L', "Left"},
        {"&LLeft&CMid&RRight", 'C', "Mid"},
        {"&LLeft&CMid&RRight", 'R', "Right"},
        {"&L&\"Arial,Bold\"&12Big && bold", 'L', "Big & bold"},
        {"&F", 'C', "plan3.vts"},
        {"&KFF0000red", 'C', "red"},
        {"trailing &", 'C', "trailing &"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expandHeaderCodes(QString::fromUtf8(c.codes), QStringLiteral("Sheet2"), 3, 7,
                                    QStringLiteral("/tmp/plan3.vts"), c.section).toStdString(),
                  c.text)
            << c.codes;
}

// A formula shown with its file's value: once what it reads changes, its cell carries a corner
// mark and a tooltip saying so.
TEST(WorkbookControl, StaleFileValuesAreMarkedInTheGrid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.vts"));
    {
        Workbook book;
        Sheet *s = book.addSheet(QStringLiteral("Sheet1"));
        s->setValue(1, 1, Value::number(10));
        StoredFormula stored;
        stored.text = QStringLiteral("_xlfn.XLOOKUP(A1,D1:D3,E1:E3)");
        // The file's own spelling, with its _xlfn. prefix, travels beside the formula as shown.
        // D1:E3 are left empty, so a 42 in B1 can only be the stored value and not a computed one.
        s->setStoredFormula(1, 2, QStringLiteral("=XLOOKUP(A1,D1:D3,E1:E3)"), &stored, Value::number(42));
        QString error;
        ASSERT_TRUE(writeVtsFile(book, path, &error)) << error.toStdString();
    }
    WorkbookControl control;
    control.resize(500, 300);
    ASSERT_TRUE(control.workbookRead(path, VtsFileType)) << control.lastError().toStdString();
    control.show();
    QTableView *view = control.gridView();
    QAbstractItemModel *model = view->model();
    const QModelIndex b1 = model->index(0, 1);
    EXPECT_EQ(model->data(b1, Qt::DisplayRole).toString(), QStringLiteral("42"));
    // Nothing that B1 reads has changed since the file was read, so there is nothing to explain
    // yet.
    EXPECT_FALSE(model->data(b1, Qt::ToolTipRole).isValid());

    // Pending events run first so that the picture shows the latest state. The sampled pixel lies
    // just inside the cell's top right corner; strong red with little blue tells the mark from a
    // white background, whose blue is at its highest.
    auto cornerIsMarked = [&] {
        QCoreApplication::processEvents();
        const QImage shot = view->viewport()->grab().toImage();
        const QRect r = view->visualRect(b1);
        const QColor c = shot.pixelColor(r.right() - 1, r.top() + 1);
        return c.red() > 150 && c.blue() < 100;
    };
    // Checked before the edit too, so that a pixel which always looks marked cannot pass the later
    // check.
    EXPECT_FALSE(cornerIsMarked());
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("11"), Qt::EditRole));
    // The new input in A1 does not alter the 42, which is why the tooltip and the mark are needed.
    EXPECT_EQ(model->data(b1, Qt::DisplayRole).toString(), QStringLiteral("42"));
    EXPECT_TRUE(model->data(b1, Qt::ToolTipRole).toString().startsWith(QStringLiteral("This value is the one the file held")));
    EXPECT_TRUE(cornerIsMarked());
    // Setting TESSARO_SHOTS to a folder saves a picture of the marked grid there; without it
    // nothing is written.
    if (!qEnvironmentVariableIsEmpty("TESSARO_SHOTS"))
        control.grab().save(qEnvironmentVariable("TESSARO_SHOTS") + QStringLiteral("/stale-mark.png"));
}
