/*
 * Writes a business plan into a text control, chapter by chapter, from the question lists of the
 * plan database and three workbooks. compilePlan() runs a Compiler, which checks its sources
 * first, then lets each chapter insert at the caret, and finally looks up the pages and fills in
 * the contents. The chapters share one answer reader, one spreadsheet and one failure record. Once
 * a failure is recorded the writing helpers do nothing, so the later chapters can be called
 * without a test after each step. The menu handlers add the window, the messages and the state of
 * the commands.
 */
#include "compile/Compile.h"

#include "editor/DocumentCommands.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Settings.h"
#include "platform/text/TextFormats.h"
#include "platform/text/view/TextControl.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "workspace/Commands.h"
#include "workspace/SharedState.h"
#include "writers/ScratchFile.h"
#include "writers/Writers.h"
#include "compile/PlanTables.h"
#include "workspace/FinanceSheets.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace compile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// A form feed, character 12.
const QString kPageBreak = QString(QChar(12));
const QString kTitle = QStringLiteral("Compilation");
// The control names of the "&Print" menu's items.
const QString kPrintCommands[] = {QStringLiteral("imp_fin"), QStringLiteral("pagt"), QStringLiteral("imp_pl")};

QString contentsTemplatePath() { return ui::programFile(settings::kContentsTemplate); }

// Lists read by the chapters built so far and how many records each needs.
struct ListNeed {
    const char *source;
    int records;
};
// The counts follow from the chapters and must change with their headings. Menu1 needs 10: three
// answers in the summary table and seven under headings. Menu2 needs 13, the 5 + 5 + 3 entries of
// chapter 3 that read a record. Menu3 gives chapter 4 eight answers, while Menu4 and menu5 give
// seven each, as one of the eight entries in chapters 5 and 6 is a heading only.
const ListNeed kLists[] = {{"Menu1", 10}, {"Menu2", 13}, {"Menu3", 8}, {"Menu4", 7}, {"menu5", 7}};

// The plan's workbooks as the chapters read them, and the sheets each must hold.
struct WorkbookNeed {
    const char *name;
    QString (*path)(const QString &planPath);
    int sheets;
};
// The position in this table is the number readWorkbook() takes: 0 for chapter 2, 1 for chapter 3,
// 2 for chapter 7.
const WorkbookNeed kWorkbooks[] = {{"promoter", workspace::promoterWorkbookPath, 3},
                                   {"market", workspace::marketWorkbookPath, 3},
                                   {"financial", workspace::financeWorkbookPath, workspace::kFinanceSheetCount}};

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Field numbers present in the document.
std::set<int> fieldNumbers(const QTextDocument *doc)
{
    std::set<int> numbers;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // The field number is a property of the characters. Plain text has none and gives 0,
            // which the test below leaves out. A field split over several fragments counts once,
            // because the numbers go into a set.
            const int n = it.fragment().charFormat().intProperty(textfmt::FieldNumber);
            if (n > 0)
                numbers.insert(n);
        }
    return numbers;
}

// The fields an insertion created: the numbers present after it and not before.
std::vector<int> newFields(const std::set<int> &before, const QTextDocument *doc)
{
    // Comes out in ascending order, since the set is walked in order. setUp() depends on that to
    // match the contents fields with chapters 1 to 8.
    std::vector<int> added;
    for (int n : fieldNumbers(doc))
        if (!before.count(n))
            added.push_back(n);
    return added;
}

// The "&Print" commands stay disabled while a compile runs, whatever way it ends, so that no
// second compile or title page starts inside one of its yields.
class PrintItemsGuard {
public:
    // Remembers each command's state before disabling it.
    PrintItemsGuard()
    {
        for (const QString &name : kPrintCommands) {
            m_was.push_back(workspace::commandEnabled(name));
            workspace::setCommandEnabled(name, false);
        }
    }
    // Puts back the remembered state instead of simply enabling, so a command that was disabled
    // before the compile stays disabled after it.
    ~PrintItemsGuard()
    {
        for (size_t i = 0; i < std::size(kPrintCommands); ++i)
            workspace::setCommandEnabled(kPrintCommands[i], m_was[i]);
    }
    // Not copyable: a copy would restore the states a second time, possibly while the compile
    // still runs.
    PrintItemsGuard(const PrintItemsGuard &) = delete;
    PrintItemsGuard &operator=(const PrintItemsGuard &) = delete;

private:
    // In the order of kPrintCommands; the destructor pairs the two by index.
    std::vector<bool> m_was;
};

// Good for one run: the field numbers gathered by setUp() and chapterHeader() are used up by
// finish(). It keeps references to the parts of the context, which must outlive it.
class Compiler {
public:
    // The writers get a function instead of a pointer, so they ask for the document each time and
    // see null once it is gone. The function captures this object, so a copy of the Compiler would
    // still ask the first one.
    explicit Compiler(const Context &c)
        : m_text(&c.text), m_window(c.window), m_spread(c.spread), m_answers(c.answers), m_failure(c.failure),
          m_writers{[this]() -> TextControl * { return target(); }, &c.spread, &c.failure}
    {
    }

    bool run(const QString &planPath)
    {
        // A failed check returns before the document or the window caption has been touched.
        if (!check(planPath))
            return false;
        m_plan = planPath;
        setUp(planPath);
        chapter1();
        chapter2();
        chapter3();
        // Eight answers under six headings: the two entries with empty headings follow 4.6 as
        // further paragraphs.
        answerChapter(4, QStringLiteral("Menu3"),
                      {{"4.1 Production", true}, {"4.2 Equipment", true}, {"4.3 Technology", true},
                       {"4.4 Quality", true}, {"4.5 Environment", true}, {"4.6 Location", true},
                       {"", true}, {"", true}});
        sel(kPageBreak);
        answerChapter(5, QStringLiteral("Menu4"),
                      {{"5.1  Entrepreneur's role", true}, {"5.2  Work force", false},
                       {"5.2.1  Number of jobs created", true}, {"5.2.2  Type of jobs", true},
                       {"5.2.3  Job prerequisites", true}, {"5.2.4  Available skills", true},
                       {"5.3  External sources", true}, {"5.4  Board of directors of advisory committee", true}});
        sel(kPageBreak);
        answerChapter(6, QStringLiteral("menu5"),
                      {{"6.1  Legal structure of the company", true}, {"6.2 Governmental regulations", false},
                       {"6.2.1 Municipal", true}, {"6.2.2 Provincial / State", true}, {"6.2.3 Federal", true},
                       {"6.3 Additional information regarding suppliers", true},
                       {"6.4 Additional information regarding clients", true},
                       {"6.5 Additional information regarding the association", true}});
        // No page break stands here as it does between the earlier chapters, because chapter7()
        // inserts its own once its workbook has been read.
        chapter7();
        chapter8();
        finish();
        if (!ok() && m_window) {
            // Save must ask for a name rather than replace an earlier good plan file.
            m_window->setCaption(QStringLiteral("Untitled:") + m_window->Tag());
        }
        return ok();
    }

private:
    bool ok() const { return m_failure.ok(); }
    bool fail(const QString &message) { return m_failure.fail(message); }

    // The compile's document while it is there; the writers' target.
    TextControl *target() const { return !m_text || (m_hadWindow && !m_window) ? nullptr : m_text.data(); }

    // The compile's document; null (and a failure) once its window was closed.
    TextControl *doc()
    {
        // An earlier failure comes first, so that a closed window does not add a second message
        // for a compile that has already stopped.
        if (!ok())
            return nullptr;
        // Asked again on every call, because the window can be closed during any yield. A pointer
        // got from here must not be kept across one.
        TextControl *t = target();
        if (!t)
            fail(QStringLiteral("The document window receiving the business plan was closed: the compile stopped."));
        return t;
    }

    void sel(const QString &text)
    {
        if (TextControl *t = doc())
            t->setSelText(text);
    }

    // Lets the application handle waiting events, so the window may be closed or files saved
    // during the call. After a failure there is nothing left to wait for and it is skipped.
    void yield()
    {
        if (ok())
            ui::yieldToEvents();
    }

    void heading(const QString &text)
    {
        if (doc())
            writers::tit(m_writers, text);
    }

    db::DataControl &data() { return m_answers.data(); }
    QString answer() { return m_answers.answer(); }

    // A failed move is recorded as a failure; otherwise the next answer would be read from the
    // wrong record and printed under the wrong heading.
    void moveNext()
    {
        if (ok() && !m_answers.moveNext())
            fail(QStringLiteral("The plan database could not move to its next question: ") + m_answers.lastError());
    }

    // Before anything is written: the plan database holds every list the compile reads, with
    // enough questions, and the contents template is there.
    bool check(const QString &planPath)
    {
        if (planPath.isEmpty())
            return fail(QStringLiteral("No business plan is open."));
        if (!QFile::exists(contentsTemplatePath()))
            return fail(QStringLiteral("The table of contents template is missing: ")
                        + QDir::toNativeSeparators(contentsTemplatePath()));
        // This moves the shared data control through all five lists and leaves it on the last one.
        // setUp() therefore opens Menu1 afresh before chapter 1 reads.
        db::DataControl &d = data();
        d.setDatabaseName(planPath);
        for (const ListNeed &list : kLists) {
            d.setRecordSource(QLatin1String(list.source));
            if (!d.Refresh())
                return fail(QStringLiteral("The plan database cannot be read: ") + QDir::toNativeSeparators(planPath)
                            + QStringLiteral("\r\n") + d.LastError());
            if (!d.Recordset().hasField(QStringLiteral("reponse")))
                return fail(QStringLiteral("The list \"%1\" of the plan database has no answers: ")
                                .arg(QLatin1String(list.source))
                            + QDir::toNativeSeparators(planPath));
            // Too few questions are found here, before any text is written: with 12 records in
            // Menu2 the compile would otherwise run out of answers in chapter 3. More records than
            // needed are accepted.
            if (d.Recordset().RecordCount() < list.records)
                return fail(QStringLiteral("The list \"%1\" of the plan database holds %2 questions; the compile needs %3: ")
                                .arg(QLatin1String(list.source))
                                .arg(d.Recordset().RecordCount())
                                .arg(list.records)
                            + QDir::toNativeSeparators(planPath));
        }
        for (const WorkbookNeed &need : kWorkbooks)
            if (!checkWorkbook(need, need.path(planPath)))
                return false;
        // At this point m_hadWindow is still false, so this asks only whether the text control
        // exists.
        if (!doc())
            return false;
        // From here on a null m_window means that the window was closed. A compile started without
        // a window leaves this false and depends on the text control alone.
        m_hadWindow = m_window != nullptr;
        return true;
    }

    // A workbook the chapters read: there, a workbook, with its sheets. The chapters still read
    // it at their own steps.
    bool checkWorkbook(const WorkbookNeed &need, const QString &path)
    {
        const QString name = QLatin1String(need.name);
        if (!QFileInfo(path).isFile())
            return fail(QStringLiteral("The %1 workbook is missing: ").arg(name) + native(path));
        // A workbook of its own, so that the check does not replace what the shared spreadsheet
        // control holds.
        wb::Workbook book;
        QString error;
        if (!wb::readVtsFile(path, book, &error))
            return fail(QStringLiteral("The %1 workbook cannot be read: ").arg(name) + native(path)
                        + QStringLiteral("\r\n") + error);
        if (book.sheetCount() < need.sheets)
            return fail(QStringLiteral("The %1 workbook must hold %2 sheets; it holds %3: ")
                            .arg(name)
                            .arg(need.sheets)
                            .arg(book.sheetCount())
                        + native(path));
        return true;
    }

    // Opens the first question list, names the window after the plan and writes the contents page.
    // Its early returns need no further handling, since the recorded failure stops the chapters
    // that follow.
    void setUp(const QString &planPath)
    {
        // Leaves the reader on the first record of Menu1 with no field bound; chapter1() binds the
        // answer field.
        if (!m_answers.open(planPath, QStringLiteral("Menu1"))) {
            fail(QStringLiteral("The plan database cannot be read: ") + m_answers.lastError());
            return;
        }
        if (m_window)
            m_window->setCaption(workspace::planStem(planPath) + QStringLiteral(".txm"));
        // Thousands of small edits follow, many inside tables: laid out once, when the contents
        // ask for pages (or earlier where a shown window paints).
        if (TextControl *t = doc())
            t->deferLayout();
        if (doc())
            writers::t1c(m_writers, QStringLiteral("Table of content"));
        sel(kCrLf);
        sel(kCrLf);
        // The template brings the eight contents fields.
        if (TextControl *t = doc()) {
            // The template's fields are found by comparing the numbers before and after the
            // import, as the document may already hold fields of its own.
            const std::set<int> before = fieldNumbers(t->document());
            if (!t->RTFImport(contentsTemplatePath())) {
                fail(QStringLiteral("The table of contents template cannot be read: ")
                     + QDir::toNativeSeparators(contentsTemplatePath()) + QStringLiteral("\r\n") + t->lastError());
                return;
            }
            const std::vector<int> added = newFields(before, t->document());
            // Must be exactly eight: m_contents has eight places, so more would be copied past its
            // end and fewer would leave a chapter without a page number.
            if (added.size() != 8) {
                fail(QStringLiteral("The table of contents template must hold eight fields; it holds %1.")
                         .arg(added.size()));
                return;
            }
            std::copy(added.begin(), added.end(), m_contents);
        }
        sel(kPageBreak);
    }

    // Inserts the title as a field and keeps that field's number, by which the page of the chapter
    // is found at the end.
    void chapterHeader(int chapter)
    {
        TextControl *t = doc();
        if (!t)
            return;
        const std::set<int> before = fieldNumbers(t->document());
        t->setRTFSelText(chapterHeaderRtf(chapter));
        const std::vector<int> added = newFields(before, t->document());
        // One header brings one field. With none or several, it would be unclear which field marks
        // the chapter.
        if (added.size() != 1) {
            fail(QStringLiteral("The header of chapter %1 could not be written.").arg(chapter));
            return;
        }
        // Chapters count from 1 and the array from 0: chapter 3 goes to index 2.
        m_chapters[chapter - 1] = added.front();
    }

    // The reader on a question list, on its first record, reading its answers.
    void switchReader(const QString &list)
    {
        if (ok() && !m_answers.switchTo(list))
            fail(QStringLiteral("The plan database cannot be read: ") + m_answers.lastError());
    }

    void chapter1()
    {
        chapterHeader(1);
        // setUp() left the reader unbound, and an unbound reader gives empty answers.
        m_answers.bind(QStringLiteral("reponse"));
        heading(QStringLiteral("1.1.1 Summary description"));
        if (TextControl *t = doc()) {
            // Three rows and two columns; the last argument, 10, is the table's number, by which
            // the cells below are addressed. Rows and columns count from 1.
            if (!t->TableInsert(3, 2, -1, 10)) {
                fail(QStringLiteral("The summary table could not be inserted."));
                return;
            }
            t->setTableCellText(10, 1, 1, QStringLiteral("Name: "));
            t->setTableCellText(10, 1, 2, answer());
            t->setTableCellText(10, 2, 1, QStringLiteral("Address: "));
            // The name came from the record the list was opened on, so the first move is made only
            // before the address.
            moveNext();
            t->setTableCellText(10, 2, 2, answer());
            t->setTableCellText(10, 3, 1, QStringLiteral("Telephone:"));
            moveNext();
            t->setTableCellText(10, 3, 2, answer());
        }
        sel(kCrLf);
        const char *headings[] = {"1.1.2 Planned launch date", "1.1.3 Activity sector",
                                  "1.1.4 Summary presentation of the project", "1.1.5 Competitive advantages",
                                  "1.2 Mission", "1.3 Objectives", "1.4 Timetable"};
        // The table used records 1 to 3. Each heading moves on before it reads, so these seven
        // take records 4 to 10.
        for (const char *h : headings) {
            heading(QString::fromUtf8(h));
            moveNext();
            sel(answer() + kCrLf);
            // Compares pointers, which works because h is taken from this same array. The last
            // heading ends the chapter with a page break, the others with an empty line.
            sel(h == headings[6] ? kPageBreak : kCrLf);
        }
        yield();
    }

    struct Entry {
        const char *heading; // "" for an answer without heading
        bool record;         // false: a heading only
    };

    // Headings and answer paragraphs: the first answer after a switch is the current record,
    // each later one moves on first.
    void entries(const std::vector<Entry> &list, bool &first)
    {
        // The caller keeps `first` between calls. Chapter 3 calls this three times for one list,
        // and only its very first answer is read without moving; resetting the flag would print
        // one answer twice.
        for (const Entry &e : list) {
            if (*e.heading)
                heading(QString::fromUtf8(e.heading));
            // A heading-only entry must not move the reader, or every later answer would slip by
            // one heading.
            if (!e.record)
                continue;
            if (!first)
                moveNext();
            first = false;
            sel(answer() + kCrLf + kCrLf);
        }
    }

    // Chapters 4 to 6: the header, the reader on the chapter's list, then headings and answers.
    void answerChapter(int chapter, const QString &list, const std::vector<Entry> &list_entries)
    {
        // The flag starts true because switchReader() has just gone to the first record of the
        // list.
        chapterHeader(chapter);
        switchReader(list);
        bool first = true;
        entries(list_entries, first);
        yield();
    }

    // ---- workbook steps

    // Each workbook is read at its step, from the plan path this compile started with.
    bool readWorkbook(int which)
    {
        // Replaces whatever the spreadsheet control held, so the caller has to choose a sheet
        // before it reads cells.
        if (!ok())
            return false;
        const WorkbookNeed &need = kWorkbooks[which];
        const QString path = need.path(m_plan);
        if (!m_spread.workbookRead(path, 5))
            return fail(QStringLiteral("The %1 workbook cannot be read: ").arg(QLatin1String(need.name)) + native(path)
                        + QStringLiteral("\r\n") + m_spread.lastError());
        return true;
    }

    void sheet(int n)
    {
        if (!ok())
            return;
        // The number is read back after it is set, so a sheet that was not selected becomes a
        // failure instead of cells read from the sheet that was active before.
        m_spread.setActiveSheet(n);
        if (m_spread.activeSheet() != n)
            fail(QStringLiteral("The workbook has no sheet %1.").arg(n));
    }

    // Takes the cell's own text; formatted() below gives it as its number format shows it, which
    // the statements with amounts and rates use.
    QString text(int r, int c) const { return m_spread.cellText(r, c); }
    QString formatted(int r, int c) const { return m_spread.cellFormattedText(r, c); }
    // Both readers look at the sheet active when they are called, not when they are made. Choose
    // the sheet before passing one to a table writer.
    tables::Cell textReader() const { return [this](int r, int c) { return text(r, c); }; }
    tables::Cell formattedReader() const { return [this](int r, int c) { return formatted(r, c); }; }

    void fontSize(int size)
    {
        if (TextControl *t = doc())
            t->setFontSize(size);
    }
    void justify()
    {
        if (TextControl *t = doc())
            t->setAlignment(3);
    }
    // Brings back the body text after a table set in a smaller size: Arial, 12 points, justified.
    void bodyFont()
    {
        if (TextControl *t = doc())
            t->setFontName(QStringLiteral("Arial"));
        fontSize(12);
        justify();
    }

    // One HTML table of the compile: its file written and closed, then `between` (the heading
    // that some sections write there), the insertion at the caret, a line break and a yield.
    void htmlTable(const QString &section, const std::function<void(writers::ScratchFile &)> &lines,
                   const std::function<void()> &between = {})
    {
        if (!doc())
            return;
        // The scratch file has one fixed path for all tables, so `between` must not write a table
        // of its own while this one waits to be loaded.
        writers::ScratchFile file;
        if (!file.open()) {
            fail(section + QStringLiteral(": ") + file.errorText());
            return;
        }
        lines(file);
        // Closed before the text control opens the same path. Closing is checked too, as buffered
        // text may fail to reach the disk only at this moment.
        if (!file.close()) {
            fail(section + QStringLiteral(": ") + file.errorText());
            return;
        }
        // The file is complete but not yet inserted, so a heading written here lands above the
        // table.
        if (between)
            between();
        // The document is asked for again, because `between` may have recorded a failure.
        if (TextControl *t = doc())
            if (!t->Load(writers::ScratchFile::path(), 0, TextControl::FormatHtml, true))
                fail(section + QStringLiteral(": the table could not be inserted into the document: ") + t->lastError());
        sel(kCrLf);
        yield();
    }

    // A table of the text control filled cell by cell: cells[i] goes to (row, column) of `at(i)`.
    void controlTable(const QString &section, int rows, int columns, int id,
                      const std::vector<std::pair<std::pair<int, int>, QString>> &cells)
    {
        TextControl *t = doc();
        if (!t)
            return;
        // The number given here names the table in the calls that fill it; the tables of this
        // compile use 10, 11, 70 and 100.
        if (!t->TableInsert(rows, columns, -1, id)) {
            fail(section + QStringLiteral(": the table could not be inserted."));
            return;
        }
        // Nothing yields between the insertion and the last cell, so the pointer fetched above can
        // be used throughout.
        for (const auto &[at, value] : cells)
            t->setTableCellText(id, at.first, at.second, value);
    }

    // ---- chapter 2

    void chapter2()
    {
        chapterHeader(2);
        // This chapter reads no answers; unbinding also clears the field of the main window's
        // label.
        m_answers.bind(QString());
        if (!readWorkbook(0))
            return;
        sheet(1);
        heading(QStringLiteral("2.1 Basic information"));
        const char *labels[] = {"Name: ", "Address: ", "Postal code: ", "Birth date: ", "Phone: ", "Fax: ", "E-mail: "};
        // The sheet rows behind the seven labels. Row 6 is passed over: "Birth date: " comes from
        // row 5 and "Phone: " from row 7, although they are neighbours in the printed table.
        const int rows[] = {2, 3, 4, 5, 7, 8, 9};
        std::vector<std::pair<std::pair<int, int>, QString>> cells;
        // Labels go to the first column and the values from sheet column 2 to the second; table
        // row i + 1 takes both from index i.
        for (int i = 0; i < 7; ++i)
            cells.push_back({{i + 1, 1}, QString::fromLatin1(labels[i])});
        for (int i = 0; i < 7; ++i)
            cells.push_back({{i + 1, 2}, text(rows[i], 2)});
        controlTable(QStringLiteral("2.1 Basic information"), 7, 2, 11, cells);
        sel(kCrLf);
        yield();

        const QString education = QStringLiteral("2.2 Education");
        // The heading is passed along to be written after the file is finished, whereas 2.3 writes
        // its heading first. Either way it stands above its table.
        htmlTable(education, [&](writers::ScratchFile &f) { tables::threeColumnList(f, textReader(), 13, 14, 19); },
                  [&] { heading(education); });
        const QString work = QStringLiteral("2.3 Work experience");
        heading(work);
        htmlTable(work, [&](writers::ScratchFile &f) { tables::threeColumnList(f, textReader(), 21, 22, 27); });
        sel(kCrLf);
        heading(QStringLiteral("2.4 Accomplishments"));
        // Six rows, one paragraph each; an empty cell still gives an empty line.
        for (int r = 29; r <= 34; ++r)
            sel(text(r, 1) + kCrLf);
        yield();
        sel(kPageBreak);
        chapter2Statements();
        sel(kPageBreak);
    }

    void chapter2Statements()
    {
        const QString balance = QStringLiteral("2.5 Personal balance sheet");
        heading(balance);
        // Chosen before the table is written, since the reader takes its cells from the active
        // sheet.
        sheet(2);
        htmlTable(balance, [&](writers::ScratchFile &f) { tables::personalBalance(f, formattedReader()); });
        const QString obligations = QStringLiteral("2.6 Financial obligations");
        heading(obligations);
        sheet(3);
        htmlTable(obligations, [&](writers::ScratchFile &f) { tables::obligations(f, formattedReader()); });
        const QString credit = QStringLiteral("2.7 Credit record");
        heading(credit);
        // Reads the same sheet 3 as the obligations above, so a sheet change between the two would
        // have to be undone here.
        htmlTable(credit, [&](writers::ScratchFile &f) { tables::creditRecord(f, formattedReader()); });
    }

    // ---- chapter 3

    void chapter3()
    {
        // Read before the header is written, so an unreadable workbook leaves no empty chapter
        // title behind.
        if (!readWorkbook(1))
            return;
        chapterHeader(3);
        switchReader(QStringLiteral("Menu2"));
        // One flag for the whole chapter: the three entries() calls below read 5, 5 and 3 answers
        // in a row from Menu2, with workbook tables in between.
        bool first = true;
        entries({{"3.1 The product of service", false}, {"3.1.1 Description of the product or service", true},
                 {"3.1.2 Strengths and weaknesses", true}, {"3.1.3 Guarantee", true},
                 {"3.1.4 After-sale service", true}, {"3.1.5 Breadth of customer services", true}},
                first);
        const QString comparative = QStringLiteral("3.1.6 Comparative table");
        heading(comparative);
        sheet(1);
        htmlTable(comparative, [&](writers::ScratchFile &f) { tables::fourColumnList(f, formattedReader(), 3, 4, 20); });
        entries({{"3.2 Activity sector", false}, {"3.2.1 General presentation", true}, {"3.2.2 Evolution", true},
                 {"3.2.3 Threats and opportunities", true}, {"3.2.4 Knowledge of the activity sector", true},
                 {"3.3 Target market", false}, {"3.3.1 Geographic area", true}},
                first);
        clientPortrait();
        competition();
        entries({{"3.5 Marketing strategy", false}, {"3.5.1 Advertising and promotion", true},
                 {"3.5.2 Pricing policy", true}, {"3.5.3 Sales and distribution", true}},
                first);
        sel(kPageBreak);
    }

    void clientPortrait()
    {
        const QString section = QStringLiteral("3.3.2 Portrait of the typical client");
        heading(section);
        // Read again: a version saved during the chapter's first yield is the one shown from here.
        if (!readWorkbook(1))
            return;
        // Needed again after the workbook has been read anew; the sheet chosen for the comparative
        // table no longer counts.
        sheet(2);
        sel(kCrLf + kCrLf + QStringLiteral("Here is a snapshot of our target customers:") + kCrLf + kCrLf);
        const char *labels[] = {"Nature of clientele",    "Description of clientele", "Main purchasing criteria",
                                "Sensitivity to price",   "How they buy",             "How they pay",
                                "Where they are located", "Current suppliers",        "Level of dependency",
                                "Nature of links with present suppliers"};
        std::vector<std::pair<std::pair<int, int>, QString>> cells;
        // Rows 1 to 10 of the table match rows 1 to 10 of the sheet, so the order of the labels
        // has to follow the sheet.
        for (int r = 1; r <= 10; ++r)
            cells.push_back({{r, 1}, QString::fromLatin1(labels[r - 1])});
        for (int r = 1; r <= 10; ++r)
            cells.push_back({{r, 2}, text(r, 2)});
        controlTable(section, 10, 2, 70, cells);
        yield();
        sel(kCrLf);
    }

    void competition()
    {
        const QString section = QStringLiteral("3.4 Competitive analysis");
        heading(section);
        sel(kCrLf);
        // Works on the workbook that clientPortrait() read, so it must stay after that call.
        sheet(3);
        htmlTable(section, [&](writers::ScratchFile &f) { tables::fourColumnList(f, formattedReader(), 4, 5, 16); });
        const QString advantages = QStringLiteral("Advantages of our offer");
        heading(advantages);
        // One column of three rows, filled from rows 18 to 20 of the same sheet 3.
        controlTable(advantages, 3, 1, 100, {{{1, 1}, text(18, 1)}, {{2, 1}, text(19, 1)}, {{3, 1}, text(20, 1)}});
        yield();
        sel(kCrLf + kCrLf);
    }

    // ---- chapter 7

    void chapter7()
    {
        if (!readWorkbook(2))
            return;
        // assumptions() chooses no sheet itself and relies on this one.
        sheet(workspace::Hypotheses);
        // Ends chapter 6, and comes after the read so that a failed read adds no empty page.
        sel(kPageBreak);
        chapterHeader(7);
        assumptions();
        incomeStatement();
        forecastBalance();
        cashFlowToAdvertising();
        breakEvenAndDepreciation();
        ratios();
    }

    // 7.1: the hypotheses of sheet 10 in fixed sentences.
    void assumptions()
    {
        heading(QStringLiteral("7.1 Initial assumptions"));
        sel(QStringLiteral("Here are the main financial hypotheses on which all the provisional financial planning of "
                           "the section will be based. ")
            + kCrLf + kCrLf);
        const char *endings[] = {" will be paid cash.", " will be paid in 30 days.", " will be paid in 60 days.",
                                 " will be paid in 90 days.", " will be paid after 90 days."};
        // Prints five rows of column 3 from firstRow on, each with the ending of the same index:
        // rows 3 to 7 for purchases, 11 to 15 for sales. If cell (3, 3) shows 40%, the first line
        // reads "40% will be paid cash." The fifth line adds an empty one to close the block.
        auto shares = [&](const char *title, const char *intro, int firstRow) {
            heading(QString::fromLatin1(title));
            sel(QString::fromLatin1(intro) + kCrLf);
            for (int i = 0; i < 5; ++i)
                sel(QStringLiteral("\t") + formatted(firstRow + i, 3) + QString::fromLatin1(endings[i]) + kCrLf
                    + (i == 4 ? kCrLf : QString()));
        };
        shares("7.1.1 Purchases", "We forecast that for each dollar of purchases :", 3);
        shares("7.1.2 Sales", "We forecast that for each dollar of sales :", 11);
        heading(QStringLiteral("7.1.3 Loans"));
        sel(QStringLiteral("The line of credit will be financed at ") + formatted(19, 3) + QStringLiteral(".") + kCrLf);
        // Row 20 holds the rate and row 24 the number of months; the long-term loan below pairs
        // rows 21 and 25 in the same way.
        sel(QStringLiteral("Short-term loans will be financed at ") + formatted(20, 3) + QStringLiteral(" over a ")
            + formatted(24, 3) + QStringLiteral(" months period.") + kCrLf);
        sel(QStringLiteral("Long-term loans will be financed at ") + formatted(21, 3) + QStringLiteral(" over a  ")
            + formatted(25, 3) + QStringLiteral(" months period.") + kCrLf + kCrLf);
        sel(kPageBreak);
        yield();
    }

    void incomeStatement()
    {
        const QString section = QStringLiteral("7.2 Income statement");
        heading(section);
        sheet(workspace::Income);
        // Set after the heading and put back to 12 after the table, so the small size applies to
        // the statement alone.
        fontSize(9);
        htmlTable(section, [&](writers::ScratchFile &f) { tables::incomeStatement(f, formattedReader()); });
        fontSize(12);
        justify();
        sel(kPageBreak);
    }

    void forecastBalance()
    {
        const QString section = QStringLiteral("7.3 Forecast balance sheet");
        sheet(workspace::Balance);
        heading(section);
        fontSize(9);
        htmlTable(section, [&](writers::ScratchFile &f) { tables::forecastBalance(f, formattedReader()); });
        // Without this the page break and the text after it would go on in the statement's 9
        // points.
        bodyFont();
        sel(kPageBreak);
        yield();
    }

    // A table writer of 7.4 to 7.9 between the font sizes the sections set around it.
    void writer(int sizeBefore, bool (*write)(const writers::Context &))
    {
        // Zero leaves the size as it is; 7.5 uses that, while the other calls ask for 6 points.
        if (sizeBefore)
            fontSize(sizeBefore);
        // The returned value is not looked at here: m_writers carries the same failure record that
        // the next step tests.
        if (doc())
            write(m_writers);
        // Set after each table, so that the heading and text which follow start from 12 points,
        // justified.
        fontSize(12);
        justify();
    }

    void cashFlowToAdvertising()
    {
        // Serves all three cash flow tables; the next sheet is chosen only for 7.5.
        sheet(workspace::Budget);
        heading(QStringLiteral("7.4 Cash flow budget"));
        heading(QStringLiteral("7.4.1 Year 1"));
        writer(6, writers::bdCAS1a);
        heading(QStringLiteral("7.4.2 Year 2"));
        writer(6, writers::bdCAS1b);
        heading(QStringLiteral("7.4.3 Cash flow budget summary"));
        writer(6, writers::bsd_som);
        sheet(workspace::Funds);
        heading(QStringLiteral("7.5 Need for and sources of financing"));
        writer(0, writers::beSOinsa);
        yield();
        sel(kPageBreak);
        sheet(workspace::Advertising);
        heading(QStringLiteral("7.6 Advertising and promotion"));
        writer(6, writers::puBlicit);
        yield();
    }

    void breakEvenAndDepreciation()
    {
        const QString section = QStringLiteral("7.7 Profitability threshold");
        sheet(workspace::BreakEven);
        heading(section);
        fontSize(8);
        htmlTable(section, [&](writers::ScratchFile &f) { tables::breakEven(f, formattedReader()); });
        bodyFont();
        sel(kPageBreak);
        yield();
        // Called directly rather than through writer(), so no font size is set around it, and no
        // sheet or heading is chosen here.
        if (doc())
            writers::AMOrtissement(m_writers);
    }

    void ratios()
    {
        sheet(workspace::Ratios);
        heading(QStringLiteral("7.9 Financial ratios"));
        writer(6, writers::ratiox);
        yield();
    }

    void chapter8()
    {
        chapterHeader(8);
        if (!ok())
            return;
        data().setRecordSource(QStringLiteral("menu5")); // the list chapter 6 opened: no refresh
        m_answers.moveFirst();
        m_answers.bind(QStringLiteral("Reponse"));
        // Takes the last record however many the list holds. Chapter 6 printed the first seven,
        // and chapter 7 read only workbooks, so the control is still on this list.
        m_answers.moveLast();
        sel(answer() + kCrLf);
    }

    void finish()
    {
        TextControl *t = doc();
        if (!t)
            return;
        {
            // Select-all of the editor, on this compile's document whichever window is active.
            ui::BusyPointer busy;
            // The whole document is selected for the one font change below; the caret then goes
            // back near the start, so that no selection is left.
            t->setSelStart(0);
            t->setSelLength(-1);
        }
        t->setFontName(QStringLiteral("Arial"));
        t->setSelStart(1);
        t->setSelLength(0);
        if (!tabledesmatieres(*t, m_contents, m_chapters)) {
            // The call yields, so false may mean a closed window. doc() then records that message
            // itself, and the one about page numbers is kept for the other case.
            if (!doc())
                return;
            fail(QStringLiteral("The page numbers of the table of contents could not be written."));
            return;
        }
        // Fetched again, because the pointer from the top of this method is older than the yields.
        if ((t = doc()))
            t->setSelStart(1);
    }

    QString m_plan;
    // Guarded pointers: they turn null when the control or the window is destroyed, which target()
    // tests.
    QPointer<TextControl> m_text;
    QPointer<editor::frmMDIChild> m_window;
    wb::WorkbookControl &m_spread;
    AnswerSource &m_answers;
    writers::FirstFailure &m_failure;
    const writers::Context m_writers;
    bool m_hadWindow = false;
    // Field numbers with chapter n at index n - 1 in both arrays, so tabledesmatieres() can pair
    // them by index.
    int m_contents[8] = {};
    int m_chapters[8] = {};
};

} // namespace

// Any number outside 1 to 8 gives an empty text instead of reading past the array.
QString chapterTitle(int chapter)
{
    static const char *titles[] = {"1. The Business Project", "2. The entrepreneur", "3. Marketing",
                                   "4. Production Activities", "5. Human resources", "6. Additional Information",
                                   "7. Financial planning", "8. Appendices"};
    return chapter >= 1 && chapter <= 8 ? QString::fromLatin1(titles[chapter - 1]) : QString();
}

// The title stands between the field start and end marks, which makes it the field that
// chapterHeader() looks for. Sizes are in half points: fs28 is 14-point bold for the title, fs24
// returns to 12 points for the text after it. The title goes in unescaped, so it must hold no
// braces or backslashes.
QString chapterHeaderRtf(int chapter)
{
    return QStringLiteral("{\\rtf1\\ansi \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;"
                          "\\red255\\green255\\blue255;}\\deftab1134\\paperw12240\\paperh15840\\margl1440\\margt1440"
                          "\\margr1440\\margb1440{\\*\\txfieldstart\\txfieldflags0 }\\plain\\f0\\fs28 \\b \\pard ")
           + chapterTitle(chapter) + QStringLiteral("{\\*\\txfieldend}\\plain\\f0\\fs24 \\par \\par }");
}

// Selects the current field, so setFieldCurrent() has to come first. Fields count characters from
// 1 and the selection from 0: a field from 11 to 20 gives start 10 and length 10.
void montrer(TextControl &text)
{
    text.setSelStart(text.FieldStart() - 1);
    text.setSelLength(text.FieldEnd() - text.FieldStart() + 1);
}

bool tabledesmatieres(TextControl &text, const int contentsFields[8], const int chapterFields[8])
{
    QPointer<TextControl> guard(&text);
    // All eight pages are asked before any number is written: a number written on the contents
    // page would make the next question lay the whole document out again. The chapters start
    // after page breaks, so the numbers cannot move them.
    int pages[8];
    for (int i = 0; i < 8; ++i) {
        // The number is read back to make sure the field exists; otherwise the page of some other
        // field would be taken.
        text.setFieldCurrent(chapterFields[i]);
        if (text.FieldCurrent() != chapterFields[i])
            return false;
        // Moves the selection to the chapter title, so that currentPage() below answers for that
        // place.
        montrer(text);
        ui::yieldToEvents();
        // The yield may have closed the window and destroyed the control, in which case `text`
        // must not be touched again.
        if (!guard)
            return false;
        // Kept by index until all eight are known; pages[2] is the page of chapter 3.
        pages[i] = text.currentPage();
    }
    // Each number would lay out the whole document below it again; whatever needs the layout
    // next makes it once.
    text.deferLayout();
    for (int i = 0; i < 8; ++i) {
        text.setFieldCurrent(contentsFields[i]);
        if (text.FieldCurrent() != contentsFields[i])
            return false;
        text.setFieldText(qint64(pages[i]));
    }
    return true;
}

bool compilePlan(const QString &planPath, const Context &context)
{
    Compiler compiler(context);
    return compiler.run(planPath);
}

// Puts together the context from the shared data control, answer label and spreadsheet, and turns
// the failure record into one message. `error` may be null and is left alone on success.
bool compilePlan(const QString &planPath, TextControl &text, editor::frmMDIChild *window, QString *error)
{
    workspace::SharedState &shared = workspace::sharedState();
    std::optional<wb::WorkbookControl> own; // only where nobody set the shared reader
    if (!shared.Spread)
        own.emplace();
    AnswerSource answers(shared.Data2, &shared.Label3);
    writers::FirstFailure failure;
    // The context refers to the locals above, which is enough because the compile is over when
    // this call returns.
    const bool ok = compilePlan(planPath, {text, window, shared.Spread ? *shared.Spread : *own, answers, failure});
    if (!ok && error)
        *error = failure.message();
    return ok;
}

bool imp_fin_Click()
{
    // Comes first so that the commands are restored on each return below, and only after the
    // closing message has been dismissed.
    PrintItemsGuard guard;
    const QString plan = workspace::sharedState().planPath();
    // Shows the editor before its active window is asked for. That window is the one the plan is
    // written into.
    editor::Zoder::Show();
    editor::frmMDIChild *window = editor::ActiveForm();
    if (!window || !window->TextControl1()) {
        ui::dialogs().msgBox(QStringLiteral("There is no document window to receive the business plan."),
                             ui::vbExclamation, kTitle);
        return false;
    }
    QString error;
    if (!compilePlan(plan, *window->TextControl1(), window, &error)) {
        ui::dialogs().msgBox(error, ui::vbExclamation, kTitle);
        return false;
    }
    ui::dialogs().msgBox(QStringLiteral("Your business plan is now compiled."), ui::vbInformation, kTitle);
    return true;
}

void imp_pl_Click() { editor::Zoder::Show(); }

void registerCommands()
{
    // The result is dropped, as the handler has already told the user how it ended.
    workspace::setCommand(kPrintCommands[0], [] { imp_fin_Click(); });
    workspace::setCommand(kPrintCommands[1], [] { pagt_Click(); });
    workspace::setCommand(kPrintCommands[2], [] { imp_pl_Click(); });
}

// An empty function in place of each handler takes it away again.
void unregisterCommands()
{
    for (const QString &name : kPrintCommands)
        workspace::setCommand(name, {});
}

// Opens the title page template as a new document and fills its four fields: the date and time,
// the first answer of Menu1, and the name and phone from the promoter workbook. A source that
// cannot be read does not stop the others.
bool pagt_Click()
{
    editor::Zoder::Show();
    // The editor has said why the template did not open: fill no other window.
    if (!editor::OpenDocument(ui::programFile(settings::kTitlePageTemplate)))
        return false;
    editor::frmMDIChild *window = editor::ActiveForm();
    if (!window)
        return false;
    TextControl *text = window->TextControl1();
    workspace::SharedState &shared = workspace::sharedState();
    const QString plan = shared.planPath();

    text->setFieldCurrent(1);
    text->setFieldText(QDateTime::currentDateTime());
    text->setFieldCurrent(2);
    QStringList missing; // what could not be read, for one message at the end
    AnswerSource answers(shared.Data2, &shared.Label3);
    const bool opened = answers.open(plan, QStringLiteral("Menu1"));
    if (!opened)
        missing << QDir::toNativeSeparators(plan);
    answers.bind(QStringLiteral("reponse"));
    // Without the database the field is emptied, so the template's own text does not pass for an
    // answer.
    text->setFieldText(opened ? answers.answer() : QString());
    wb::WorkbookControl own;
    // The local control is used only where no shared one has been set.
    wb::WorkbookControl *spread = shared.Spread ? shared.Spread : &own;
    const QString promoter = workspace::promoterWorkbookPath(plan);
    if (spread->workbookRead(promoter, 5)) {
        spread->setActiveSheet(1);
        // Cells (2, 2) and (7, 2) are the ones chapter 2 prints as "Name: " and "Phone: ". If the
        // workbook cannot be read, fields 3 and 4 keep the template's text.
        text->setFieldCurrent(3);
        text->setFieldText(spread->cellText(2, 2));
        text->setFieldCurrent(4);
        text->setFieldText(spread->cellText(7, 2));
    } else {
        missing << QDir::toNativeSeparators(promoter);
    }
    if (QAction *print = window->mnuFile_Print())
        print->setEnabled(false);
    // A new document: Save asks for a name and never writes over the shipped template.
    window->setCaption(QStringLiteral("Untitled:") + window->Tag());
    if (!missing.isEmpty())
        ui::dialogs().msgBox(QStringLiteral("The title page is incomplete: these files cannot be read:\r\n")
                                 + missing.join(QStringLiteral("\r\n")),
                             ui::vbExclamation, QStringLiteral("A title page"));
    // An incomplete page still counts as made; false is returned only when there is no document to
    // fill.
    return true;
}

} // namespace compile
