/*
 * Writes headings and financial tables into a text control, taking the table values from a
 * workbook. A table writer checks document and workbook, writes the table as HTML lines to the
 * scratch file, closes that file and loads it at the caret. The grid writers only describe their
 * table in a Grid and share writeGrid; the sectioned ones build theirs row by row. Steps on the
 * document go through Run, and a failure recorded in the context's sink stops the later ones. The
 * forms without a Context get one from entry(), which keeps the message in g_error.
 */
#include "writers/Writers.h"

#include "writers/HtmlLines.h"
#include "writers/ScratchFile.h"

#include "platform/ui/Runtime.h"
#include "workspace/FinanceSheets.h"
#include "platform/text/view/TextControl.h"
#include "platform/workbook/view/WorkbookControl.h"

#include <vector>

namespace writers {

namespace {

// Replaced at each entry point call. The forms taking a Context leave it alone and report through
// their own sink.
QString g_error;

const QString kNoDocument = QStringLiteral(
    "There is no document window to write into: open a document in the editor and try again.");
const QString kNoWorkbook = QStringLiteral("The financial workbook is not loaded: its tables cannot be written.");

const QString kCrLf = QStringLiteral("\r\n");
const QString kPageBreak = QString(QChar(12));
const QString kBlank = QStringLiteral(" ");

// One run of a writer on its context. Once the context's sink holds a failure every later step
// is skipped.
class Run {
public:
    explicit Run(const Context &c) : m_c(c) {}
    bool ok() const { return m_c.failure->ok(); }
    bool fail(const QString &message) { return m_c.failure->fail(message); }
    // The context's text control, asked anew for every step.
    TextControl *doc()
    {
        // Testing the sink first means that after a failure the document is not even looked up,
        // and the first message is not followed by a second one about a missing window.
        if (!ok())
            return nullptr;
        // A context without a document function is treated like one whose function finds no
        // window.
        TextControl *t = m_c.document ? m_c.document() : nullptr;
        if (!t)
            fail(kNoDocument);
        return t;
    }
    // Runs one step on the control just looked up. Callers may chain several calls without
    // checking each, because once one fails the rest do nothing.
    template <class F>
    bool on(F &&step)
    {
        TextControl *t = doc();
        if (!t)
            return false;
        step(*t);
        // The step may itself have called fail(), as the load in insertionTail does, so the sink
        // is read again instead of returning true.
        return ok();
    }
    const Context &context() const { return m_c; }

private:
    // A reference, not a copy: the context, and the sink it points to, must outlive the Run. The
    // sink pointer is used without a null test, so each context needs one.
    const Context &m_c;
};

// The steps after every table file: insertion at the caret, an empty paragraph, a yield, body
// text settings, a page break, a yield.
bool insertionTail(Run &run)
{
    // Load reads the file from its final path, so ScratchFile::close() must have succeeded before
    // this point. A failure in a later step still makes the writer return false, but the table
    // already loaded stays in the document.
    run.on([&](TextControl &t) {
        if (!t.Load(ScratchFile::path(), 0, TextControl::FormatHtml, true))
            run.fail(QStringLiteral("The table could not be inserted into the document: ") + t.lastError());
    });
    run.on([](TextControl &t) { t.setSelText(kCrLf); });
    if (!run.ok())
        return false;
    // Pending events may close or switch the document window. That is why the steps below ask for
    // the control again instead of keeping a pointer across the yield.
    ui::yieldToEvents();
    run.on([](TextControl &t) { t.setFontName(QStringLiteral("Arial")); });
    run.on([](TextControl &t) { t.setFontSize(12); });
    run.on([](TextControl &t) { t.setAlignment(3); });
    run.on([](TextControl &t) { t.setSelText(kPageBreak); });
    if (!run.ok())
        return false;
    ui::yieldToEvents();
    return run.ok();
}

// Checks what every table writer needs before it changes anything.
wb::WorkbookControl *prepare(Run &run)
{
    // The document is checked before the workbook, so when both are missing the message is the one
    // about the document.
    if (!run.doc())
        return nullptr;
    wb::WorkbookControl *spread = run.context().spread;
    if (!spread)
        run.fail(kNoWorkbook);
    return spread;
}

bool closeAndInsert(Run &run, ScratchFile &file)
{
    // Returning here leaves the file open; the caller's ScratchFile then abandons it when it goes
    // out of scope.
    if (!run.ok())
        return false;
    file.lines(html::kTableEnd);
    // This is where failed line() calls come to light, which is why the writers do not check each
    // line they write.
    if (!file.close())
        return run.fail(file.errorText());
    return insertionTail(run);
}

// ---- grid table writers

enum class Shape { Value, LeftValue };
// One cell of a data row: the sheet column it reads and how it is written. Its width is
// independent of the header widths in Grid.
struct DataCell {
    Shape shape;
    QString width;
    int column;
};
// Describes a table of one header row and a block of sheet rows. The header has one cell more than
// restTexts, so cells should hold restTexts.size() + 1 entries for the columns to line up: 12
// month heads go with 13 cells.
struct Grid {
    QString firstWidth, firstText;    // first header cell
    QString restWidth;                // the other header cells
    QStringList restTexts;
    bool headerClosed = true;         // header row ended by the row end
    // Both ends are included: 2 to 64 gives 63 table rows.
    int firstRow = 0, lastRow = 0;    // sheet rows, one table row each
    QString opening;                  // data row opening
    std::vector<DataCell> cells;
    QString size;                     // font size n of every cell
    bool ownFontSize = false;         // sets FontSize 6 before the header row
};

QStringList monthHeads()
{
    QStringList heads;
    for (int m = 1; m <= 12; ++m)
        heads << QStringLiteral("month %1").arg(m);
    return heads;
}

// The label from sheet column 1, then one cell for each column from first to last, both included.
// For 2 to 13 that is 13 cells, and the widths add up to 16 + 12 * 7 = 100 percent.
std::vector<DataCell> labelAndColumns(int first, int last)
{
    std::vector<DataCell> cells{{Shape::Value, QStringLiteral("16%"), 1}};
    for (int c = first; c <= last; ++c)
        cells.push_back({Shape::Value, QStringLiteral("7%"), c});
    return cells;
}

// Turns a Grid into the scratch file and then into the document. The early returns need no
// cleanup, since the ScratchFile on the stack abandons its open file by itself.
bool writeGrid(const Context &c, const Grid &g)
{
    Run run(c);
    wb::WorkbookControl *spread = prepare(run);
    if (!spread)
        return false;
    ScratchFile file;
    if (!file.open())
        return run.fail(file.errorText());
    file.line(html::kTableStart);
    // Acts on the document at once, while the table is still only in the scratch file. If it
    // fails, nothing is inserted.
    if (g.ownFontSize && !run.on([](TextControl &t) { t.setFontSize(6); }))
        return false;
    file.line(html::kRowCenter);
    file.line(html::headerCell(g.firstWidth, g.size, g.firstText));
    for (const QString &t : g.restTexts)
        file.line(html::headerCell(g.restWidth, g.size, t));
    // Without the row end, the opening of the first data row follows the last header cell
    // directly; HTML lets a new row end the one before it.
    if (g.headerClosed)
        file.lines(html::kRowEnd);
    for (int r = g.firstRow; r <= g.lastRow; ++r) {
        file.line(g.opening);
        for (const DataCell &d : g.cells) {
            const QString text = spread->cellFormattedText(r, d.column);
            // The size comes from the grid for header and data alike; only the width and alignment
            // differ from cell to cell.
            file.line(d.shape == Shape::Value ? html::valueCell(d.width, g.size, text)
                                              : html::leftValueCell(d.width, g.size, text));
        }
        file.lines(html::kRowEnd);
    }
    return closeAndInsert(run, file);
}

// The entry points' context: the active document window and the shared workbook reader; the
// failure is kept for lastError().
template <class F>
bool entry(F &&writer)
{
    // A fresh sink per call, so a failure of an earlier call cannot stop this one. It and the
    // context live on this stack frame, so the writer must not keep either.
    FirstFailure failure;
    // activeDocument is passed as a function and runs again for each step, while sharedSpread() is
    // called once, here, and its result serves the whole writer.
    const Context c{activeDocument, sharedSpread(), &failure};
    const bool ok = writer(c);
    g_error = failure.message();
    return ok && failure.ok();
}

} // namespace

QString lastError() { return g_error; }

bool tit(const Context &c, const QString &text)
{
    Run run(c);
    run.on([](TextControl &t) { t.setFontBold(true); });
    run.on([](TextControl &t) { t.setFontSize(12); });
    run.on([](TextControl &t) { t.setAlignment(3); });
    // The first line break ends the heading, the second makes the empty paragraph. Bold is
    // switched off only after that, so it does not touch the heading.
    run.on([&](TextControl &t) { t.setSelText(text + kCrLf + kCrLf); });
    run.on([](TextControl &t) { t.setFontBold(false); });
    return run.ok();
}

bool t1c(const Context &c, const QString &text)
{
    Run run(c);
    run.on([](TextControl &t) { t.setFontBold(true); });
    run.on([](TextControl &t) { t.setFontSize(18); });
    run.on([](TextControl &t) { t.setAlignment(2); });
    run.on([&](TextControl &t) { t.setSelText(text + kCrLf); });
    // The line break has already moved the caret to a new paragraph, so this alignment applies
    // there and the title stays centred.
    run.on([](TextControl &t) { t.setAlignment(3); });
    return run.ok();
}

bool bdCAS1a(const Context &c)
{
    // Reads sheet rows 2 to 64: column 1 as the label and columns 2 to 13 under the twelve month
    // heads.
    return writeGrid(c, {.firstWidth = QStringLiteral("16%"), .firstText = kBlank, .restWidth = QStringLiteral("7%"),
                         .restTexts = monthHeads(), .headerClosed = true, .firstRow = 2, .lastRow = 64,
                         .opening = html::kRowRight, .cells = labelAndColumns(2, 13), .size = QStringLiteral("1"),
                         .ownFontSize = true});
}

bool bdCAS1b(const Context &c)
{
    // The same rows and label column as bdCAS1a, but with the next twelve columns, 14 to 25.
    return writeGrid(c, {.firstWidth = QStringLiteral("16%"), .firstText = kBlank, .restWidth = QStringLiteral("7%"),
                         .restTexts = monthHeads(), .headerClosed = true, .firstRow = 2, .lastRow = 64,
                         .opening = html::kRowRight, .cells = labelAndColumns(14, 25), .size = QStringLiteral("1"),
                         .ownFontSize = true});
}

bool bsd_som(const Context &c)
{
    // Columns 26 and 27 follow directly on the monthly ones that bdCAS1a and bdCAS1b read. The
    // rows are right-aligned, so the label needs LeftValue to stay at the left.
    return writeGrid(c, {.firstWidth = QStringLiteral("50%"), .firstText = kBlank, .restWidth = QStringLiteral("25%"),
                         .restTexts = {QStringLiteral("Year 1"), QStringLiteral("Year 2")}, .headerClosed = false,
                         .firstRow = 2, .lastRow = 64, .opening = html::kRowRight,
                         .cells = {{Shape::LeftValue, QStringLiteral("16%"), 1},
                                   {Shape::Value, QStringLiteral("7%"), 26},
                                   {Shape::Value, QStringLiteral("7%"), 27}},
                         .size = QStringLiteral("2"), .ownFontSize = true});
}

bool puBlicit(const Context &c)
{
    // Thirty sheet rows, 2 to 31. The document's font size is left as it is before the insertion.
    return writeGrid(c, {.firstWidth = QStringLiteral("16%"), .firstText = QStringLiteral("Activities"),
                         .restWidth = QStringLiteral("7%"), .restTexts = monthHeads(), .headerClosed = true,
                         .firstRow = 2, .lastRow = 31, .opening = html::kRowRight, .cells = labelAndColumns(2, 13),
                         .size = QStringLiteral("1"), .ownFontSize = false});
}

bool ratiox(const Context &c)
{
    // Ten sheet rows, 3 to 12, in centred rows with the ratio's name kept at the left.
    return writeGrid(c, {.firstWidth = QStringLiteral("50%"), .firstText = QStringLiteral("Ratio name"),
                         .restWidth = QStringLiteral("25%"),
                         .restTexts = {QStringLiteral("My business"), QStringLiteral("My industry")},
                         .headerClosed = false, .firstRow = 3, .lastRow = 12, .opening = html::kRowCenter,
                         .cells = {{Shape::LeftValue, QStringLiteral("16%"), 1},
                                   {Shape::Value, QStringLiteral("7%"), 2},
                                   {Shape::Value, QStringLiteral("7%"), 3}},
                         .size = QStringLiteral("3"), .ownFontSize = false});
}

// ---- sectioned table writers

bool beSOinsa(const Context &c)
{
    // Lays costs and financing side by side in five columns: cost label and amount, an empty gap,
    // then source label and amount. The widths 25 + 20 + 10 + 25 + 20 make 100 percent. It reads
    // whichever sheet is active.
    Run run(c);
    wb::WorkbookControl *spread = prepare(run);
    if (!spread)
        return false;
    const QString n = QStringLiteral("2");
    const QString w25 = QStringLiteral("25%"), w20 = QStringLiteral("20%"), w10 = QStringLiteral("10%");
    ScratchFile file;
    if (!file.open())
        return run.fail(file.errorText());
    auto cell = [&](int r, int c) { return spread->cellFormattedText(r, c); };

    file.line(html::kTableStart);
    file.line(html::kRowLeft);
    file.line(html::headerCell(w25, n, QStringLiteral("Cost of project")));
    file.line(html::headerCell(w20, n, kBlank));
    file.line(html::headerCell(w10, n, kBlank));
    file.line(html::headerCell(w25, n, QStringLiteral("Sources of financing")));
    file.line(html::headerCell(w20, n, kBlank));
    file.lines(html::kRowEnd);
    file.line(html::kRowCenter);
    for (const QString &w : {w25, w20, w10, w25, w20})
        file.line(html::headerCell(w, n, kBlank));
    file.lines(html::kRowEnd);

    // A pair of headings for the two sides and the sheet rows below them, both ends included.
    struct Section {
        QString need, source;
        int first, last;
    };
    // The headings are fixed texts, and sheet rows 11 and 22, which lie between the ranges, are
    // not read. The ranges give 5 + 10 + 6 = 21 data rows; a change in the sheet's row layout must
    // be followed here and in the row 17 and row 29 cases below.
    const Section sections[] = {
        {QStringLiteral("1. Cash Flow"), QStringLiteral("1. Short term debts"), 6, 10},
        {QStringLiteral("2. Immobilizations"), QStringLiteral("2. Long term debts"), 12, 21},
        {QStringLiteral("3. Others"), QStringLiteral("4. Grants"), 23, 28},
    };
    for (const Section &s : sections) {
        file.line(html::kRowLeft);
        file.line(html::valueCell(w25, n, s.need));
        file.line(html::valueCell(w20, n, kBlank));
        file.line(html::valueCell(w10, n, kBlank));
        file.line(html::valueCell(w25, n, s.source));
        file.line(html::valueCell(w20, n, kBlank));
        file.lines(html::kRowEnd);
        for (int r = s.first; r <= s.last; ++r) {
            file.line(html::kRowRight);
            file.line(html::valueCell(w25, n, cell(r, 1)));
            file.line(html::valueCell(w20, n, cell(r, 2)));
            // The gap column is always blank; sheet column 3 is not read.
            file.line(html::valueCell(w10, n, kBlank));
            // Row 17 holds a source-side section label in the template: keep it to the left.
            file.line(r == 17 ? html::leftValueCell(w25, n, cell(r, 4)) : html::valueCell(w25, n, cell(r, 4)));
            file.line(html::valueCell(w20, n, cell(r, 5)));
            file.lines(html::kRowEnd);
        }
    }
    // The totals come from sheet row 29. The cost label is fixed text, while the label on the
    // financing side is read from column 4.
    file.line(html::kRowRight);
    file.line(html::leftHeaderCell(w25, n, QStringLiteral("Total cost of project")));
    file.line(html::headerCell(w20, n, cell(29, 2)));
    file.line(html::headerCell(w10, n, kBlank));
    file.line(html::leftHeaderCell(w25, n, cell(29, 4)));
    file.line(html::headerCell(w20, n, cell(29, 5)));
    file.lines(html::kRowEnd);
    return closeAndInsert(run, file);
}

bool AMOrtissement(const Context &c)
{
    Run run(c);
    wb::WorkbookControl *spread = prepare(run);
    if (!spread)
        return false;
    // The selection is not put back afterwards, so a later writer that reads the active sheet gets
    // this one unless its caller selects another.
    spread->setActiveSheet(workspace::Depreciation);
    // Reading the sheet number back shows whether the selection took effect, before the document
    // or the scratch file is touched.
    if (spread->activeSheet() != workspace::Depreciation)
        return run.fail(QStringLiteral("The financial workbook has no depreciation sheet (sheet 4)."));
    // The file is opened before the heading goes in, so that an unwritable scratch file leaves
    // the document untouched; its lines are still written after the heading.
    ScratchFile file;
    if (!file.open())
        return run.fail(file.errorText());
    // tit makes its own Run on the same context, so its failure lands in the same sink. Once it
    // has succeeded, the heading stays in the document even if the table fails later.
    if (!tit(c, QStringLiteral("7.8 Depreciation and amortization table")))
        return false;
    // Must come after tit, which sets the size to 12.
    if (!run.on([](TextControl &t) { t.setFontSize(6); }))
        return false;
    const QString w32 = QStringLiteral("32%"), w17 = QStringLiteral("17%");
    file.line(html::kTableStart);
    file.line(html::kRowCenter);
    file.line(html::headerCell(w32, QStringLiteral("2"), kBlank));
    for (const char *head : {"Immobilization", "Rate of depreciation", "Immobilization expense",
                             "Net worth of immobilization"})
        file.line(html::headerCell(w17, QStringLiteral("2"), QString::fromLatin1(head)));
    file.lines(html::kRowEnd);
    // First sheet row of each year's block of six: rows 4 to 9, 12 to 17 and 20 to 25.
    const int firstRows[] = {4, 12, 20};
    for (int k = 1; k <= 3; ++k) {
        // Each year starts with an empty row and a row holding just its label. Both have five
        // cells, like the header, with widths 32 + 4 * 17 = 100 percent.
        file.line(html::kRowCenter);
        file.line(html::boldCell(w32, kBlank));
        for (int i = 0; i < 4; ++i)
            file.line(html::boldCell(w17, kBlank));
        file.lines(html::kRowEnd);
        file.line(html::kRowLeft);
        file.line(html::boldCell(w32, QStringLiteral("Year %1").arg(k)));
        for (int i = 0; i < 4; ++i)
            file.line(html::boldCell(w17, kBlank));
        file.lines(html::kRowEnd);
        // k counts from 1 for the label and the array from 0: for year 2, firstRows[1] is 12 and
        // the loop ends after row 17.
        for (int r = firstRows[k - 1]; r < firstRows[k - 1] + 6; ++r) {
            file.line(html::kRowRight);
            file.line(html::plainCell(w32, spread->cellFormattedText(r, 1)));
            for (int c = 2; c <= 5; ++c)
                file.line(html::plainCell(w17, spread->cellFormattedText(r, c)));
            file.lines(html::kRowEnd);
        }
    }
    return closeAndInsert(run, file);
}

// The Context argument selects the overload that does the work, so these calls do not recurse.
bool tit(const QString &text) { return entry([&](const Context &c) { return tit(c, text); }); }
bool t1c(const QString &text) { return entry([&](const Context &c) { return t1c(c, text); }); }
bool bdCAS1a() { return entry([](const Context &c) { return bdCAS1a(c); }); }
bool bdCAS1b() { return entry([](const Context &c) { return bdCAS1b(c); }); }
bool bsd_som() { return entry([](const Context &c) { return bsd_som(c); }); }
bool puBlicit() { return entry([](const Context &c) { return puBlicit(c); }); }
bool ratiox() { return entry([](const Context &c) { return ratiox(c); }); }
bool beSOinsa() { return entry([](const Context &c) { return beSOinsa(c); }); }
bool AMOrtissement() { return entry([](const Context &c) { return AMOrtissement(c); }); }

} // namespace writers
