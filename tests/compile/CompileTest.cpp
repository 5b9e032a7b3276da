// The compile of "The current business plan" and the title page, on a plan made from the plan
// template with a distinct answer stored in every record of each list.
#include "compile/Compile.h"

#include "EditorWindows.h"
#include "PlanWorkbooks.h"
#include "ShippedFiles.h"
#include "platform/text/TextFormats.h"
#include "editor/DocumentCommands.h"
#include "editor/DocumentRegistry.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "platform/data/DataControl.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/text/view/TextControl.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "workspace/Commands.h"
#include "workspace/PlanFiles.h"
#include "workspace/SharedState.h"
#include "writers/ScratchFile.h"
#include "editor/DocumentFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QImage>
#include <QProcess>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

const char *kLists[] = {"Menu1", "Menu2", "Menu3", "Menu4", "Menu5"};

// "M3-A2" is the answer of record 2 of "Menu3".
QString answerOf(int list, int record) { return QStringLiteral("M%1-A%2").arg(list).arg(record); }

// The text of field n of the document (empty when there is none).
QString fieldText(TextControl &text, int n)
{
    text.setFieldCurrent(n);
    return text.FieldCurrent() == n ? text.FieldText() : QString();
}

int fieldPage(TextControl &text, int n)
{
    text.setFieldCurrent(n);
    compile::montrer(text);
    return text.currentPage();
}

QTextTable *tableAfter(QTextDocument *doc, const QString &heading);

class CompileTest : public ::testing::Test {
public:
    void SetUp() override
    {
        m_folder = testsupport::makeProgramFolder();
        ui::setProgramFolder(m_folder->path());
        makePlan();
        workspace::sharedState().Label5.setCaption(m_plan);
        editor::Zoder::Show();
        ASSERT_NE(editor::ActiveForm(), nullptr);
    }
    void TearDown() override
    {
        closeEditor();
        workspace::sharedState().Data2.close();
        workspace::sharedState().Label3.setDataField(QString());
        workspace::sharedState().Label5.setCaption(QString());
    }

    // A plan made as the program makes one, with every answer typed.
    void makePlan()
    {
        QDir(m_folder->path()).mkpath(QStringLiteral("Plans"));
        QFile::remove(m_folder->filePath(QStringLiteral("Plans/shop.pag")));
        const workspace::PlanCreation made =
            workspace::createPlanFiles(m_folder->filePath(QStringLiteral("Plans")), QStringLiteral("shop"), ui::programFolder());
        ASSERT_EQ(made.status, workspace::PlanCreation::Created) << made.error.toStdString();
        m_plan = made.planPath;
        fillAnswers(m_plan);
    }

    static void closeEditor() { testsupport::closeEditor(); }

    // Every record of every list gets its own answer, through the data control.
    // padTo: each answer lengthened to about that many characters (0 keeps "M1-A1" alone).
    static void fillAnswers(const QString &plan, int padTo = 0)
    {
        db::DataControl d;
        d.setDatabaseName(plan);
        for (int l = 0; l < 5; ++l) {
            d.setRecordSource(QLatin1String(kLists[l]));
            ASSERT_TRUE(d.Refresh()) << d.LastError().toStdString();
            int record = 1;
            for (d.Recordset().MoveFirst(); !d.Recordset().Eof(); d.Recordset().MoveNext(), ++record)
            {
                QString answer = answerOf(l + 1, record);
                while (answer.size() < padTo)
                    answer += QStringLiteral(" and a few more words about the project");
                ASSERT_TRUE(d.Recordset().setField(QStringLiteral("reponse"), answer));
            }
        }
        d.close();
    }

    editor::frmMDIChild &window() { return *editor::ActiveForm(); }
    TextControl &text() { return *window().TextControl1(); }
    QString plainText() { return text().document()->toPlainText(); }

    ui::ScopedScriptedDialogs m_dialogs;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_plan;
};

// Texts of the compiled plan in document order.
QStringList expectedOrder()
{
    QStringList order{"Table of content", "1. The Business Project\t", "8. Appendices\t",
                      "1. The Business Project", "1.1.1 Summary description", "Name: ", "M1-A1", "Address: ",
                      "M1-A2", "Telephone:", "M1-A3", "1.1.2 Planned launch date", "M1-A4", "1.1.3 Activity sector",
                      "M1-A5", "1.1.4 Summary presentation of the project", "M1-A6", "1.1.5 Competitive advantages",
                      "M1-A7", "1.2 Mission", "M1-A8", "1.3 Objectives", "M1-A9", "1.4 Timetable", "M1-A10",
                      "2. The entrepreneur", "2.1 Basic information", "Name: ", "P1.2.2", "Address: ", "P1.3.2",
                      "Postal code: ", "P1.4.2", "Birth date: ", "P1.5.2", "Phone: ", "P1.7.2", "Fax: ", "P1.8.2",
                      "E-mail: ", "P1.9.2", "2.2 Education", "P1.13.1", "P1.13.3", "P1.19.3", "2.3 Work experience",
                      "P1.21.1", "P1.27.3", "2.4 Accomplishments", "P1.29.1\nP1.30.1\nP1.31.1\nP1.32.1\nP1.33.1\nP1.34.1\n",
                      "2.5 Personal balance sheet", "Assets", "P2.2.1", "P2.2.2", "P2.11.2", "P2.12.3",
                      "Liabilities", "P2.16.1", "P2.21.2", "P2.22.3", "2.6 Financial obligations", "P3.2.1", "P3.3.2",
                      "Total", "P3.4.3", "2.7 Credit record", "P3.6.1", "P3.6.4", "P3.11.4",
                      "3. Marketing", "3.1 The product of service", "3.1.1 Description of the product or service",
                      "M2-A1", "3.1.2 Strengths and weaknesses", "M2-A2", "3.1.3 Guarantee", "M2-A3",
                      "3.1.4 After-sale service", "M2-A4", "3.1.5 Breadth of customer services", "M2-A5",
                      "3.1.6 Comparative table", "M1.3.1", "M1.3.4", "M1.4.1", "M1.20.4", "3.2 Activity sector",
                      "3.2.1 General presentation", "M2-A6", "3.2.2 Evolution", "M2-A7", "3.2.3 Threats and opportunities",
                      "M2-A8", "3.2.4 Knowledge of the activity sector", "M2-A9", "3.3 Target market",
                      "3.3.1 Geographic area", "M2-A10", "3.3.2 Portrait of the typical client",
                      "\n\nHere is a snapshot of our target customers:\n\n", "Nature of clientele", "M2.1.2",
                      "Description of clientele", "M2.2.2", "Nature of links with present suppliers", "M2.10.2",
                      "3.4 Competitive analysis", "M3.4.1", "M3.16.4", "Advantages of our offer", "M3.18.1",
                      "M3.19.1", "M3.20.1", "3.5 Marketing strategy", "3.5.1 Advertising and promotion", "M2-A11",
                      "3.5.2 Pricing policy", "M2-A12", "3.5.3 Sales and distribution", "M2-A13",
                      "4. Production Activities", "4.1 Production", "M3-A1",
                      "4.2 Equipment", "M3-A2", "4.3 Technology", "M3-A3", "4.4 Quality", "M3-A4",
                      "4.5 Environment", "M3-A5", "4.6 Location", "M3-A6", "M3-A7", "M3-A8", "5. Human resources",
                      "5.1  Entrepreneur's role", "M4-A1", "5.2  Work force", "5.2.1  Number of jobs created",
                      "M4-A2", "5.2.2  Type of jobs", "M4-A3", "5.2.3  Job prerequisites", "M4-A4",
                      "5.2.4  Available skills", "M4-A5", "5.3  External sources", "M4-A6",
                      "5.4  Board of directors of advisory committee", "M4-A7", "6. Additional Information",
                      "6.1  Legal structure of the company", "M5-A1", "6.2 Governmental regulations",
                      "6.2.1 Municipal", "M5-A2", "6.2.2 Provincial / State", "M5-A3", "6.2.3 Federal", "M5-A4",
                      "6.3 Additional information regarding suppliers", "M5-A5",
                      "6.4 Additional information regarding clients", "M5-A6",
                      "6.5 Additional information regarding the association", "M5-A7", "7. Financial planning",
                      "7.1 Initial assumptions",
                      "Here are the main financial hypotheses on which all the provisional financial planning of the "
                      "section will be based. \n\n7.1.1 Purchases",
                      "We forecast that for each dollar of purchases :\n\tF10.3.3 will be paid cash.\n"
                      "\tF10.4.3 will be paid in 30 days.\n\tF10.5.3 will be paid in 60 days.\n"
                      "\tF10.6.3 will be paid in 90 days.\n\tF10.7.3 will be paid after 90 days.\n\n7.1.2 Sales",
                      "We forecast that for each dollar of sales :\n\tF10.11.3 will be paid cash.\n"
                      "\tF10.12.3 will be paid in 30 days.\n\tF10.13.3 will be paid in 60 days.\n"
                      "\tF10.14.3 will be paid in 90 days.\n\tF10.15.3 will be paid after 90 days.\n\n7.1.3 Loans",
                      "The line of credit will be financed at F10.19.3.\n"
                      "Short-term loans will be financed at F10.20.3 over a F10.24.3 months period.\n"
                      "Long-term loans will be financed at F10.21.3 over a  F10.25.3 months period.\n\n",
                      "7.2 Income statement", "F5.3.1", "F5.4.1", "F5.43.3", "7.3 Forecast balance sheet", "F3.2.1",
                      "F3.3.2", "F3.20.3", "LIABILITIES", "Short-term liabilities", "F3.24.1", "Long-term liabilities",
                      "F3.31.1", "Shareholder's equity", "F3.36.1", "F3.42.3", "7.4 Cash flow budget", "7.4.1 Year 1",
                      "7.4.2 Year 2", "7.4.3 Cash flow budget summary", "7.5 Need for and sources of financing",
                      "7.6 Advertising and promotion", "7.7 Profitability threshold", "Year 1", "Forecasted sales",
                      "F1.5.2", "F1.5.5", "Operation costs", "F1.9.1", "F1.26.7", "F1.27.1", "Break-even point",
                      "F1.29.2", "F1.29.5", "7.8 Depreciation and amortization table", "7.9 Financial ratios",
                      "8. Appendices"};
    return order;
}

TEST_F(CompileTest, CompilesThePlanInOrder)
{
    ASSERT_TRUE(testsupport::fillWithCellNames(m_plan));
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click()) << (m_dialogs.asked().empty() ? "" : m_dialogs.last().text.toStdString());
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("Your business plan is now compiled."));
    EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Compilation"));
    EXPECT_EQ(m_dialogs.last().icon(), int(ui::vbInformation));
    EXPECT_EQ(m_dialogs.last().buttons(), int(ui::vbOKOnly));

    const QString all = plainText().replace(QChar(0x2029), QLatin1Char('\n'));
    qsizetype at = 0;
    for (const QString &expected : expectedOrder()) {
        const qsizetype found = all.indexOf(expected, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << expected.toStdString();
        at = found + expected.size();
    }
    // Chapter 8 holds the last answer of the credibility list and one line break: the end.
    db::DataControl d;
    d.setDatabaseName(m_plan);
    d.setRecordSource(QStringLiteral("Menu5"));
    ASSERT_TRUE(d.Refresh());
    const int last = d.Recordset().RecordCount();
    d.close();
    EXPECT_TRUE(all.endsWith(QStringLiteral("8. Appendices\n\n") + answerOf(5, last) + QStringLiteral("\n")))
        << all.right(60).toStdString();

    // The 1.1.1 table.
    QTextTable *table = nullptr;
    for (QTextFrame *f : text().document()->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable *>(f)))
            break;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(text().TableCellText(10, 1, 1), QStringLiteral("Name: "));
    EXPECT_EQ(text().TableCellText(10, 3, 1), QStringLiteral("Telephone:"));
    EXPECT_EQ(text().TableCellText(10, 3, 2), QStringLiteral("M1-A3"));
    // The heading's empty paragraph stands above the table, the line break's below it.
    const QTextBlock above = text().document()->findBlock(table->firstPosition() - 1);
    const QTextBlock below = text().document()->findBlock(table->lastPosition() + 1);
    EXPECT_TRUE(above.text().isEmpty()) << above.text().toStdString();
    EXPECT_EQ(above.previous().text(), QStringLiteral("1.1.1 Summary description"));
    EXPECT_TRUE(below.text().isEmpty()) << below.text().toStdString();
    EXPECT_EQ(below.next().text(), QStringLiteral("1.1.2 Planned launch date"));

    // The 2.2 table as the HTML block leaves it: the heading's empty paragraph above it, the
    // block's line break below it, then the next heading.
    QTextTable *education = tableAfter(text().document(), QStringLiteral("2.2 Education"));
    ASSERT_NE(education, nullptr);
    const QTextBlock aboveEducation = text().document()->findBlock(education->firstPosition() - 1);
    const QTextBlock belowEducation = text().document()->findBlock(education->lastPosition() + 1);
    EXPECT_TRUE(aboveEducation.text().isEmpty()) << aboveEducation.text().toStdString();
    EXPECT_EQ(aboveEducation.previous().text(), QStringLiteral("2.2 Education"));
    EXPECT_TRUE(belowEducation.text().isEmpty()) << belowEducation.text().toStdString();
    EXPECT_EQ(belowEducation.next().text(), QStringLiteral("2.3 Work experience"));

    // Fields 1 to 8 the contents, 9 to 16 the chapter headers; each chapter on its own page,
    // and the contents field of each holds that page.
    EXPECT_EQ(text().FieldCount(), 16);
    int previous = 1;
    for (int chapter = 1; chapter <= 8; ++chapter) {
        SCOPED_TRACE(chapter);
        EXPECT_EQ(fieldText(text(), chapter + 8), compile::chapterTitle(chapter));
        const int page = fieldPage(text(), chapter + 8);
        EXPECT_GT(page, previous);
        EXPECT_EQ(fieldText(text(), chapter), QString::number(page));
        previous = page;
    }
    EXPECT_EQ(fieldPage(text(), 9), 2);
    EXPECT_EQ(previous, text().CurrentPages());

    // The whole document in Arial; caption = plan stem + ".txm"; the caret after the first character.
    EXPECT_EQ(window().Caption(), m_folder->filePath(QStringLiteral("Plans/shop.txm")));
}

TEST_F(CompileTest, SaveWritesThePlanFileWithoutAskingAndPageStaysA4)
{
    textcore::PageSetup a4 = text().pageSetup();
    a4.width = 11906;
    a4.height = 16838;
    text().setPageSetup(a4);
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click());
    // The chapter headers' RTF names a Letter page: the document stays A4.
    EXPECT_EQ(text().PageWidth(), 11906);
    EXPECT_EQ(text().PageHeight(), 16838);
    m_dialogs.clearAsked();
    editor::SaveDocument();
    EXPECT_TRUE(m_dialogs.asked().empty());
    EXPECT_TRUE(QFile::exists(m_folder->filePath(QStringLiteral("Plans/shop.txm"))));
}

// A second compile into the same document numbers its own contents page.
TEST_F(CompileTest, SecondCompileNumbersItsOwnFields)
{
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click());
    const int firstPages = text().CurrentPages();
    QStringList firstNumbers;
    for (int chapter = 1; chapter <= 8; ++chapter)
        firstNumbers << fieldText(text(), chapter);
    text().setSelStart(text().document()->characterCount() - 1); // the second plan after the first
    text().setSelText(QString(QChar(12)));
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click());
    EXPECT_EQ(text().FieldCount(), 32);
    // The first plan's numbers stay; the second's fields 17 to 24 hold pages after the first.
    for (int chapter = 1; chapter <= 8; ++chapter) {
        SCOPED_TRACE(chapter);
        EXPECT_EQ(fieldText(text(), chapter), firstNumbers[chapter - 1]);
        const int page = fieldPage(text(), 24 + chapter);
        EXPECT_GT(page, firstPages);
        EXPECT_EQ(fieldText(text(), 16 + chapter), QString::number(page));
    }
}

// Drops every record of a question list but its first `count`.
void keepFirstRecords(const QString &plan, const char *list, int count)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("spoil"));
        db.setDatabaseName(plan);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM %1 WHERE rowid NOT IN (SELECT rowid FROM %1 LIMIT %2)")
                               .arg(QLatin1String(list))
                               .arg(count)));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("spoil"));
}

// Before anything is written: a missing contents template or a list short of questions gives
// one clear message and an untouched document.
TEST_F(CompileTest, MissingInputsStopBeforeWriting)
{
    struct Case {
        const char *name;
        std::function<void(CompileTest &)> spoil;
        QString inMessage;
    };
    const std::vector<Case> cases{
        {"no tdm.rtf", [](CompileTest &t) { QFile::remove(t.m_folder->filePath(QStringLiteral("tdm.rtf"))); },
         QStringLiteral("tdm.rtf")},
        {"no plan database", [](CompileTest &t) { QFile::remove(t.m_plan); }, QStringLiteral("shop.pag")},
        // Menu4 keeps 6 of the 7 questions that chapter 5 reads.
        {"short list", [](CompileTest &t) { keepFirstRecords(t.m_plan, "Menu4", 6); }, QStringLiteral("\"Menu4\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a fresh plan and contents template.
        makePlan();
        QFile::copy(testsupport::shippedDir() + QStringLiteral("/tdm.rtf"), m_folder->filePath(QStringLiteral("tdm.rtf")));
        c.spoil(*this);
        m_dialogs.clearAsked();
        m_dialogs.pushButton(ui::vbOK);
        EXPECT_FALSE(compile::imp_fin_Click());
        ASSERT_EQ(m_dialogs.asked().size(), 1u);
        EXPECT_TRUE(m_dialogs.last().text.contains(c.inMessage)) << m_dialogs.last().text.toStdString();
        EXPECT_EQ(m_dialogs.last().title, QStringLiteral("Compilation"));
        EXPECT_TRUE(text().document()->isEmpty());
        EXPECT_EQ(text().FieldCount(), 0);
    }
}

// The window closed during a yield: the compile stops with one message and no crash. The
// "&Print" commands are disabled while it runs and enabled again afterwards, and menu items
// that follow them in the command table show it.
TEST_F(CompileTest, ClosedWindowStopsTheCompileAndPrintItemsComeBack)
{
    QMainWindow main;
    QMenu *print = main.menuBar()->addMenu(QStringLiteral("&Print"));
    QList<QAction *> items;
    for (const char *name : {"imp_fin", "pagt", "imp_pl"}) {
        QAction *a = print->addAction(QLatin1String(name));
        workspace::followCommandEnabled(QLatin1String(name), a, [a](bool on) { a->setEnabled(on); });
        items << a;
    }
    main.show();
    bool disabledDuring = false;
    QPointer<editor::frmMDIChild> target = editor::ActiveForm();
    QTimer::singleShot(0, [&] {
        disabledDuring = !items[0]->isEnabled() && !items[1]->isEnabled() && !items[2]->isEnabled();
        for (const char *name : {"imp_fin", "pagt", "imp_pl"})
            disabledDuring = disabledDuring && !workspace::commandEnabled(QLatin1String(name));
        if (target)
            target->closeWithoutQuestion();
    });
    m_dialogs.pushButton(ui::vbOK);
    EXPECT_FALSE(compile::imp_fin_Click());
    EXPECT_TRUE(disabledDuring);
    for (QAction *a : items)
        EXPECT_TRUE(a->isEnabled());
    for (const char *name : {"imp_fin", "pagt", "imp_pl"})
        EXPECT_TRUE(workspace::commandEnabled(QLatin1String(name))) << name;
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("closed"))) << m_dialogs.last().text.toStdString();
}

// Another window activated during a yield: the plan still goes into the window it started in.
TEST_F(CompileTest, PlanStaysInItsWindowWhenAnotherIsActivated)
{
    QPointer<editor::frmMDIChild> first = editor::ActiveForm();
    QTimer::singleShot(0, [] { editor::NewDocument(); });
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click());
    ASSERT_TRUE(first);
    EXPECT_NE(editor::ActiveForm(), first.data());
    EXPECT_TRUE(editor::ActiveForm()->TextControl1()->document()->isEmpty());
    EXPECT_EQ(first->TextControl1()->FieldCount(), 16);
    EXPECT_TRUE(first->TextControl1()->document()->toPlainText().contains(QStringLiteral("8. Appendices")));
}

// The title page: four fields filled, File/Print disabled, a new document; twice gives two windows.
TEST_F(CompileTest, TitlePage)
{
    wb::WorkbookControl promoter;
    ASSERT_TRUE(promoter.workbookRead(m_folder->filePath(QStringLiteral("pers.vts")), 5));
    promoter.setActiveSheet(1);
    promoter.typeInto(2, 2, QStringLiteral("Jeanne Lavoie"));
    promoter.typeInto(7, 2, QStringLiteral("555-0123"));
    ASSERT_TRUE(promoter.workbookWrite(m_folder->filePath(QStringLiteral("Plans/shop1_1.vts")), 5));

    const int before = int(editor::Zoder::existing()->findChildren<editor::frmMDIChild *>().size());
    ASSERT_TRUE(compile::pagt_Click());
    ASSERT_TRUE(compile::pagt_Click());
    EXPECT_EQ(int(editor::Zoder::existing()->findChildren<editor::frmMDIChild *>().size()), before + 2);
    TextControl &page = text();
    EXPECT_EQ(page.FieldCount(), 4);
    EXPECT_FALSE(fieldText(page, 1).isEmpty());
    EXPECT_EQ(fieldText(page, 2), QStringLiteral("M1-A1"));
    EXPECT_EQ(fieldText(page, 3), QStringLiteral("Jeanne Lavoie"));
    EXPECT_EQ(fieldText(page, 4), QStringLiteral("555-0123"));
    ASSERT_NE(window().mnuFile_Print(), nullptr);
    EXPECT_FALSE(window().mnuFile_Print()->isEnabled());
    if (const QString out = qEnvironmentVariable("TESSARO_RENDER_DIR"); !out.isEmpty()) {
        QDir().mkpath(out);
        QImage image(int(page.PageWidth() / 1440.0 * 100), int(page.PageHeight() / 1440.0 * 100), QImage::Format_RGB32);
        image.setDotsPerMeterX(int(100 / 0.0254));
        image.setDotsPerMeterY(int(100 / 0.0254));
        image.fill(Qt::white);
        page.setPrintDevice(&image);
        EXPECT_TRUE(page.PrintPage(1));
        page.setPrintDevice(nullptr);
        image.save(out + QStringLiteral("/title-page.png"));
    }
    EXPECT_TRUE(window().Caption().startsWith(QStringLiteral("Untitled")));
    // Save asks for a name: the shipped template is never written over.
    const QByteArray shipped = [&] {
        QFile f(m_folder->filePath(QStringLiteral("paget.txm")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    m_dialogs.clearAsked();
    m_dialogs.pushCancel();
    editor::SaveDocument();
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_EQ(m_dialogs.asked().front().kind, ui::ScriptedDialogs::Kind::Save);
    {
        QFile f(m_folder->filePath(QStringLiteral("paget.txm")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), shipped);
    }

    // A missing template: the editor's message, and no other window filled or disabled.
    QFile::remove(m_folder->filePath(QStringLiteral("paget.txm")));
    editor::NewDocument();
    m_dialogs.clearAsked();
    m_dialogs.pushButton(ui::vbOK);
    EXPECT_FALSE(compile::pagt_Click());
    EXPECT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(text().FieldCount(), 0);
    EXPECT_TRUE(window().mnuFile_Print()->isEnabled());
}

// A failure after writing began: one message, what was written stays, and the caption no
// longer names a plan file, so Save asks for a name instead of replacing a good one.
TEST_F(CompileTest, LateFailureKeepsTheTextAndResetsTheCaption)
{
    QFile tdm(m_folder->filePath(QStringLiteral("tdm.rtf")));
    ASSERT_TRUE(tdm.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tdm.write("{\\rtf1\\ansi Contents without fields\\par}");
    tdm.close();
    window().setCaption(m_folder->filePath(QStringLiteral("Plans/shop.txm")));
    m_dialogs.pushButton(ui::vbOK);
    EXPECT_FALSE(compile::imp_fin_Click());
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("eight fields"))) << m_dialogs.last().text.toStdString();
    EXPECT_TRUE(plainText().startsWith(QStringLiteral("Table of content")));
    EXPECT_TRUE(window().Caption().startsWith(QStringLiteral("Untitled")));
}

// Prints the document into a PDF and checks, with pdftotext, that each chapter title heads the
// page that its contents line gives.
void checkPrintedContents(TextControl &text, const QString &pdfPath)
{
    const int pages = text.CurrentPages();
    {
        QPdfWriter pdf(pdfPath);
        pdf.setPageSize(QPageSize(QSizeF(text.PageWidth() / 1440.0, text.PageHeight() / 1440.0), QPageSize::Inch));
        pdf.setPageMargins(QMarginsF());
        pdf.setResolution(150);
        QPainter painter(&pdf);
        for (int n = 1; n <= pages; ++n) {
            if (n > 1)
                pdf.newPage();
            text.setPrintPainter(&painter);
            EXPECT_TRUE(text.PrintPage(n));
        }
        painter.end();
        text.setPrintDevice(nullptr);
    }
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    auto pageText = [&](int n) {
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"), QString::number(n),
                            QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString contents = pageText(1);
    for (int chapter = 1; chapter <= 8; ++chapter) {
        SCOPED_TRACE(chapter);
        const int page = fieldText(text, chapter).toInt();
        EXPECT_EQ(page, fieldPage(text, chapter + 8));
        const QRegularExpression line(QRegularExpression::escape(compile::chapterTitle(chapter))
                                      + QStringLiteral("[ .]*") + QString::number(page) + QStringLiteral("\\s*$"),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(contents).hasMatch()) << contents.toStdString();
        EXPECT_TRUE(pageText(page).trimmed().startsWith(compile::chapterTitle(chapter)))
            << pageText(page).left(80).toStdString();
    }
}

// The printed plan against its contents page: short answers (one page a chapter) and long
// ones (chapters over several pages). The PDFs stay in TESSARO_RENDER_DIR when it is set.
TEST_F(CompileTest, PrintedPlanMatchesItsContentsPage)
{
    const QString keep = qEnvironmentVariable("TESSARO_RENDER_DIR");
    const QString out = keep.isEmpty() ? m_folder->path() : keep;
    QDir().mkpath(out);
    for (int padTo : {0, 1500}) {
        SCOPED_TRACE(padTo);
        closeEditor();
        fillAnswers(m_plan, padTo);
        editor::Zoder::Show();
        m_dialogs.pushButton(ui::vbOK);
        ASSERT_TRUE(compile::imp_fin_Click());
        if (padTo == 0) {
            // The contents page, one page for each answer chapter, and the workbook chapters.
            EXPECT_EQ(text().CurrentPages(), 23);
            if (!keep.isEmpty()) {
                editor::Zoder::existing()->resize(1100, 800);
                QCoreApplication::processEvents();
                editor::Zoder::existing()->grab().save(out + QStringLiteral("/editor.png"));
            }
        } else {
            EXPECT_GT(text().CurrentPages(), 30);
            EXPECT_GT(fieldText(text(), 8).toInt(), 23);
        }
        checkPrintedContents(text(), out + QStringLiteral("/plan-%1.pdf").arg(padTo));
    }
}

// A long plan saved as a native document and opened again lays out as it was compiled: each
// contents number still names the page its chapter stands on (the tables keep their widths).
TEST_F(CompileTest, SavedPlanKeepsItsContentsPagesWhenReopened)
{
    closeEditor();
    fillAnswers(m_plan, 1500);
    editor::Zoder::Show();
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click());
    const QString out = m_folder->filePath(QStringLiteral("Plans/reopened.txm"));
    ASSERT_TRUE(editor::writeDocumentFile(text(), out).ok);
    TextControl back;
    ASSERT_TRUE(editor::loadDocumentFile(back, out).ok);
    EXPECT_EQ(back.CurrentPages(), text().CurrentPages());
    for (int chapter = 1; chapter <= 8; ++chapter) {
        SCOPED_TRACE(chapter);
        EXPECT_EQ(fieldText(back, chapter), QString::number(fieldPage(back, chapter + 8)));
    }
}

// tessaro-cli compile: the same compile headless, saved as a native document.
TEST_F(CompileTest, CommandLineCompileSavesThePlan)
{
    const QString out = m_folder->filePath(QStringLiteral("Plans/cli.txm"));
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    cli.setProcessEnvironment(env);
    cli.start(testsupport::shippedDir() + QStringLiteral("/tessaro-cli"), {QStringLiteral("compile"), m_plan, out});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    TextControl saved;
    ASSERT_TRUE(editor::loadDocumentFile(saved, out).ok);
    EXPECT_EQ(saved.FieldCount(), 16);
    for (int chapter = 1; chapter <= 8; ++chapter)
        EXPECT_EQ(fieldText(saved, chapter), QString::number(fieldPage(saved, chapter + 8)));
    EXPECT_TRUE(saved.document()->toPlainText().contains(QStringLiteral("M5-A7")));

    // A plan that is not there: exit code 1 and the reason, no file.
    cli.start(testsupport::shippedDir() + QStringLiteral("/tessaro-cli"),
              {QStringLiteral("compile"), m_folder->filePath(QStringLiteral("none.pag")), m_folder->filePath(QStringLiteral("none.txm"))});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_FALSE(QFile::exists(m_folder->filePath(QStringLiteral("none.txm"))));
}

// Without the promoter workbook the title page still opens, with one message naming the file.
TEST_F(CompileTest, TitlePageWithoutPromoterWorkbookSaysWhichFile)
{
    QFile::remove(m_folder->filePath(QStringLiteral("Plans/shop1_1.vts")));
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::pagt_Click());
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("shop1_1.vts"))) << m_dialogs.last().text.toStdString();
    EXPECT_EQ(fieldText(text(), 2), QStringLiteral("M1-A1"));
}

// The main window's "&Print" items reach the commands through its command table.
TEST_F(CompileTest, PrintCommandsAreRegistered)
{
    compile::registerCommands();
    for (const char *name : {"imp_fin", "pagt", "imp_pl"})
        EXPECT_TRUE(workspace::hasCommand(QLatin1String(name))) << name;
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(workspace::runCommand(QStringLiteral("imp_fin")));
    EXPECT_EQ(text().FieldCount(), 16);
    for (const char *name : {"imp_fin", "pagt", "imp_pl"})
        workspace::setCommand(QLatin1String(name), {});
}

// The editor open with no document window, or no plan open: one message, nothing else.
TEST_F(CompileTest, NoWindowOrNoPlanGivesOneMessage)
{
    for (const QPointer<editor::frmMDIChild> &w : editor::DocumentWindows())
        if (w)
            w->closeWithoutQuestion();
    QCoreApplication::processEvents();
    ASSERT_NE(editor::Zoder::existing(), nullptr);
    ASSERT_EQ(editor::ActiveForm(), nullptr);
    m_dialogs.pushButton(ui::vbOK);
    EXPECT_FALSE(compile::imp_fin_Click());
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_TRUE(m_dialogs.last().text.contains(QStringLiteral("no document window")));

    editor::NewDocument();
    workspace::sharedState().Label5.setCaption(QString());
    m_dialogs.clearAsked();
    m_dialogs.pushButton(ui::vbOK);
    EXPECT_FALSE(compile::imp_fin_Click());
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.last().text, QStringLiteral("No business plan is open."));
    EXPECT_TRUE(text().document()->isEmpty());
}

// Every table file of the compile, in order, as it stood when the compile next yielded.
class ScratchRecorder {
public:
    ScratchRecorder()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QFile f(writers::ScratchFile::path());
            if (!f.open(QIODevice::ReadOnly))
                return;
            const QByteArray now = f.readAll();
            if (files.isEmpty() || files.last() != now)
                files << now;
        });
        m_timer.start();
    }
    QList<QByteArray> files;

private:
    QTimer m_timer;
};

QByteArray goldenFile(const QString &name)
{
    QFile f(testsupport::sourceDir() + QStringLiteral("/tests/compile/golden/") + name + QStringLiteral(".htm"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The compile's own table files against their golden copies, between the writers' files, in
// the order of the plan.
TEST_F(CompileTest, EachTableFileMatchesItsGoldenCopy)
{
    ASSERT_TRUE(testsupport::fillWithCellNames(m_plan));
    ScratchRecorder recorder;
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click());
    // 2.2, 2.3, 2.5, 2.6, 2.7, 3.1.6, 3.4, 7.2, 7.3, then five writers, 7.7, and two writers.
    const std::vector<std::pair<int, const char *>> golden{
        {0, "2.2-education"}, {1, "2.3-work-experience"}, {2, "2.5-personal-balance"}, {3, "2.6-obligations"},
        {4, "2.7-credit-record"}, {5, "3.1.6-comparative"}, {6, "3.4-competition"}, {7, "7.2-income-statement"},
        {8, "7.3-forecast-balance"}, {14, "7.7-break-even"}};
    ASSERT_EQ(recorder.files.size(), 17);
    for (const auto &[index, name] : golden) {
        SCOPED_TRACE(name);
        const QByteArray expected = goldenFile(QLatin1String(name));
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(recorder.files[index], expected);
    }
    const int writerLines[] = {1028, 1028, 386, 220, 500};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(recorder.files[9 + i].count("\r\n"), writerLines[i]) << i;
    EXPECT_EQ(recorder.files[15].count("\r\n"), 204);
    EXPECT_EQ(recorder.files[16].count("\r\n"), 68);
}

// "<", "&", quotes and line breaks typed in a workbook appear as typed in every table.
TEST_F(CompileTest, MarkupInWorkbookCellsAppearsLiterally)
{
    ASSERT_TRUE(testsupport::fillWithCellNames(m_plan));
    // The same kind of text in the text-control tables and in the lines of 2.4.
    ASSERT_TRUE(testsupport::changeWorkbookFile(workspace::promoterWorkbookPath(m_plan), [](wb::Workbook &b) {
        b.sheet(0)->setValue(3, 2, wb::Value::text(QStringLiteral("1 <rue> & \"Pins\"")));
        b.sheet(0)->setValue(30, 1, wb::Value::text(QStringLiteral("Prix <i>Or</i> & mention")));
        return true;
    }));
    ASSERT_TRUE(testsupport::changeWorkbookFile(workspace::marketWorkbookPath(m_plan), [](wb::Workbook &b) {
        b.sheet(1)->setValue(4, 2, wb::Value::text(QStringLiteral("< 10 $ & plus")));
        b.sheet(2)->setValue(18, 1, wb::Value::text(QStringLiteral("<b>Service</b> & prix")));
        return true;
    }));
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click());
    const QString all = plainText();
    for (const char *typed : {"R&D <lab> \"A\"", "Actions & obligations", "<b>not bold</b>", "Prix < 5 & plus",
                              "A&B <inc>", "Loyer & <charges>", "Taxes > 0 & dues", "Publicité & <promotion>",
                              "1 <rue> & \"Pins\"", "Prix <i>Or</i> & mention", "< 10 $ & plus",
                              "<b>Service</b> & prix"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(typed))) << typed;
    EXPECT_TRUE(all.contains(QStringLiteral("first line\nsecond line")));
    EXPECT_EQ(text().TableCellText(11, 2, 2), QStringLiteral("1 <rue> & \"Pins\""));
    EXPECT_EQ(text().TableCellText(70, 4, 2), QStringLiteral("< 10 $ & plus"));
    EXPECT_EQ(text().TableCellText(100, 1, 1), QStringLiteral("<b>Service</b> & prix"));
}

// The market workbook saved during the chapter's first yield: the comparative table keeps the
// first version, the portrait, the competition and the advantages show the second.
TEST_F(CompileTest, MarketWorkbookIsReadAgainAtThePortrait)
{
    ASSERT_TRUE(testsupport::fillWithCellNames(m_plan));
    bool saved = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        editor::frmMDIChild *w = editor::ActiveForm();
        const QString now = w ? w->TextControl1()->document()->toPlainText() : QString();
        if (!saved && now.contains(QStringLiteral("3.1.6 Comparative table"))) {
            saved = testsupport::fillWithCellNames(m_plan, QStringLiteral("v2-"), QStringLiteral("M"));
            ASSERT_TRUE(saved);
        }
    });
    timer.start();
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click());
    timer.stop();
    ASSERT_TRUE(saved);
    const QString all = plainText();
    const qsizetype portrait = all.indexOf(QStringLiteral("3.3.2 Portrait of the typical client"));
    ASSERT_GT(portrait, 0);
    EXPECT_TRUE(all.left(portrait).contains(QStringLiteral("M1.4.1")));
    EXPECT_FALSE(all.left(portrait).contains(QStringLiteral("v2-")));
    EXPECT_EQ(text().TableCellText(70, 1, 2), QStringLiteral("v2-M2.1.2"));
    EXPECT_EQ(text().TableCellText(100, 3, 1), QStringLiteral("v2-M3.20.1"));
    EXPECT_TRUE(all.mid(portrait).contains(QStringLiteral("v2-M3.5.1")));
}

// The text of the table that follows a heading in the document, cell by cell.
QTextTable *tableAfter(QTextDocument *doc, const QString &heading)
{
    const QTextCursor found = doc->find(heading);
    if (found.isNull())
        return nullptr;
    for (QTextFrame *f : doc->rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f); t && t->firstPosition() > found.position())
            return t;
    return nullptr;
}

QString tableCellText(QTextTable *table, int row, int col)
{
    const QTextTableCell cell = table->cellAt(row, col);
    QTextCursor c = cell.firstCursorPosition();
    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return c.selectedText();
}

// The financial chapter on a plan with a scenario typed: the 7.1 sentences quote the formatted
// hypotheses, and the income statement and the balance sheet show the cells' display texts.
TEST_F(CompileTest, FinancialChapterQuotesTheWorkbookAsDisplayed)
{
    const QString finance = workspace::financeWorkbookPath(m_plan);
    ASSERT_TRUE(testsupport::changeWorkbookFile(finance, [](wb::Workbook &b) { return testsupport::typeFinanceInputs(b); }));
    m_dialogs.pushButton(ui::vbOK);
    ASSERT_TRUE(compile::imp_fin_Click());
    wb::WorkbookControl book;
    ASSERT_TRUE(book.workbookRead(finance, 5));
    book.setActiveSheet(10);
    auto f = [&](int r) { return book.cellFormattedText(r, 3); };
    EXPECT_FALSE(f(3).isEmpty());
    EXPECT_NE(f(3), book.cellText(3, 3)) << f(3).toStdString(); // the number format shows it
    const QString all = plainText();
    for (const QString &line :
         {QStringLiteral("\t") + f(3) + QStringLiteral(" will be paid cash.\n"),
          QStringLiteral("\t") + f(15) + QStringLiteral(" will be paid after 90 days.\n\n7.1.3 Loans"),
          QStringLiteral("The line of credit will be financed at ") + f(19) + QStringLiteral(".\n"),
          QStringLiteral("Short-term loans will be financed at ") + f(20) + QStringLiteral(" over a ") + f(24)
              + QStringLiteral(" months period.\n"),
          QStringLiteral("Long-term loans will be financed at ") + f(21) + QStringLiteral(" over a  ") + f(25)
              + QStringLiteral(" months period.\n\n")})
        EXPECT_TRUE(all.contains(line)) << line.toStdString();

    struct Statement {
        const char *heading;
        int sheet;
        std::vector<int> rows; // sheet row of each table row; 0: not read
        int firstColumnFrom;   // table rows from this one have no label read
    };
    std::vector<int> income{3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int r = 12; r <= 31; ++r)
        income.push_back(r);
    for (int r : {33, 34, 35, 36, 37, 38, 40, 41, 42, 43})
        income.push_back(r);
    std::vector<int> balance{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 21,
                             24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
    const Statement statements[] = {{"7.2 Income statement", 5, income, 99}, {"7.3 Forecast balance sheet", 3, balance, 17}};
    for (const Statement &st : statements) {
        SCOPED_TRACE(st.heading);
        QTextTable *table = tableAfter(text().document(), QLatin1String(st.heading));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rows(), 39);
        book.setActiveSheet(st.sheet);
        for (int i = 0; i < 39; ++i)
            for (int c = 2; c <= 3; ++c)
                EXPECT_EQ(tableCellText(table, i, c - 1), book.cellFormattedText(st.rows[size_t(i)], c))
                    << "row " << i << " column " << c;
    }
}

// A workbook that is missing, not a workbook, or short of sheets stops the compile before
// anything is written, with one message naming it.
TEST_F(CompileTest, WorkbooksAreCheckedBeforeWriting)
{
    struct Case {
        const char *name;
        std::function<void(const QString &plan)> spoil;
        QString inMessage;
    };
    const std::vector<Case> cases{
        {"no market workbook", [](const QString &plan) { QFile::remove(workspace::marketWorkbookPath(plan)); },
         QStringLiteral("shop2.vts")},
        {"not a workbook", [](const QString &plan) {
             QFile f(workspace::financeWorkbookPath(plan));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("not a workbook");
         }, QStringLiteral("shop3.vts")},
        {"two sheets", [](const QString &plan) {
             ASSERT_TRUE(testsupport::changeWorkbookFile(workspace::promoterWorkbookPath(plan), [](wb::Workbook &b) {
                 b.removeSheet(2);
                 return true;
             }));
         }, QStringLiteral("shop1_1.vts")},
        {"Menu2 short", [](const QString &plan) { keepFirstRecords(plan, "Menu2", 12); }, QStringLiteral("\"Menu2\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makePlan();
        c.spoil(m_plan);
        m_dialogs.clearAsked();
        m_dialogs.pushButton(ui::vbOK);
        EXPECT_FALSE(compile::imp_fin_Click());
        ASSERT_EQ(m_dialogs.asked().size(), 1u);
        EXPECT_TRUE(m_dialogs.last().text.contains(c.inMessage)) << m_dialogs.last().text.toStdString();
        EXPECT_TRUE(text().document()->isEmpty());
        EXPECT_EQ(text().FieldCount(), 0);
        EXPECT_FALSE(QFile::exists(writers::ScratchFile::path()));
    }
}

// Failures after writing began: a workbook gone by its step, or a table file that cannot be
// written. One message naming the step's file, the compile stops, the caption is reset.
TEST_F(CompileTest, LateWorkbookAndTableFileFailuresStopWithOneMessage)
{
    struct Case {
        const char *name;
        std::function<void(CompileTest &)> spoil;
        bool duringFirstYield; // else before the compile starts
        QString inMessage;
        QString lastText; // the document ends before this
    };
    const std::vector<Case> cases{
        {"market workbook gone", [](CompileTest &t) { QFile::remove(workspace::marketWorkbookPath(t.m_plan)); },
         true, QStringLiteral("shop2.vts"), QStringLiteral("3.1 The product of service")},
        {"temp.htm unwritable", [](CompileTest &t) { QDir(t.m_folder->path()).mkpath(QStringLiteral("temp.htm/x")); },
         false, QStringLiteral("temp.htm"), QStringLiteral("P1.13.1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        closeEditor();
        QFile::remove(writers::ScratchFile::path());
        makePlan();
        ASSERT_TRUE(testsupport::fillWithCellNames(m_plan));
        editor::Zoder::Show();
        window().setCaption(m_folder->filePath(QStringLiteral("Plans/shop.txm")));
        if (c.duringFirstYield)
            QTimer::singleShot(0, [&] { c.spoil(*this); });
        else
            c.spoil(*this);
        m_dialogs.clearAsked();
        m_dialogs.pushButton(ui::vbOK);
        EXPECT_FALSE(compile::imp_fin_Click());
        ASSERT_EQ(m_dialogs.asked().size(), 1u);
        EXPECT_TRUE(m_dialogs.last().text.contains(c.inMessage)) << m_dialogs.last().text.toStdString();
        EXPECT_TRUE(plainText().contains(QStringLiteral("1.4 Timetable")));
        EXPECT_FALSE(plainText().contains(c.lastText)) << plainText().right(200).toStdString();
        EXPECT_TRUE(window().Caption().startsWith(QStringLiteral("Untitled")));
    }
    QDir(m_folder->filePath(QStringLiteral("temp.htm"))).removeRecursively();
}

} // namespace
