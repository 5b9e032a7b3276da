#include "Compile.h"

#include "editor/DocumentCommands.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Settings.h"
#include "TextFormats.h"
#include "view/TextControl.h"
#include "view/WorkbookControl.h"
#include "workspace/Commands.h"
#include "workspace/SharedState.h"
#include "writers/Writers.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace compile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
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
const ListNeed kLists[] = {{"Menu1", 10}, {"Menu3", 8}, {"Menu4", 7}, {"menu5", 7}};

// Field numbers present in the document.
std::set<int> fieldNumbers(const QTextDocument *doc)
{
    std::set<int> numbers;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const int n = it.fragment().charFormat().intProperty(textfmt::FieldNumber);
            if (n > 0)
                numbers.insert(n);
        }
    return numbers;
}

// The fields an insertion created: the numbers present after it and not before.
std::vector<int> newFields(const std::set<int> &before, const QTextDocument *doc)
{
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
    PrintItemsGuard()
    {
        for (const QString &name : kPrintCommands) {
            m_was.push_back(workspace::commandEnabled(name));
            workspace::setCommandEnabled(name, false);
        }
    }
    ~PrintItemsGuard()
    {
        for (size_t i = 0; i < std::size(kPrintCommands); ++i)
            workspace::setCommandEnabled(kPrintCommands[i], m_was[i]);
    }
    PrintItemsGuard(const PrintItemsGuard &) = delete;
    PrintItemsGuard &operator=(const PrintItemsGuard &) = delete;

private:
    std::vector<bool> m_was;
};

class Compiler {
public:
    explicit Compiler(const Context &c)
        : m_text(&c.text), m_window(c.window), m_spread(c.spread), m_answers(c.answers), m_failure(c.failure),
          m_writers{[this]() -> TextControl * { return target(); }, &c.spread, &c.failure}
    {
    }

    bool run(const QString &planPath)
    {
        if (!check(planPath))
            return false;
        setUp(planPath);
        chapter1();
        placeholderChapter(2);
        placeholderChapter(3);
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
        placeholderChapter(7);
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
        if (!ok())
            return nullptr;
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
            if (d.Recordset().RecordCount() < list.records)
                return fail(QStringLiteral("The list \"%1\" of the plan database holds %2 questions; the compile needs %3: ")
                                .arg(QLatin1String(list.source))
                                .arg(d.Recordset().RecordCount())
                                .arg(list.records)
                            + QDir::toNativeSeparators(planPath));
        }
        if (!doc())
            return false;
        m_hadWindow = m_window != nullptr;
        return true;
    }

    void setUp(const QString &planPath)
    {
        if (!m_answers.open(planPath, QStringLiteral("Menu1"))) {
            fail(QStringLiteral("The plan database cannot be read: ") + m_answers.lastError());
            return;
        }
        if (m_window)
            m_window->setCaption(workspace::planStem(planPath) + QStringLiteral(".txm"));
        if (doc())
            writers::t1c(m_writers, QStringLiteral("Table of content"));
        sel(kCrLf);
        sel(kCrLf);
        // The template brings the eight contents fields.
        if (TextControl *t = doc()) {
            const std::set<int> before = fieldNumbers(t->document());
            if (!t->RTFImport(contentsTemplatePath())) {
                fail(QStringLiteral("The table of contents template cannot be read: ")
                     + QDir::toNativeSeparators(contentsTemplatePath()) + QStringLiteral("\r\n") + t->lastError());
                return;
            }
            const std::vector<int> added = newFields(before, t->document());
            if (added.size() != 8) {
                fail(QStringLiteral("The table of contents template must hold eight fields; it holds %1.")
                         .arg(added.size()));
                return;
            }
            std::copy(added.begin(), added.end(), m_contents);
        }
        sel(kPageBreak);
    }

    void chapterHeader(int chapter)
    {
        TextControl *t = doc();
        if (!t)
            return;
        const std::set<int> before = fieldNumbers(t->document());
        t->setRTFSelText(chapterHeaderRtf(chapter));
        const std::vector<int> added = newFields(before, t->document());
        if (added.size() != 1) {
            fail(QStringLiteral("The header of chapter %1 could not be written.").arg(chapter));
            return;
        }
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
        m_answers.bind(QStringLiteral("reponse"));
        heading(QStringLiteral("1.1.1 Summary description"));
        if (TextControl *t = doc()) {
            if (!t->TableInsert(3, 2, -1, 10)) {
                fail(QStringLiteral("The summary table could not be inserted."));
                return;
            }
            t->setTableCellText(10, 1, 1, QStringLiteral("Name: "));
            t->setTableCellText(10, 1, 2, answer());
            t->setTableCellText(10, 2, 1, QStringLiteral("Address: "));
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
        for (const char *h : headings) {
            heading(QString::fromUtf8(h));
            moveNext();
            sel(answer() + kCrLf);
            sel(h == headings[6] ? kPageBreak : kCrLf);
        }
        yield();
    }

    struct Entry {
        const char *heading; // "" for an answer without heading
        bool record;         // false: a heading only
    };

    // Chapters 4 to 6: the header, the reader on the chapter's list, then headings and answers;
    // the first answer is the first record, each later one moves on first.
    void answerChapter(int chapter, const QString &list, const std::vector<Entry> &entries)
    {
        chapterHeader(chapter);
        switchReader(list);
        bool first = true;
        for (const Entry &e : entries) {
            if (*e.heading)
                heading(QString::fromUtf8(e.heading));
            if (!e.record)
                continue;
            if (!first)
                moveNext();
            first = false;
            sel(answer() + kCrLf + kCrLf);
        }
        yield();
    }

    // Chapters still to come keep their header (and with it the field numbering) and the page
    // breaks that separate them.
    void placeholderChapter(int chapter)
    {
        if (chapter == 7)
            sel(kPageBreak);
        chapterHeader(chapter);
        if (chapter == 2)
            m_answers.bind(QString());
        sel(kPageBreak);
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
            t->setSelStart(0);
            t->setSelLength(-1);
        }
        t->setFontName(QStringLiteral("Arial"));
        t->setSelStart(1);
        t->setSelLength(0);
        if (!tabledesmatieres(*t, m_contents, m_chapters)) {
            if (!doc())
                return;
            fail(QStringLiteral("The page numbers of the table of contents could not be written."));
            return;
        }
        if ((t = doc()))
            t->setSelStart(1);
    }

    QPointer<TextControl> m_text;
    QPointer<editor::frmMDIChild> m_window;
    wb::WorkbookControl &m_spread;
    AnswerSource &m_answers;
    writers::FirstFailure &m_failure;
    const writers::Context m_writers;
    bool m_hadWindow = false;
    int m_contents[8] = {};
    int m_chapters[8] = {};
};

} // namespace

QString chapterTitle(int chapter)
{
    static const char *titles[] = {"1. The Business Project", "2. The entrepreneur", "3. Marketing",
                                   "4. Production Activities", "5. Human resources", "6. Additional Information",
                                   "7. Financial planning", "8. Appendices"};
    return chapter >= 1 && chapter <= 8 ? QString::fromLatin1(titles[chapter - 1]) : QString();
}

QString chapterHeaderRtf(int chapter)
{
    return QStringLiteral("{\\rtf1\\ansi \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;"
                          "\\red255\\green255\\blue255;}\\deftab1134\\paperw12240\\paperh15840\\margl1440\\margt1440"
                          "\\margr1440\\margb1440{\\*\\txfieldstart\\txfieldflags0 }\\plain\\f0\\fs28 \\b \\pard ")
           + chapterTitle(chapter) + QStringLiteral("{\\*\\txfieldend}\\plain\\f0\\fs24 \\par \\par }");
}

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
        text.setFieldCurrent(chapterFields[i]);
        if (text.FieldCurrent() != chapterFields[i])
            return false;
        montrer(text);
        ui::yieldToEvents();
        if (!guard)
            return false;
        pages[i] = text.currentPage();
    }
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

bool compilePlan(const QString &planPath, TextControl &text, editor::frmMDIChild *window, QString *error)
{
    workspace::SharedState &shared = workspace::sharedState();
    std::optional<wb::WorkbookControl> own; // only where nobody set the shared reader
    if (!shared.Spread)
        own.emplace();
    AnswerSource answers(shared.Data2, &shared.Label3);
    writers::FirstFailure failure;
    const bool ok = compilePlan(planPath, {text, window, shared.Spread ? *shared.Spread : *own, answers, failure});
    if (!ok && error)
        *error = failure.message();
    return ok;
}

bool imp_fin_Click()
{
    PrintItemsGuard guard;
    const QString plan = workspace::sharedState().planPath();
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
    workspace::setCommand(kPrintCommands[0], [] { imp_fin_Click(); });
    workspace::setCommand(kPrintCommands[1], [] { pagt_Click(); });
    workspace::setCommand(kPrintCommands[2], [] { imp_pl_Click(); });
}

void unregisterCommands()
{
    for (const QString &name : kPrintCommands)
        workspace::setCommand(name, {});
}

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
    text->setFieldText(opened ? answers.answer() : QString());
    wb::WorkbookControl own;
    wb::WorkbookControl *spread = shared.Spread ? shared.Spread : &own;
    const QString promoter = workspace::promoterWorkbookPath(plan);
    if (spread->workbookRead(promoter, 5)) {
        spread->setActiveSheet(1);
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
    return true;
}

} // namespace compile
