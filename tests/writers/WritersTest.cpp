// The heading, title and financial table writers against the built financial template with the
// inputs of golden/inputs.json typed, writing into a document window of the editor.
#include "writers/HtmlLines.h"
#include "writers/ScratchFile.h"
#include "writers/Writers.h"

#include "EditorWindows.h"
#include "PlanWorkbooks.h"
#include "ShippedFiles.h"
#include "platform/workbook/core/CellAddress.h"
#include "platform/workbook/core/Workbook.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "editor/DocumentRegistry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/text/view/TextControl.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "workspace/SharedState.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString goldenDir() { return testsupport::sourceDir() + QStringLiteral("/tests/writers/golden"); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Types every input of inputs.json into the workbook, as a user would, then recalculates.
void typeInputs(wb::Workbook &book) { ASSERT_TRUE(testsupport::typeFinanceInputs(book)); }

int crlfLines(const QByteArray &bytes) { return int(bytes.count("\r\n")); }

// The tables of the document in order.
QList<QTextTable *> tablesOf(QTextDocument *doc)
{
    QList<QTextTable *> tables;
    for (QTextFrame *f : doc->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            tables << t;
    return tables;
}

QString cellText(QTextTable *table, int row, int col)
{
    const QTextTableCell cell = table->cellAt(row, col);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// A program folder of its own and the editor frame with document window 1.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = testsupport::makeProgramFolder();
        ui::setProgramFolder(m_folder->path());
        editor::Zoder::Show();
        ASSERT_NE(editor::ActiveForm(), nullptr);
    }
    void TearDown() override
    {
        closeEditor();
        workspace::sharedState().Spread = nullptr;
    }
    static void closeEditor() { testsupport::closeEditor(); }

    TextControl &text() { return *editor::ActiveForm()->TextControl1(); }
    QTextDocument *doc() { return text().document(); }
    QByteArray scratch() { return readAll(writers::ScratchFile::path()); }

    ui::ScopedScriptedDialogs m_dialogs;
    std::unique_ptr<QTemporaryDir> m_folder;
};

// ... and the built financial template with the inputs typed, in the shared reader.
class WritersTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const QString path = m_folder->filePath(QStringLiteral("finance.vts"));
        m_spread = std::make_unique<wb::WorkbookControl>();
        ASSERT_TRUE(m_spread->workbookRead(path, 5)) << m_spread->lastError().toStdString();
        typeInputs(m_spread->workbook());
        workspace::sharedState().Spread = m_spread.get();
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        m_spread.reset();
    }

    std::unique_ptr<wb::WorkbookControl> m_spread;
};

struct TableCase {
    const char *name;
    std::function<bool()> write;
    int sheet; // made active before the call; 0 leaves it to the writer
    int lines;
    int rows, columns;
    // A few cells of the inserted table: row, column (0-based), text.
    std::vector<std::tuple<int, int, QString>> cells;
};

const std::vector<TableCase> &tableCases()
{
    static const std::vector<TableCase> cases{
        {"bdCAS1a", [] { return writers::bdCAS1a(); }, 9, 1028, 64, 13,
         {{0, 1, "month 1"}, {0, 12, "month 12"}, {1, 0, "Encaisse au début"}, {1, 1, "5,000.00 $"},
          {1, 2, "3,980.00 $"}, {3, 1, "1,000.00 $"}, {63, 0, "Encaisse à la fin"}, {2, 5, ""}}},
        {"bdCAS1b", [] { return writers::bdCAS1b(); }, 9, 1028, 64, 13,
         {{0, 1, "month 1"}, {3, 1, "3,000.00 $"}, {3, 12, "2,500.00 $"}, {21, 1, "50,000.00 $"}}},
        {"bsd_som", [] { return writers::bsd_som(); }, 9, 386, 64, 3,
         {{0, 1, "Year 1"}, {0, 2, "Year 2"}, {1, 0, "Encaisse au début"}, {1, 1, ""}, {3, 1, "4,500.00 $"},
          {3, 2, "5,500.00 $"}, {63, 1, ""}}},
        {"puBlicit", [] { return writers::puBlicit(); }, 7, 500, 31, 13,
         {{0, 0, "Activities"}, {1, 0, "R&D < 5 ans"}, {1, 2, "250.75 $"}, {2, 0, "Radio \"FM\"\nTV"},
          {2, 12, "1,250.00 $"}, {3, 0, "Dépliants"}, {3, 3, "(50.00 $)"}, {30, 0, "TOTAL"},
          {30, 1, "100.00 $"}, {30, 12, "1,250.00 $"}}},
        {"ratiox", [] { return writers::ratiox(); }, 2, 68, 11, 3, {{0, 0, "Ratio name"}, {0, 1, "My business"}, {0, 2, "My industry"}}},
        {"beSOinsa", [] { return writers::beSOinsa(); }, 8, 220, 27, 5,
         {{0, 0, "Cost of project"}, {0, 3, "Sources of financing"}, {2, 0, "1. Cash Flow"},
          {3, 0, "Liquidité nécessaire"}, {3, 1, "3,000.00 $"}, {5, 3, "Prêt <parents> & amis"},
          {26, 0, "Total cost of project"}, {26, 1, "15,000.00 $"}, {26, 3, "Financement total :"},
          {26, 4, "25,000.00 $"}}},
        {"AMOrtissement", [] { return writers::AMOrtissement(); }, 0, 204, 25, 5,
         {{0, 1, "Immobilization"}, {2, 0, "Year 1"}, {3, 0, "Équipement et outillage"}, {3, 1, "12,000.00 $"},
          {3, 2, "10%"}, {3, 3, "1,200.00 $"}, {3, 4, "10,800.00 $"}, {10, 0, "Year 2"}, {24, 0, "Total"}}},
    };
    return cases;
}

// Every writer: the whole file against its golden copy, its line count, and the table that
// reached the document, followed by an empty paragraph and a page break, the caret after them
// in Arial 12 pt justified.
TEST_F(WritersTest, EachWriterWritesItsGoldenFileAndInsertsItsTable)
{
    for (const TableCase &tc : tableCases()) {
        SCOPED_TRACE(tc.name);
        editor::NewDocument();
        ASSERT_NE(editor::ActiveForm(), nullptr);
        if (tc.sheet)
            m_spread->setActiveSheet(tc.sheet);
        else
            m_spread->setActiveSheet(2);
        text().setSelText(QStringLiteral("Before"));
        ASSERT_TRUE(tc.write()) << writers::lastError().toStdString();
        EXPECT_TRUE(writers::lastError().isEmpty());

        const QByteArray file = scratch();
        EXPECT_EQ(crlfLines(file), tc.lines);
        EXPECT_TRUE(file.startsWith("<table border=0 width= 100%>\r\n"));
        EXPECT_TRUE(file.endsWith("</table>\r\n</body>\r\n</html>\r\n"));
        const QByteArray golden = readAll(goldenDir() + QLatin1Char('/') + QLatin1String(tc.name) + ".htm");
        ASSERT_FALSE(golden.isEmpty());
        if (file != golden) {
            const QList<QByteArray> got = file.split('\n'), want = golden.split('\n');
            for (int i = 0; i < std::min(got.size(), want.size()); ++i)
                if (got[i] != want[i]) {
                    ADD_FAILURE() << "line " << i + 1 << ": got " << got[i].toStdString() << " want "
                                  << want[i].toStdString();
                    break;
                }
        }

        const QList<QTextTable *> tables = tablesOf(doc());
        ASSERT_EQ(tables.size(), 1);
        QTextTable *table = tables.first();
        EXPECT_EQ(table->rows(), tc.rows);
        EXPECT_EQ(table->columns(), tc.columns);
        for (const auto &[r, c, want] : tc.cells)
            EXPECT_EQ(cellText(table, r, c), want) << "cell " << r << "," << c;

        // After the table: one empty paragraph, then the page break; the caret on the new page.
        const QTextBlock afterTable = doc()->findBlock(table->lastPosition() + 1);
        EXPECT_TRUE(afterTable.text().isEmpty());
        EXPECT_EQ(afterTable.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore, 0);
        const QTextBlock caretBlock = text().textCursor().block();
        // The form feed at the start of the line break's empty paragraph opens the new page
        // there: exactly one empty paragraph stands between the table and the page break.
        EXPECT_EQ(afterTable.next(), caretBlock);
        EXPECT_TRUE(caretBlock.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        EXPECT_TRUE(caretBlock.text().isEmpty());
        EXPECT_FALSE(caretBlock.next().isValid());
        EXPECT_EQ(text().FontName(), QStringLiteral("Arial"));
        EXPECT_EQ(text().FontSize(), 12.0);
        EXPECT_EQ(text().Alignment(), 3);
        // The document before the caret is untouched.
        EXPECT_TRUE(doc()->begin().text().startsWith(QStringLiteral("Before")));
    }
}

TEST_F(WritersTest, AMOrtissementSelectsSheetFourAndWritesItsHeadingFirst)
{
    m_spread->setActiveSheet(9);
    ASSERT_TRUE(writers::AMOrtissement());
    EXPECT_EQ(m_spread->activeSheet(), 4);
    const QTextBlock first = doc()->begin();
    EXPECT_EQ(first.text(), QStringLiteral("7.8 Depreciation and amortization table"));
    EXPECT_TRUE(first.charFormat().fontWeight() >= QFont::Bold || QTextCursor(first).charFormat().fontWeight() >= QFont::Bold);
    // Then one empty paragraph and directly the table.
    EXPECT_TRUE(first.next().text().isEmpty());
    const QList<QTextTable *> tables = tablesOf(doc());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(doc()->findBlock(tables.first()->firstPosition()).previous(), first.next());
}

// Any active sheet gives the same rows and columns of that sheet: with the budget active the
// ratio writer copies rows 3 to 12 of its first three columns.
TEST_F(WritersTest, RatioxWithTheBudgetActiveWritesBudgetRows)
{
    m_spread->setActiveSheet(9);
    ASSERT_TRUE(writers::ratiox());
    EXPECT_EQ(crlfLines(scratch()), 68);
    QTextTable *table = tablesOf(doc()).value(0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 11);
    EXPECT_EQ(cellText(table, 1, 0), QString()); // row 3 is empty
    EXPECT_EQ(cellText(table, 2, 0), QStringLiteral("Ventes"));
    EXPECT_EQ(cellText(table, 2, 1), QStringLiteral("1,000.00 $"));
    EXPECT_EQ(cellText(table, 2, 2), QStringLiteral("2,000.00 $"));
    EXPECT_EQ(cellText(table, 10, 0), QStringLiteral("Emprunt à L.T.")); // sheet row 12
}

TEST_F(EditorTest, HeadingAndTitle)
{
    struct Case {
        const char *name;
        std::function<void()> write;
        QString text;         // whole document text afterwards (paragraph ends as \n)
        double size;
        bool boldAfter;
        int alignmentFirst;
    };
    const std::vector<Case> cases{
        {"tit", [] { writers::tit(QStringLiteral("7.4 Cash flow budget")); }, "7.4 Cash flow budget\n\n", 12, false, 3},
        {"tit empty", [] { writers::tit(QString()); }, "\n\n", 12, false, 3},
        {"two tit", [] {
             writers::tit(QStringLiteral("7.4 Cash flow budget"));
             writers::tit(QStringLiteral("7.4.1 Year 1"));
         }, "7.4 Cash flow budget\n\n7.4.1 Year 1\n\n", 12, false, 3},
        {"t1c", [] { writers::t1c(QStringLiteral("Table of content")); }, "Table of content\n", 18, true, 2},
        {"markup", [] { writers::tit(QStringLiteral("R&D <b>5</b> & co")); }, "R&D <b>5</b> & co\n\n", 12, false, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editor::NewDocument();
        c.write();
        EXPECT_EQ(doc()->toPlainText(), c.text);
        const QTextBlock first = doc()->begin();
        QTextCursor inFirst(first);
        inFirst.movePosition(QTextCursor::NextCharacter);
        if (!first.text().isEmpty()) {
            EXPECT_GE(inFirst.charFormat().fontWeight(), QFont::Bold);
            EXPECT_EQ(inFirst.charFormat().fontPointSize(), c.size);
        }
        EXPECT_EQ(int(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                  int(c.alignmentFirst == 2 ? Qt::AlignHCenter : Qt::AlignJustify));
        EXPECT_EQ(text().FontBold(), c.boldAfter);
        EXPECT_EQ(text().FontSize(), c.size);
        EXPECT_EQ(text().Alignment(), 3);
        EXPECT_EQ(text().SelStart(), doc()->characterCount() - 1);
    }
    // After t1c the next text is bold 18 pt.
    editor::NewDocument();
    writers::t1c(QStringLiteral("Table of content"));
    text().setSelText(QStringLiteral("next"));
    QTextCursor c(doc()->lastBlock());
    c.movePosition(QTextCursor::NextCharacter);
    EXPECT_GE(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(c.charFormat().fontPointSize(), 18.0);
}

// A writer called twice writes two identical tables, each followed by its own empty paragraph
// and page break: the second table starts on the page the first one's break opened.
TEST_F(WritersTest, TwoCallsGiveTwoTables)
{
    m_spread->setActiveSheet(2);
    ASSERT_TRUE(writers::ratiox());
    ASSERT_TRUE(writers::ratiox());
    const QList<QTextTable *> tables = tablesOf(doc());
    ASSERT_EQ(tables.size(), 2);
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cellText(tables[0], r, c), cellText(tables[1], r, c));
    auto breaksBetween = [&](int from, int to) {
        int breaks = 0;
        for (QTextBlock b = doc()->findBlock(from); b.isValid() && b.position() < to; b = b.next())
            if (!QTextCursor(b).currentTable()) {
                EXPECT_TRUE(b.text().isEmpty());
                breaks += (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0;
            }
        return breaks;
    };
    EXPECT_EQ(breaksBetween(tables[0]->lastPosition() + 1, tables[1]->firstPosition()), 1);
    EXPECT_GE(breaksBetween(tables[1]->lastPosition() + 1, doc()->characterCount()), 1);
    EXPECT_TRUE(text().textCursor().block().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

// The second table must not be followed by two page breaks (an empty page).
TEST_F(WritersTest, TableAtTheTopOfANewPageKeepsOnePageBreakAfterIt)
{
    m_spread->setActiveSheet(2);
    ASSERT_TRUE(writers::ratiox());
    ASSERT_TRUE(writers::ratiox());
    int breaks = 0;
    for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next())
        breaks += (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0;
    EXPECT_EQ(breaks, 2);
}

// A short table after a long one replaces the whole scratch file.
TEST_F(WritersTest, EachTableReplacesTheScratchFile)
{
    m_spread->setActiveSheet(2);
    ASSERT_TRUE(writers::ratiox());
    m_spread->setActiveSheet(9);
    ASSERT_TRUE(writers::bdCAS1a());
    m_spread->setActiveSheet(2);
    ASSERT_TRUE(writers::ratiox());
    EXPECT_EQ(scratch(), readAll(goldenDir() + QStringLiteral("/ratiox.htm")));
}

// Failures: nothing inserted, one message for the caller, no crash.
TEST_F(WritersTest, FailuresInsertNothingAndReportOnce)
{
    // No document window at all.
    closeEditor();
    ASSERT_EQ(editor::ActiveForm(), nullptr);
    const QByteArray before = scratch();
    for (const TableCase &tc : tableCases()) {
        SCOPED_TRACE(tc.name);
        EXPECT_FALSE(tc.write());
        EXPECT_FALSE(writers::lastError().isEmpty());
    }
    EXPECT_FALSE(writers::tit(QStringLiteral("x")));
    EXPECT_FALSE(writers::t1c(QStringLiteral("x")));
    EXPECT_EQ(scratch(), before);
    EXPECT_EQ(m_dialogs.asked().size(), 0u); // the caller shows the message, not the writer

    // A scratch file that cannot be written: a folder stands in its place.
    editor::Zoder::Show();
    ASSERT_NE(editor::ActiveForm(), nullptr);
    ASSERT_TRUE(QDir(m_folder->path()).mkpath(QStringLiteral("temp.htm/x")));
    for (const TableCase &tc : tableCases()) {
        SCOPED_TRACE(tc.name);
        m_spread->setActiveSheet(tc.sheet ? tc.sheet : 2);
        EXPECT_FALSE(tc.write());
        EXPECT_TRUE(writers::lastError().contains(QStringLiteral("temp.htm"))) << writers::lastError().toStdString();
        EXPECT_TRUE(doc()->isEmpty()) << doc()->toPlainText().toStdString();
        EXPECT_TRUE(tablesOf(doc()).isEmpty());
    }

    // No workbook in the shared reader.
    ASSERT_TRUE(QDir(m_folder->filePath(QStringLiteral("temp.htm"))).removeRecursively());
    workspace::sharedState().Spread = nullptr;
    EXPECT_FALSE(writers::bdCAS1a());
    EXPECT_FALSE(writers::lastError().isEmpty());
    EXPECT_TRUE(doc()->isEmpty());
}

} // namespace

namespace {

// A workbook of ten empty sheets: every writer still writes all its rows, empty cells giving
// nothing between their tags.
TEST_F(EditorTest, EmptySheetsGiveFullTablesOfEmptyCells)
{
    wb::WorkbookControl spread;
    {
        wb::WorkbookControl maker;
        maker.workbook().clear();
        for (int i = 0; i < 10; ++i)
            maker.workbook().addSheet();
        const QString path = m_folder->filePath(QStringLiteral("empty.vts"));
        ASSERT_TRUE(maker.workbookWrite(path, 5));
        ASSERT_TRUE(spread.workbookRead(path, 5));
    }
    workspace::sharedState().Spread = &spread;
    for (const TableCase &tc : tableCases()) {
        SCOPED_TRACE(tc.name);
        spread.setActiveSheet(tc.sheet ? tc.sheet : 1);
        ASSERT_TRUE(tc.write()) << writers::lastError().toStdString();
        const QByteArray file = scratch();
        EXPECT_EQ(crlfLines(file), tc.lines);
        QTextTable *table = tablesOf(doc()).value(tablesOf(doc()).size() - 1);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rows(), tc.rows);
        EXPECT_EQ(table->columns(), tc.columns);
    }
    // ratiox: ten data rows of three empty cells each.
    spread.setActiveSheet(2);
    ASSERT_TRUE(writers::ratiox());
    const QList<QByteArray> lines = scratch().split('\n');
    EXPECT_EQ(lines.count("<td align = left width=\"16%\"><font size =\"3\"></font></td>\r"), 10);
    EXPECT_EQ(lines.count("<td width=\"7%\"><font size =\"3\"></font></td>\r"), 20);
    workspace::sharedState().Spread = nullptr;
}

// Prints every page of the document as PNG (150 dpi) into dir, named stem-N.png, and page 1
// as a PDF.
void renderPages(TextControl &text, const QString &dir, const QString &stem)
{
    QDir().mkpath(dir);
    const int pages = text.CurrentPages();
    for (int n = 1; n <= pages; ++n) {
        QImage page(int(text.PageWidth() / 1440.0 * 150), int(text.PageHeight() / 1440.0 * 150), QImage::Format_RGB32);
        page.setDotsPerMeterX(int(150 / 0.0254));
        page.setDotsPerMeterY(int(150 / 0.0254));
        page.fill(Qt::white);
        text.setPrintDevice(&page);
        EXPECT_TRUE(text.PrintPage(n));
        page.save(QStringLiteral("%1/%2-%3.png").arg(dir, stem).arg(n));
    }
    QPdfWriter pdf(QStringLiteral("%1/%2.pdf").arg(dir, stem));
    pdf.setPageSize(QPageSize(QSizeF(text.PageWidth() / 1440.0, text.PageHeight() / 1440.0), QPageSize::Inch));
    pdf.setPageMargins(QMarginsF());
    pdf.setResolution(300);
    text.setPrintDevice(&pdf);
    EXPECT_TRUE(text.PrintPage(1));
    text.setPrintDevice(nullptr);
}

// Each table as the compile writes it (6 pt before the grid tables). With TESSARO_RENDER_DIR
// set, the printed pages are left there as PNG and PDF for a look.
TEST_F(WritersTest, TablesPrint)
{
    for (const TableCase &tc : tableCases()) {
        SCOPED_TRACE(tc.name);
        editor::NewDocument();
        m_spread->setActiveSheet(tc.sheet ? tc.sheet : 2);
        if (tc.sheet)
            writers::tit(QStringLiteral("Heading of ") + QLatin1String(tc.name));
        if (tc.sheet != 8 && tc.sheet != 0)
            text().setFontSize(6);
        ASSERT_TRUE(tc.write());
        EXPECT_GE(text().CurrentPages(), 2);
        // Font size 1 (and 2) at 6 pt before the table still read at 6 pt or more.
        QTextTable *table = tablesOf(doc()).value(0);
        ASSERT_NE(table, nullptr);
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                const QTextBlock b = table->cellAt(r, c).firstCursorPosition().block();
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    EXPECT_GE(it.fragment().charFormat().fontPointSize(), 6.0) << "cell " << r << "," << c;
            }
        const QString out = qEnvironmentVariable("TESSARO_RENDER_DIR");
        if (!out.isEmpty())
            renderPages(text(), out, QLatin1String(tc.name));
    }
}

// The budgets at 6 pt on pages of three widths: no amount ever breaks or runs out of its cell;
// on a wide page every month column has the 7% the lines give; where the 13 columns do not fit,
// the label column gives way first and its labels wrap between words, never inside one, and a
// table that still does not fit runs on into the right margin, never off the sheet.
TEST_F(WritersTest, BudgetAmountsNeverWrapInsideTheirCells)
{
    struct Page {
        const char *name;
        bool (*write)();
        int width, margin;
        bool asGiven; // every amount fits in 7%
        bool labelsWrap;
    };
    const Page pages[] = {{"bdCAS1a-landscape", writers::bdCAS1a, 15840, 1440, true, false},
                          {"bdCAS1a-letter", writers::bdCAS1a, 12240, 1440, false, false},
                          {"bdCAS1a-narrow", writers::bdCAS1a, 12240, 2300, false, true},
                          {"bdCAS1b-letter", writers::bdCAS1b, 12240, 1440, false, true}};
    for (const Page &page : pages) {
        SCOPED_TRACE(page.name);
        editor::NewDocument();
        text().setPageWidth(page.width);
        text().setPageMarginL(page.margin);
        text().setPageMarginR(page.margin);
        m_spread->setActiveSheet(9);
        text().setFontSize(6);
        ASSERT_TRUE(page.write());
        QTextTable *table = tablesOf(doc()).value(0);
        ASSERT_NE(table, nullptr);
        text().CurrentPages(); // lays the document out on its pages
        const double textWidth = (page.width - 2 * page.margin) / 15.0; // layout units at 96 dpi
        const double sheetRight = textWidth + page.margin / 15.0;
        int wrappedLabels = 0;
        for (int r = 0; r < table->rows(); ++r) {
            double lastRight = 0;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextBlock b = table->cellAt(r, c).firstCursorPosition().block();
                const QTextLayout *layout = b.layout();
                ASSERT_NE(layout, nullptr);
                ASSERT_GE(layout->lineCount(), 1);
                const QString where = QStringLiteral("row %1 column %2: %3").arg(r).arg(c).arg(b.text());
                if (c == 0) {
                    wrappedLabels += layout->lineCount() > 1 ? 1 : 0;
                    for (int i = 1; i < layout->lineCount(); ++i) {
                        const int at = layout->lineAt(i).textStart();
                        EXPECT_FALSE(b.text().at(at - 1).isLetterOrNumber() && b.text().at(at).isLetterOrNumber())
                            << where.toStdString();
                    }
                    continue;
                }
                const QTextLine line = layout->lineAt(0);
                EXPECT_EQ(layout->lineCount(), 1) << where.toStdString();
                EXPECT_LE(line.naturalTextWidth(), line.width() + 0.01) << where.toStdString();
                // the text stands right of its left neighbour's and on the sheet
                const QRectF box = doc()->documentLayout()->blockBoundingRect(b);
                const double left = box.left() - layout->boundingRect().left() + line.naturalTextRect().left();
                const double right = left + line.naturalTextWidth();
                if (!b.text().isEmpty()) {
                    EXPECT_GE(left, lastRight) << where.toStdString();
                    lastRight = right;
                }
                EXPECT_LE(right, (page.labelsWrap ? sheetRight : textWidth) + 0.5) << where.toStdString();
                if (page.asGiven) { // 7% of the text area, less the cell's padding
                    EXPECT_NEAR(line.width(), textWidth * 0.07 - 2, 1.0) << where.toStdString();
                }
            }
        }
        EXPECT_EQ(wrappedLabels > 0, page.labelsWrap) << wrappedLabels;
        if (const QString out = qEnvironmentVariable("TESSARO_RENDER_DIR"); !out.isEmpty())
            renderPages(text(), out, QLatin1String(page.name));
    }
}

// Cell texts as they go into a line: markup characters as entities, every kind of line break
// as one <br>, so a cell stays on its one line.
TEST(HtmlLines, CellTextsAreEscapedAndKeepToOneLine)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("R&D < 5 ans"), QStringLiteral("R&amp;D &lt; 5 ans")},
        {QStringLiteral("a > b \"c\""), QStringLiteral("a &gt; b &quot;c&quot;")},
        {QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("a<br>b<br>c<br>d")},
        {QStringLiteral("\r\n\r\n"), QStringLiteral("<br><br>")},
        {QStringLiteral("Équipement 1,250.00 $"), QStringLiteral("Équipement 1,250.00 $")},
        {QString(), QString()},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(writers::html::escapeCellText(in), out) << in.toStdString();
    EXPECT_EQ(writers::html::valueCell(QStringLiteral("7%"), QStringLiteral("1"), QStringLiteral("1,250.00 $")),
              QStringLiteral("<td width=\"7%\"><font size =\"1\">1,250.00 $</font></td>"));
}

} // namespace
