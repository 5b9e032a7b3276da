// The grid's edits as a user makes them: typing, Delete, undo and redo, the clipboard, and the
// modified flag that the plan windows ask about before a figure could be lost.
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"
#include "platform/workbook/view/CellEdits.h"
#include "platform/workbook/view/WorkbookControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>

using namespace wb;

namespace {

// Drives a WorkbookControl the way a user would, with key presses sent to the grid, values set
// through its model, a selection and the system clipboard, then checks texts, formulas, undo steps
// and the modified flag. Rows and columns count from 1 as the control counts them, and the helpers
// subtract 1 for model indexes. A paste starts at the active cell, so a selection or
// activeCellSet() comes before it where the target matters. Key events are delivered
// synchronously, so their effect can be checked on the next line.
void key(WorkbookControl &spread, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(spread.gridView(), &press);
}

// Types into a grid cell as the cell editor hands it over.
void typeInGrid(WorkbookControl &spread, int row, int col, const QString &typed)
{
    QAbstractItemModel *m = spread.gridView()->model();
    ASSERT_TRUE(m->setData(m->index(row - 1, col - 1), typed, Qt::EditRole));
}

// The current cell is set first because setCurrentIndex also changes the selection; done
// afterwards, it would shrink the range to one cell. The top left cell becomes the active one,
// where a paste begins.
void select(WorkbookControl &spread, int row1, int col1, int row2, int col2)
{
    QTableView *v = spread.gridView();
    v->setCurrentIndex(v->model()->index(row1 - 1, col1 - 1));
    v->selectionModel()->select(QItemSelection(v->model()->index(row1 - 1, col1 - 1), v->model()->index(row2 - 1, col2 - 1)),
                                QItemSelectionModel::ClearAndSelect);
}

// A budget-like sheet: two inputs and a formula over them.
void fillBudget(WorkbookControl &spread)
{
    // Filling the workbook directly goes round the control's edits, so it leaves no undo step and
    // the control still counts as unmodified. The recalculation at the end gives B6 its value of
    // 1250 + 250 = 1500.
    Sheet &s = *spread.workbook().sheet(0);
    s.setValue(4, 2, Value::number(1250));
    s.setValue(5, 2, Value::number(250));
    s.setFormula(6, 2, QStringLiteral("=B4+B5"));
    spread.workbook().recalculateAll();
}

} // namespace

TEST(WorkbookControlEdits, UndoBringsBackATypedOverFormulaAndRedoTypesAgain)
{
    WorkbookControl spread;
    fillBudget(spread);
    EXPECT_FALSE(spread.modified());
    typeInGrid(spread, 6, 2, QStringLiteral("99"));
    EXPECT_FALSE(spread.workbook().sheet(0)->hasFormula(6, 2));
    EXPECT_EQ(spread.cellText(6, 2), QStringLiteral("99"));
    EXPECT_TRUE(spread.modified());

    key(spread, Qt::Key_Z, Qt::ControlModifier);
    // Undo has to bring back the formula itself and not just the 1500 it showed; otherwise the
    // next change to B4 would not reach B6.
    EXPECT_EQ(spread.workbook().sheet(0)->formula(6, 2), QStringLiteral("=B4+B5"));
    EXPECT_EQ(spread.cellText(6, 2), QStringLiteral("1500"));
    EXPECT_FALSE(spread.modified()); // back where it was read
    // The formula computes again from its inputs.
    typeInGrid(spread, 4, 2, QStringLiteral("1000"));
    // 1000 + 250 = 1250, so the restored formula is live again.
    EXPECT_EQ(spread.cellText(6, 2), QStringLiteral("1250"));
    key(spread, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(spread.cellText(6, 2), QStringLiteral("1500"));

    key(spread, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(spread.cellText(4, 2), QStringLiteral("1000"));
    EXPECT_EQ(spread.cellText(6, 2), QStringLiteral("1250"));
    // The redo before this took the last step, so this key must change nothing. Were it taken for
    // a plain undo, B6 would go back to 1500.
    key(spread, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // the other redo key
    EXPECT_EQ(spread.cellText(6, 2), QStringLiteral("1250"));
    EXPECT_FALSE(spread.canRedo());
}

TEST(WorkbookControlEdits, UndoShowsTheSheetOfTheEdit)
{
    QTemporaryDir dir;
    Workbook two;
    two.addSheet(QStringLiteral("Sheet1"));
    two.addSheet(QStringLiteral("Sheet2"));
    const QString path = dir.filePath(QStringLiteral("two.vts"));
    ASSERT_TRUE(writeVtsFile(two, path, nullptr));
    WorkbookControl spread;
    ASSERT_TRUE(spread.workbookRead(path, 5));
    // The control numbers sheets from 1, while workbook().sheet() counts from 0.
    spread.setActiveSheet(2);
    spread.typeInto(3, 4, QStringLiteral("7"));
    spread.setActiveSheet(1);
    // The edit was made on sheet 2 and is undone from sheet 1. Undo must switch sheets and put the
    // active cell at row 3, column 4, so that the user sees what changed.
    spread.undo();
    EXPECT_EQ(spread.activeSheet(), 2);
    EXPECT_EQ(spread.activeRow(), 3);
    EXPECT_EQ(spread.activeColumn(), 4);
    EXPECT_EQ(spread.cellText(3, 4), QString());
}

TEST(WorkbookControlEdits, ModifiedIsSetByEditsAndClearedByReadAndWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.vts"));
    WorkbookControl spread;
    int changes = 0;
    QObject::connect(&spread, &WorkbookControl::modifiedChanged, [&changes] { ++changes; });
    spread.typeInto(1, 1, QStringLiteral("12"));
    EXPECT_TRUE(spread.modified());
    ASSERT_TRUE(spread.workbookWrite(path, 5));
    EXPECT_FALSE(spread.modified());
    // Writing keeps the undo steps and only moves the point that counts as unmodified. Stepping
    // back from that point is therefore a change, and redo returns to it.
    spread.undo(); // away from what the file holds
    EXPECT_TRUE(spread.modified());
    spread.redo();
    EXPECT_FALSE(spread.modified());

    // A failed write leaves the edits counted.
    spread.typeInto(1, 2, QStringLiteral("x"));
    // The folder does not exist, so the write cannot succeed and the unmodified point must stay
    // where it was.
    EXPECT_FALSE(spread.workbookWrite(dir.filePath(QStringLiteral("no/such/folder/book.vts")), 5));
    EXPECT_TRUE(spread.modified());
    // A failed read too; a good one drops them with their undo steps.
    EXPECT_FALSE(spread.workbookRead(dir.filePath(QStringLiteral("missing.vts")), 5));
    EXPECT_TRUE(spread.modified());
    ASSERT_TRUE(spread.workbookRead(path, 5));
    EXPECT_FALSE(spread.modified());
    EXPECT_FALSE(spread.canUndo());
    // The x in B1 came after the last good write, so the file does not hold it.
    EXPECT_EQ(spread.cellText(1, 2), QString());
    // The signal comes only when the flag flips: typing, writing, undo, redo, typing again and the
    // good read make six. The failed write and the failed read add none.
    EXPECT_EQ(changes, 6);

    // Leaving a cell as it was is no edit.
    QAbstractItemModel *m = spread.gridView()->model();
    // Entering what the cell already holds is reported as not set, and it must not raise the flag
    // that the good read just cleared.
    EXPECT_FALSE(m->setData(m->index(0, 0), QStringLiteral("12"), Qt::EditRole));
    EXPECT_FALSE(spread.modified());
}

TEST(WorkbookControlEdits, AReadOnlyFileIsNotReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.vts"));
    WorkbookControl spread;
    spread.typeInto(1, 1, QStringLiteral("12"));
    ASSERT_TRUE(spread.workbookWrite(path, 5));
    // The file object lives only inside the lambda, so the file is closed again before its
    // permissions change and before the next write.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Only the file loses its write permission; its folder stays writable. On Unix a rename into
    // such a folder can replace a read-only file, so the file's mode alone does not guarantee a
    // refusal.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    spread.typeInto(1, 1, QStringLiteral("13"));
    EXPECT_FALSE(spread.workbookWrite(path, 5));
    EXPECT_TRUE(spread.lastError().contains(path)) << spread.lastError().toStdString();
    EXPECT_TRUE(spread.lastError().contains(QStringLiteral("read-only"))) << spread.lastError().toStdString();
    // The refused 13 is still only in memory, so the flag must go on warning about it.
    EXPECT_TRUE(spread.modified());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(WorkbookControlEdits, DeleteEmptiesTheSelectionInOneStep)
{
    WorkbookControl spread;
    fillBudget(spread);
    // B4 to B6 covers two inputs and the formula, so both kinds of content have to be emptied and
    // later restored.
    select(spread, 4, 2, 6, 2);
    key(spread, Qt::Key_Delete);
    for (int r : {4, 5, 6})
        EXPECT_EQ(spread.cellText(r, 2), QString()) << r;
    EXPECT_FALSE(spread.workbook().sheet(0)->hasFormula(6, 2));
    spread.undo();
    EXPECT_EQ(spread.cellText(4, 2), QStringLiteral("1250"));
    EXPECT_EQ(spread.workbook().sheet(0)->formula(6, 2), QStringLiteral("=B4+B5"));
    // One undo brought the whole range back and nothing is left to undo, so Delete recorded a
    // single step for the three cells.
    EXPECT_FALSE(spread.canUndo());
}

TEST(WorkbookControlEdits, CopyPutsWhatTheCellsShowAsTabSeparatedText)
{
    WorkbookControl spread;
    fillBudget(spread);
    Sheet &s = *spread.workbook().sheet(0);
    CellStyle amount;
    // Positive and negative amounts have their own sections. The _) that pads positive amounts
    // must leave nothing in the copied text, neither the bracket nor a trailing space.
    amount.numberFormat = QStringLiteral("#,##0.00\" $\"_);\\(#,##0.00\" $\"\\)");
    s.setStyle(CellRange{4, 2, 6, 2}, amount);
    // A tab inside a cell would split it into two fields when pasted, so the copy carries a space
    // in its place.
    s.setValue(4, 1, Value::text(QStringLiteral("Ventes\tnettes")));
    select(spread, 4, 1, 6, 2);
    key(spread, Qt::Key_C, Qt::ControlModifier);
    // Amounts are copied as shown, with separators and currency sign. A5 and A6 are empty, so
    // their lines begin with a tab, and each row ends with a line feed.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Ventes nettes\t1,250.00 $\n\t250.00 $\n\t1,500.00 $\n"));
    // The values and styles were set directly on the sheet and copying is no edit, so the flag
    // stays down.
    EXPECT_FALSE(spread.modified());
}

TEST(WorkbookControlEdits, PasteTakesTextFromOtherProgramsFromTheActiveCell)
{
    WorkbookControl spread;
    spread.activeCellSet(2, 2);
    // CR LF ends the rows, and the tab after the formula gives an empty last field. From B2 the
    // fields land in B2:D2 and B3:D3.
    QGuiApplication::clipboard()->setText(QStringLiteral("1,250.00 $\t(300.00 $)\tVentes\r\n$40\t=B2*2\t\r\n"));
    key(spread, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spread.cellText(2, 2), QStringLiteral("1250"));
    EXPECT_EQ(spread.cellText(2, 3), QStringLiteral("-300"));
    EXPECT_EQ(spread.cellText(2, 4), QStringLiteral("Ventes"));
    EXPECT_EQ(spread.cellText(3, 2), QStringLiteral("40"));
    // A formula that arrives as text is entered as written and not shifted: =B2*2 reads the 1250
    // pasted into B2 in the same step, which makes 2500.
    EXPECT_EQ(spread.cellText(3, 3), QStringLiteral("2500"));
    EXPECT_TRUE(spread.modified());
    spread.undo(); // the whole paste is one step
    for (int c : {2, 3, 4})
        EXPECT_EQ(spread.cellText(2, c), QString()) << c;
    // Undoing the one step returns to the starting state, so the flag falls as well.
    EXPECT_FALSE(spread.modified());
}

TEST(WorkbookControlEdits, CutAndPasteWithinTheGridMovesFormulasAlong)
{
    WorkbookControl spread;
    fillBudget(spread);
    select(spread, 4, 2, 6, 2);
    spread.copy();
    select(spread, 4, 3, 4, 3);
    spread.paste();
    // A copy made in the grid carries formulas, and their references move with the paste. One
    // column to the right turns =B4+B5 into =C4+C5.
    EXPECT_EQ(spread.workbook().sheet(0)->formula(6, 3), QStringLiteral("=C4+C5"));
    EXPECT_EQ(spread.cellText(6, 3), QStringLiteral("1500"));
    EXPECT_EQ(spread.cellText(4, 3), QStringLiteral("1250")); // figures as they are, not as shown

    select(spread, 4, 3, 6, 3);
    // The cut empties its cells at once, so the paste further down can take its content only from
    // the clipboard.
    key(spread, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(spread.cellText(4, 3), QString());
    EXPECT_FALSE(spread.workbook().sheet(0)->hasFormula(6, 3));
    select(spread, 10, 4, 10, 4);
    spread.paste();
    // From C4 to D10 is six rows down and one column right, so the formula of C6 arrives in D12
    // and =C4+C5 becomes =D10+D11.
    EXPECT_EQ(spread.workbook().sheet(0)->formula(12, 4), QStringLiteral("=D10+D11"));
    // A single value fills the whole selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    // The selection is two rows by two columns, four times the size of what is on the clipboard.
    select(spread, 20, 1, 21, 2);
    spread.paste();
    for (int r : {20, 21})
        for (int c : {1, 2})
            EXPECT_EQ(spread.cellText(r, c), QStringLiteral("5")) << r << "," << c;
}

TEST(WorkbookControlEdits, PasteStopsAtTheStatementBlockAndNotInAReadOnlyGrid)
{
    WorkbookControl spread;
    spread.setLastColumn(3);
    spread.setLastRow(4);
    spread.activeCellSet(4, 2);
    // Two rows of three fields are pasted from B4 into a block that ends at column 3 and row 4.
    // Only 1 and 2 fit; the 3 would land in D4 and the second row in row 5, so both are dropped.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\t3\n4\t5\t6\n"));
    spread.paste();
    EXPECT_EQ(spread.cellText(4, 2), QStringLiteral("1"));
    EXPECT_EQ(spread.cellText(4, 3), QStringLiteral("2"));
    EXPECT_EQ(spread.cellText(4, 4), QString());
    EXPECT_EQ(spread.cellText(5, 2), QString());

    // With this setting on, the grid is read-only, and paste, cut, undo and Delete must all do
    // nothing. The clipboard still holds the figures, so a paste that got through would fill A1,
    // and an undo that got through would empty B4.
    spread.setDisplaySettingE(true);
    spread.activeCellSet(1, 1);
    spread.paste();
    spread.cut();
    spread.undo();
    key(spread, Qt::Key_Delete);
    EXPECT_EQ(spread.cellText(1, 1), QString());
    EXPECT_EQ(spread.cellText(4, 2), QStringLiteral("1"));
}

TEST(WorkbookControlEdits, FieldsPastedFromOtherPrograms)
{
    // Each pair is a field as it arrives and the text that is then typed for it. Amounts lose
    // currency sign and separators, and brackets around an amount become a minus sign: (1,250.00
    // $) gives -1250. What is no complete amount, such as (note), (12 or a lone $, stays as it is.
    const struct {
        const char *field, *input;
    } cases[] = {
        {"1250", "1250"},
        {" 1,250.50 ", "1,250.50"}, // a plain number is typed as it is
        {"1,250.00 $", "1250"},
        {"$1,250.00", "1250"},
        {"(1,250.00 $)", "-1250"},
        {"(300)", "-300"},
        {"-75.5 $", "-75.5"},
        {"=SUM(A1:A3)", "=SUM(A1:A3)"},
        {"Ventes", "Ventes"},
        {"(note)", "(note)"},
        {"(12", "(12"},
        {"$", "$"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pastedInput(QString::fromUtf8(c.field)), QString::fromUtf8(c.input)) << c.field;
}

TEST(WorkbookControlEdits, ClipboardDataOfAnyShapeNeverBreaksAPaste)
{
    WorkbookControl spread;
    auto *bad = new QMimeData;
    // The length is given because the data contains zero bytes; without it the literal would be
    // taken to end at the first one.
    bad->setData(QStringLiteral("application/x-tessaro-cells"), QByteArray("\x7f\xff\xff\xff\x00\x00", 6));
    bad->setText(QStringLiteral("7"));
    // The clipboard takes ownership of the data object, so the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(bad); // its own data unreadable: the text counts
    spread.paste();
    EXPECT_EQ(spread.cellText(1, 1), QStringLiteral("7"));
    QGuiApplication::clipboard()->clear();
    spread.activeCellSet(2, 1);
    // An empty clipboard leaves the cell empty and must not repeat the 7 pasted before.
    spread.paste();
    EXPECT_EQ(spread.cellText(2, 1), QString());
}

TEST(WorkbookControlEdits, ColumnsWidenSoThatNothingShownIsCut)
{
    WorkbookControl spread;
    spread.resize(800, 400);
    QTableView *v = spread.gridView();
    // Measured before anything is typed, this is the width that the later comparisons start from.
    const int standard = v->columnWidth(2);
    // Adds up the widths from col to lastCol and compares them with the text's width in the cell's
    // own font. Text may run on over empty neighbours, so lastCol says how far it is allowed to
    // reach.
    auto fits = [&](int row, int col, int lastCol) {
        QCoreApplication::processEvents(); // the columns are fitted once the edits are over
        const QModelIndex i = v->model()->index(row - 1, col - 1);
        const QFont f = i.data(Qt::FontRole).value<QFont>();
        int room = 0;
        for (int c = col; c <= lastCol; ++c)
            room += v->columnWidth(c - 1);
        return QFontMetrics(f, v).horizontalAdvance(i.data(Qt::DisplayRole).toString()) < room;
    };
    // A figure too wide for its column widens it, typed or undone.
    spread.typeInto(1, 3, QStringLiteral("123456789012"));
    // Fitting is deferred to the event loop, so without this the old width would still be read.
    QCoreApplication::processEvents();
    EXPECT_GT(v->columnWidth(2), standard);
    EXPECT_TRUE(fits(1, 3, 3));
    // A long text beside an empty cell runs on and leaves its column as it is; beside a
    // filled one it widens its column.
    spread.typeInto(2, 1, QStringLiteral("Total des décaissements de l'année"));
    QCoreApplication::processEvents();
    // B2 is still empty here, so the long text in A2 has room to run on.
    EXPECT_EQ(v->columnWidth(0), standard);
    spread.typeInto(2, 2, QStringLiteral("1"));
    QCoreApplication::processEvents();
    EXPECT_GT(v->columnWidth(0), standard);
    EXPECT_TRUE(fits(2, 1, 1));
    // A statement block: a text running on to its last column widens that column.
    spread.setLastColumn(4);
    spread.setLastRow(5);
    spread.typeInto(5, 2, QStringLiteral("Quel pourcentage prévoyez-vous que vous devrez payer pour financer..."));
    // The text starts in column 2 and the block ends at column 4, so these columns together must
    // hold it; there is nothing beyond them to run on into.
    EXPECT_TRUE(fits(5, 2, 4));
}
