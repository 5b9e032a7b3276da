// The program as a user goes through it: first start, a new plan, answers typed in two
// questionnaires, quit, start again, open the plan, compile it, save it, open the saved file
// again and print it. Every window is reached through its menus and buttons.
// With TESSARO_SHOT_DIR set, the windows met on the way are saved there as PNG pictures.
#include "Program.h"

#include "EditorWindows.h"
#include "PlanWorkbooks.h"
#include "ProgramFolderFixture.h"
#include "ShippedFiles.h"
#include "platform/text/core/DocumentOps.h"
#include "editor/DocumentCommands.h"
#include "editor/DocumentFiles.h"
#include "editor/DocumentRegistry.h"
#include "editor/Printing.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "platform/data/DataControl.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "platform/text/view/TextControl.h"
#include "workspace/Commands.h"
#include "workspace/Inscription.h"
#include "workspace/PagePr.h"
#include "workspace/Plan_fin.h"
#include "workspace/Questionnaire.h"
#include "workspace/SharedState.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QPushButton>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace workspace;

namespace {

void shot(QWidget *w, const char *name)
{
    const QByteArray dir = qgetenv("TESSARO_SHOT_DIR");
    if (dir.isEmpty() || !w)
        return;
    QApplication::processEvents(); // scrolls and repaints that wait for the event loop
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// Types into a questionnaire's answer box as the user does, then presses Next.
void answerAndNext(Questionnaire *w, const QString &text)
{
    QPlainTextEdit *box = w->Text1->textEdit();
    box->setFocus();
    QTest::keyClicks(box, text);
    QTest::mouseClick(w->Command2, Qt::LeftButton);
}

QString stored(const QString &plan, const QString &list, int record)
{
    QString value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-read"));
        db.setDatabaseName(plan);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT reponse FROM %1 WHERE rowid = %2").arg(list).arg(record));
        if (q.next())
            value = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-read"));
    return value;
}

} // namespace

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSharedState();
        m_previousEnd = ui::setEndProgram([this](int code) { ended = code; });
    }
    void TearDown() override
    {
        testsupport::closeEditor();
        for (int i = 0; i < kQuestionListCount; ++i)
            delete openQuestionnaire(QuestionList(i));
        delete openPlan_fin();
        ui::setEndProgram(m_previousEnd);
        resetSharedState();
    }
    QAction *menu(app::Program &program, const char *control)
    {
        QAction *a = program.mainWindow()->action(QString::fromUtf8(control));
        EXPECT_NE(a, nullptr) << control;
        return a;
    }

    // A stored profile, so that start-up asks nothing.
    void storeProfileOnce()
    {
        db::DataControl d;
        d.setDatabaseName(folder.file(QStringLiteral("zv.tpl")));
        d.setRecordSource(QStringLiteral("Usager"));
        ASSERT_TRUE(d.Refresh());
        d.Recordset().MoveFirst();
        ASSERT_TRUE(d.Recordset().setField(QStringLiteral("Nom de l'utilisateur"), QStringLiteral("Alice")));
        d.close();
    }

    testsupport::ProgramFolder folder;
    ui::ScopedScriptedDialogs dialogs;
    int ended = -1;

private:
    ui::EndProgramHandler m_previousEnd;
};

TEST_F(EndToEnd, FirstStartToPrintedPlan)
{
    const QString plan = folder.file(QStringLiteral("bakery.pag"));
    {
        // First start: the profile is asked for.
        dialogs.pushModal([](QDialog &d) {
            auto &profile = dynamic_cast<Inscription &>(d);
            QTest::keyClicks(profile.txtUserName->lineEdit(), QStringLiteral("Alice Martin"));
            QTest::keyClicks(profile.txtPassword->lineEdit(), QStringLiteral("Martin Bakery"));
            QTest::mouseClick(profile.cmdOK, Qt::LeftButton);
            return profile.result();
        });
        app::Program program({});
        ASSERT_TRUE(program.start());
        ASSERT_EQ(dialogs.asked().size(), 1u);
        EXPECT_EQ(dialogs.last().kind, ui::ScriptedDialogs::Kind::Modal);
        // The program's hidden workbook reader is the one the compile reads through.
        EXPECT_EQ(sharedState().Spread, program.spread());
        EXPECT_FALSE(program.spread()->isVisible());
        EXPECT_FALSE(menu(program, "mnu_imp")->isEnabled());
        shot(program.mainWindow(), "e2e-1-main");

        // A new plan.
        dialogs.pushText(QStringLiteral("bakery"));
        menu(program, "Mnucréer")->trigger();
        EXPECT_EQ(sharedState().planPath(), plan);
        EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("bakery3.vts"))));
        EXPECT_TRUE(menu(program, "mnu_imp")->isEnabled());
        EXPECT_TRUE(menu(program, "mnu_ent")->isEnabled());

        // The project questionnaire: three answers, the third of two lines, then Back.
        menu(program, "mnu_1")->trigger();
        Questionnaire *project = openQuestionnaire(QuestionList::Entrevue);
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(project->isVisible());
        answerAndNext(project, QStringLiteral("Martin Bakery Ltd"));
        answerAndNext(project, QStringLiteral("12 Mill Street, Lyon"));
        project->Text1->textEdit()->setFocus();
        QTest::keyClicks(project->Text1->textEdit(), QStringLiteral("555-0134"));
        QTest::keyClick(project->Text1->textEdit(), Qt::Key_Return);
        QTest::keyClicks(project->Text1->textEdit(), QStringLiteral("after six: 555-0135"));
        shot(project, "e2e-2-project");
        project->mnu_retour->trigger();

        // The production questionnaire: two answers, and a third still in the box when the
        // user quits from the main window.
        menu(program, "mnu_prod")->trigger();
        Questionnaire *production = openQuestionnaire(QuestionList::Production);
        ASSERT_NE(production, nullptr);
        answerAndNext(production, QStringLiteral("Bread and pastries baked every morning."));
        answerAndNext(production, QStringLiteral("Two deck ovens and a mixer."));
        production->Text1->textEdit()->setFocus();
        QTest::keyClicks(production->Text1->textEdit(), QStringLiteral("Orders by phone."));
        shot(production, "e2e-3-production");
        dialogs.pushButton(ui::vbYes);
        menu(program, "daf")->trigger();
        EXPECT_EQ(dialogs.last().text, QStringLiteral("Do you really want to quit?"));
        EXPECT_EQ(ended, 0);
    }
    for (int i = 0; i < kQuestionListCount; ++i)
        delete openQuestionnaire(QuestionList(i));
    resetSharedState();

    EXPECT_EQ(stored(plan, QStringLiteral("Menu1"), 1), QStringLiteral("Martin Bakery Ltd"));
    EXPECT_EQ(stored(plan, QStringLiteral("Menu1"), 2), QStringLiteral("12 Mill Street, Lyon"));
    EXPECT_EQ(stored(plan, QStringLiteral("Menu1"), 3), QStringLiteral("555-0134\r\nafter six: 555-0135"));
    EXPECT_EQ(stored(plan, QStringLiteral("Menu3"), 3), QStringLiteral("Orders by phone."));

    // The three workbooks filled through the workbook library: a text of its own in every cell
    // the chapters read, amounts in the personal balance sheet, the financial scenario typed.
    ASSERT_TRUE(testsupport::fillWithCellNames(plan, {}, QStringLiteral("PM")));
    ASSERT_TRUE(testsupport::changeWorkbookFile(promoterWorkbookPath(plan), [](wb::Workbook &b) {
        for (int r = 2; r <= 11; ++r)
            b.sheet(1)->setValue(r, 2, wb::Value::number(1250.5 * r));
        b.sheet(1)->setFormula(12, 3, QStringLiteral("=SUM(B2:B11)"));
        return true;
    }));
    ASSERT_TRUE(testsupport::changeWorkbookFile(financeWorkbookPath(plan),
                                                [](wb::Workbook &b) { return testsupport::typeFinanceInputs(b); }));

    // Second start: no profile question; the plan is opened, compiled, saved.
    dialogs.clearAsked();
    app::Program program({});
    ASSERT_TRUE(program.start());
    EXPECT_TRUE(dialogs.asked().empty());
    dialogs.pushFile(plan);
    menu(program, "mnuchrger")->trigger();
    ASSERT_EQ(sharedState().planPath(), plan);

    // The financial window: a month-1 sale typed in the Cash Flow viewer, written back by Back.
    menu(program, "bdc")->trigger();
    Plan_fin *finance = openPlan_fin();
    ASSERT_NE(finance, nullptr);
    ASSERT_TRUE(finance->isVisible());
    QTableView *grid = finance->Spread->gridView();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(3, 1)); // B4, "Ventes" of "Mois 1"
    QTest::keyClick(grid, Qt::Key_F2);
    auto *cellEditor = grid->findChild<QLineEdit *>();
    ASSERT_NE(cellEditor, nullptr);
    QTest::keyClicks(cellEditor, QStringLiteral("4500"));
    QTest::keyClick(cellEditor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(finance->Spread->cellFormattedText(4, 2), QStringLiteral("4,500.00 $"));
    shot(finance, "e2e-financial");
    finance->mnbu_ret->trigger();
    QApplication::processEvents();
    EXPECT_EQ(openPlan_fin(), nullptr);
    // The file holds it, as the command-line reader reads it.
    const QString cli = testsupport::shippedDir() + QStringLiteral("/tessaro-cli");
    if (QFile::exists(cli)) {
        QProcess get;
        get.start(cli, {QStringLiteral("vts"), QStringLiteral("get"), folder.file(QStringLiteral("bakery3.vts")), QStringLiteral("9:B4")});
        ASSERT_TRUE(get.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(get.readAllStandardOutput()), QStringLiteral("4,500.00 $\n"));
    }

    dialogs.clearAsked();
    dialogs.pushButton(ui::vbOK);
    menu(program, "imp_fin")->trigger();
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Your business plan is now compiled."));
    editor::frmMDIChild *window = editor::ActiveForm();
    ASSERT_NE(window, nullptr);
    const QString txm = folder.file(QStringLiteral("bakery.txm"));
    EXPECT_EQ(window->documentPath(), txm);
    const QString compiled = window->TextControl1()->document()->toPlainText();
    for (const char *answer : {"Martin Bakery Ltd", "12 Mill Street, Lyon", "after six: 555-0135",
                               "Two deck ovens and a mixer.", "Orders by phone."})
        EXPECT_TRUE(compiled.contains(QLatin1String(answer))) << answer;
    // The sale typed in the Cash Flow viewer is in the year-1 cash-flow table.
    const qsizetype year1 = compiled.lastIndexOf(QStringLiteral("7.4.1 Year 1"));
    const qsizetype year2 = compiled.lastIndexOf(QStringLiteral("7.4.2 Year 2"));
    ASSERT_GT(year1, 0);
    ASSERT_GT(year2, year1);
    const QString cashFlow = compiled.mid(year1, year2 - year1);
    EXPECT_TRUE(cashFlow.contains(QStringLiteral("Ventes"))) << cashFlow.left(400).toStdString();
    EXPECT_TRUE(cashFlow.contains(QStringLiteral("4,500.00 $"))) << cashFlow.left(400).toStdString();
    for (const char *workbook : {"2.1 Basic information", "P1.2.2", "12,505.00 $", "81,282.50 $", "3.3.2 Portrait of the typical client",
                                 "M2.1.2", "M3.20.1", "7.2 Income statement", "7.9 Financial ratios"})
        EXPECT_TRUE(compiled.contains(QLatin1String(workbook))) << workbook;
    // Every "&Print" item is back once the compile is over.
    for (const char *item : {"imp_fin", "pagt", "imp_pl"})
        EXPECT_TRUE(menu(program, item)->isEnabled()) << item;
    shot(editor::Zoder::existing(), "e2e-4-editor");

    dialogs.clearAsked();
    editor::SaveDocument();
    EXPECT_TRUE(dialogs.asked().empty()); // the compile named the file
    ASSERT_TRUE(QFile::exists(txm));
    const int pages = window->TextControl1()->CurrentPages();
    EXPECT_GE(pages, 9); // the contents page and eight chapters

    // The saved plan opens again with the same text and pages.
    window->closeWithoutQuestion();
    editor::OpenDocument(txm);
    editor::frmMDIChild *reopened = editor::ActiveForm();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->TextControl1()->document()->toPlainText(), compiled);
    EXPECT_EQ(reopened->TextControl1()->CurrentPages(), pages);

    // tessaro-cli compiles the same plan onto the same default page: the same pages, and the
    // same numbers in the contents.
    {
        const QString cliTxm = folder.file(QStringLiteral("bakery-cli.txm"));
        const QString cliPath = QDir(testsupport::shippedDir()).filePath(QStringLiteral("tessaro-cli"));
        auto run = [&](const QStringList &args) {
            QProcess p;
            p.start(cliPath, args);
            EXPECT_TRUE(p.waitForFinished(120000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        run({QStringLiteral("compile"), plan, cliTxm});
        EXPECT_EQ(run({QStringLiteral("doc"), QStringLiteral("pages"), cliTxm}).trimmed(), QString::number(pages));
        QString cliText = run({QStringLiteral("doc"), QStringLiteral("text"), cliTxm});
        QString ownText = textcore::plainText(reopened->TextControl1()->document());
        ownText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(cliText.trimmed(), ownText.trimmed());
        auto pageOf = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.read(28).mid(4) : QByteArray(); // margins, height, width
        };
        EXPECT_EQ(pageOf(cliTxm), pageOf(txm));
    }

    // The two-page preview, closed with its Close button.
    dialogs.pushModal([](QDialog &d) {
        auto &preview = dynamic_cast<editor::PrintPreview &>(d);
        preview.show();
        shot(&preview, "e2e-preview");
        EXPECT_TRUE(preview.Label1()->text().contains(QLatin1String("1 - 2")));
        QTest::mouseClick(preview.Cancel(), Qt::LeftButton);
        return preview.result();
    });
    editor::showPrintPreview();
    EXPECT_EQ(dialogs.pending(), 0u);

    // Printed to a PDF file: one page per document page.
    const QString pdf = folder.file(QStringLiteral("bakery.pdf"));
    ui::systemPrinter().setOutputFormat(QPrinter::PdfFormat);
    ui::systemPrinter().setOutputFileName(pdf);
    ui::PrinterAnswer all;
    all.copies = 1;
    all.fromPage = 1;
    all.toPage = pages;
    dialogs.pushPrinter(all);
    editor::PrintDocument();
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), pages);
    const QByteArray keep = qgetenv("TESSARO_SHOT_DIR");
    if (!keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral("/e2e-plan.pdf"));

    // The title page: a new window on the shipped template, its project name from the plan
    // (read through the program's shared readers), not printable from its File menu.
    dialogs.clearAsked();
    menu(program, "pagt")->trigger();
    EXPECT_TRUE(dialogs.asked().empty()) << dialogs.last().text.toStdString();
    editor::frmMDIChild *title = editor::ActiveForm();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title, reopened);
    TextControl *page = title->TextControl1();
    page->setFieldCurrent(2);
    EXPECT_EQ(page->FieldText(), QStringLiteral("Martin Bakery Ltd"));
    EXPECT_FALSE(title->mnuFile_Print()->isEnabled());
    EXPECT_TRUE(title->Caption().startsWith(QStringLiteral("Untitled")));
    shot(editor::Zoder::existing(), "e2e-5-title-page");
}

// The program's arguments, joined by one blank, are the document the editor opens when it
// first shows: here through "An already saved business plan".
TEST_F(EndToEnd, CommandLineDocumentOpensInTheEditor)
{
    TextControl source;
    source.setSelText(QStringLiteral("Saved plan text"));
    const QString path = folder.file(QStringLiteral("my saved plan.txm"));
    ASSERT_TRUE(editor::writeDocumentFile(source, path).ok);

    const QStringList split = path.split(QLatin1Char(' '));
    for (const QStringList &arguments : {split, QStringList{QLatin1Char('"') + path + QLatin1Char('"')}}) {
        storeProfileOnce();
        app::Program program(arguments);
        ASSERT_TRUE(program.start());
        EXPECT_TRUE(dialogs.asked().empty());
        // The menu item waits for a plan; the command it runs is the program's.
        EXPECT_TRUE(runCommand(QStringLiteral("imp_pl")));
        editor::frmMDIChild *window = editor::ActiveForm();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->documentPath(), path) << arguments.join(u'|').toStdString();
        EXPECT_EQ(window->TextControl1()->document()->toPlainText(), QStringLiteral("Saved plan text"));
        testsupport::closeEditor();
        resetSharedState();
    }
}
