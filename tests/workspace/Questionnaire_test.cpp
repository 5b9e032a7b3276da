/*
 * Drives the questionnaire windows on plan files made fresh for each test, and compares what a
 * window shows with what the plan database holds afterwards. A window walks the records of one
 * table of the plan; a changed answer is written on a move or at closing, not when help is asked
 * for. The shared Label5 caption names the open plan, which a window takes when it opens and then
 * keeps. Tests that alter a list through sql() do so before the window loads it, and handlers
 * given to setCommand() are unregistered before the variables they refer to go away.
 */
#include "WorkspaceFixture.h"
#include "workspace/Commands.h"
#include "workspace/PagePr.h"
#include "workspace/PlanFiles.h"
#include "workspace/Questionnaire.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace workspace;

class QuestionnaireTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        plan = makePlan("plan");
    }
    void TearDown() override
    {
        // Close every window left open so that the next test starts without instances.
        for (int i = 0; i < kQuestionListCount; ++i)
            if (Questionnaire *w = openQuestionnaire(QuestionList(i))) {
                // The changed flag is cleared first, so that an answer a test left unsaved is not
                // treated as one to store while the window goes away.
                w->Text1->setDataChanged(false);
                delete w;
            }
        WorkspaceTest::TearDown();
    }
    // Also makes the new plan the open one by naming it in the shared caption, but leaves the plan
    // member alone. The check is an EXPECT because the ASSERT macros cannot be used in a function
    // that returns a value.
    QString makePlan(const QString &name)
    {
        const PlanCreation made = createPlanFiles(folder.path(), name, folder.path());
        EXPECT_EQ(made.status, PlanCreation::Created) << made.error.toStdString();
        sharedState().Label5.setCaption(made.planPath);
        return made.planPath;
    }
    // Leaves `count` questions Q1..Qn in the list.
    void keepQuestions(const QString &table, int count)
    {
        // Relies on the rowids running from 1 without gaps. The help page becomes the question
        // number plus 16, so Q2 gets page 18. Has to run before the window loads the list.
        sql(plan, QString("DELETE FROM %1 WHERE rowid > %2").arg(table).arg(count));
        for (int i = 1; i <= count; ++i)
            sql(plan, QString("UPDATE %1 SET question = 'Q%2', pagedelaide = %3 WHERE rowid = %2").arg(table).arg(i).arg(i + 16));
    }
    // Reads the plan file itself and not the window, so it shows what was really stored; a null
    // answer comes back as empty text.
    QString answer(const QString &planPath, const QString &table, int row)
    {
        return sql(planPath, QString("SELECT reponse FROM %1 WHERE rowid = %2").arg(table).arg(row)).toString();
    }
    // question, Previous enabled, Next enabled
    struct Step {
        const char *question;
        bool previous;
        bool next;
    };
    // Takes the caller's line because a failure would otherwise be reported at this helper,
    // leaving open which step of a walk went wrong.
    void expectStep(Questionnaire *w, const Step &s, int line)
    {
        EXPECT_EQ(w->Label1->Caption(), s.question) << "line " << line;
        EXPECT_EQ(w->Command1->isEnabled(), s.previous) << "line " << line;
        EXPECT_EQ(w->Command2->isEnabled(), s.next) << "line " << line;
    }
    QString plan;
};

TEST_F(QuestionnaireTest, TheFiveConfigurations)
{
    // The rectangles hold left, top, width and height in twips, not pixels; px converts them
    // before the comparison. The two buttons share their top and size, so just their left edges
    // are listed.
    struct Case {
        QuestionList which;
        const char *name, *caption, *recordSource, *questionField, *secondField, *back;
        int clientWidth;
        QRect question, answer;
        int previousLeft, nextLeft;
    } cases[] = {
        {QuestionList::Entrevue, "Entrevue", "Presenting the project", "Menu1", "Question", "Indice verbal",
         "&Back to the Main Screen", 7815, {1560, 120, 6135, 1095}, {1560, 1800, 6135, 2295}, 5160, 6480},
        {QuestionList::Marché, "Marché", "Marketing", "Menu2", "Question", "Activité", "&Back to the main screen", 8280,
         {1560, 120, 6615, 1215}, {1560, 1920, 6615, 2295}, 5640, 6960},
        {QuestionList::Production, "Production", "Your production activities", "Menu3", "question", "Indice verbal",
         "&Back to the main screen", 7875, {1560, 120, 6135, 975}, {1560, 1800, 6135, 2295}, 5040, 6480},
        {QuestionList::RH, "RH", "Human Resources", "Menu4", "question", "Indice verbal", "&Back to the main screen", 7935,
         {1680, 120, 6135, 975}, {1680, 1800, 6135, 2295}, 5280, 6600},
        {QuestionList::credibilite, "credibilite", "Credibility Factors", "Menu5", "question",
         "Inclusion au plan d'affaires", "&Back to the main screen", 7890, {1560, 120, 6135, 1215},
         {1560, 1920, 6135, 2175}, 5160, 6480},
    };
    auto px = [](const QRect &t) { return ui::twipsRect(t.x(), t.y(), t.width(), t.height()); };
    // The windows are not closed between passes, so all five are open together at the end and the
    // checks after the loop can fetch them again.
    for (const Case &c : cases) {
        Questionnaire *w = showQuestionnaire(c.which);
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->objectName(), QString::fromUtf8(c.name));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->Data1->RecordSource(), c.recordSource);
        EXPECT_EQ(w->Data1->DatabaseName(), plan);
        EXPECT_EQ(w->Label1->DataField(), c.questionField);
        EXPECT_EQ(w->Label4->DataField(), QString::fromUtf8(c.secondField));
        EXPECT_EQ(w->Label5->DataField(), QString::fromUtf8("Référence au fichier d'aide"));
        EXPECT_EQ(w->Label2->DataField(), "pagedelaide");
        EXPECT_EQ(w->Text1->DataField(), "reponse");
        EXPECT_EQ(w->mnu_retour->text(), c.back);
        EXPECT_EQ(w->mnu_sugg->text(), "&Help");
        EXPECT_EQ(w->menuBar()->actions(), (QList<QAction *>{w->mnu_retour, w->mnu_sugg}));
        EXPECT_EQ(w->centralWidget()->width(), ui::twipsToPixels(c.clientWidth));
        EXPECT_EQ(w->centralWidget()->height(), ui::twipsToPixels(4845));
        EXPECT_EQ(w->Label1->geometry(), px(c.question));
        EXPECT_EQ(w->Text1->geometry(), px(c.answer));
        EXPECT_EQ(w->Command1->geometry(), ui::twipsRect(c.previousLeft, 4320, 1215, 495));
        EXPECT_EQ(w->Command2->geometry(), ui::twipsRect(c.nextLeft, 4320, 1215, 495));
        EXPECT_EQ(w->Command1->text(), "Previous");
        EXPECT_EQ(w->Command2->text(), "Next");
        EXPECT_TRUE(w->Label1->font().bold());
        EXPECT_DOUBLE_EQ(w->Label1->font().pointSizeF(), 9.75);
        EXPECT_TRUE(w->Text1->isMultiLine());
        EXPECT_FALSE(w->Label2->isVisibleTo(w));
        EXPECT_FALSE(w->Label4->isVisibleTo(w));
        EXPECT_FALSE(w->Picture1->pixmap().isNull());
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
        const bool hasSpreadsheets = w->findChild<QPushButton *>("Command3") != nullptr;
        EXPECT_EQ(hasSpreadsheets, c.which == QuestionList::Marché);
    }
    auto *market = dynamic_cast<Marché *>(openQuestionnaire(QuestionList::Marché));
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->Command3->text(), "Spreadsheets");
    EXPECT_EQ(market->Command3->geometry(), ui::twipsRect(3840, 4320, 1695, 495));
    EXPECT_EQ(openQuestionnaire(QuestionList::Entrevue)->Picture1->geometry(), ui::twipsRect(120, 0, 1335, 4815));
    EXPECT_EQ(market->Picture1->geometry(), ui::twipsRect(120, 120, 1335, 4575));
    // The shipped lists open on their first question.
    EXPECT_EQ(openQuestionnaire(QuestionList::Entrevue)->Label1->Caption(), "What is the name of your business?");
}

// A button is disabled by the step that finds no further question, not by arriving at the last
// one. Next from Q2 shows Q3 with Next still enabled; one more Next stays on Q3 and disables it.
// Previous works the same way at Q1, and a step in one direction enables the other button. Loading
// is the exception: it opens on Q1 with Previous already disabled.
TEST_F(QuestionnaireTest, ThreeQuestionWalk)
{
    keepQuestions("Menu3", 3);
    Questionnaire *w = showQuestionnaire(QuestionList::Production);
    ASSERT_NE(w, nullptr);
    expectStep(w, {"Q1", false, true}, __LINE__);
    w->Command2_Click();
    expectStep(w, {"Q2", true, true}, __LINE__);
    w->Command2_Click();
    expectStep(w, {"Q3", true, true}, __LINE__);
    w->Command2_Click();
    expectStep(w, {"Q3", true, false}, __LINE__);
    w->Command1_Click();
    expectStep(w, {"Q2", true, true}, __LINE__);
    w->Command1_Click();
    expectStep(w, {"Q1", true, true}, __LINE__);
    w->Command1_Click();
    expectStep(w, {"Q1", false, true}, __LINE__);
}

// With one question both ends meet: Next stays on Q1 and swaps which button is enabled, and
// Previous swaps them back. click() has no effect on a disabled button, so the walk also proves
// that the buttons were usable.
TEST_F(QuestionnaireTest, OneQuestionWalk)
{
    keepQuestions("Menu4", 1);
    Questionnaire *w = showQuestionnaire(QuestionList::RH);
    ASSERT_NE(w, nullptr);
    expectStep(w, {"Q1", false, true}, __LINE__);
    w->Command2->click();
    expectStep(w, {"Q1", true, false}, __LINE__);
    w->Command1->click();
    expectStep(w, {"Q1", false, true}, __LINE__);
}

TEST_F(QuestionnaireTest, AnswersAreStoredOnNextAndAtCloseNotOnHelp)
{
    keepQuestions("Menu1", 3);
    QStringList helpPages;
    setCommand("Help", [&] { helpPages << sharedState().aide.Caption(); });
    Questionnaire *w = showQuestionnaire(QuestionList::Entrevue);
    ASSERT_NE(w, nullptr);
    // The line break is stored as CR LF and turned back into a bare newline for display, which the
    // reopened window is checked for below.
    w->Text1->setText("Ann's Bakery\nsecond line");
    w->Command2_Click();
    EXPECT_EQ(answer(plan, "Menu1", 1), "Ann's Bakery\r\nsecond line");

    w->Text1->setText("12 Main St.");
    w->mnu_sugg->trigger();
    EXPECT_EQ(helpPages, QStringList{"18"}); // question 2's help page
    EXPECT_EQ(sharedState().aide.Caption(), "18");
    EXPECT_EQ(answer(plan, "Menu1", 2), "");
    w->mnu_retour->trigger(); // Back closes the window and stores
    // The closed window goes through a deferred delete, which Qt holds back until an event loop
    // runs; sending it here makes the instance disappear before it is looked for.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openQuestionnaire(QuestionList::Entrevue), nullptr);
    EXPECT_EQ(answer(plan, "Menu1", 2), "12 Main St.");
    setCommand("Help", {});

    // Reopening loads again from the first question and shows the stored answers.
    w = showQuestionnaire(QuestionList::Entrevue);
    ASSERT_NE(w, nullptr);
    expectStep(w, {"Q1", false, true}, __LINE__);
    EXPECT_EQ(w->Text1->Text(), "Ann's Bakery\nsecond line");
    w->Command2_Click();
    EXPECT_EQ(w->Text1->Text(), "12 Main St.");
    // The close box stores as Back does; a very long answer is stored whole.
    w->Text1->setText(QString(40000, 'x'));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(answer(plan, "Menu1", 2).size(), 40000);
}

TEST_F(QuestionnaireTest, ChoosingAnOpenWindowAgainBringsItForwardWithoutReloading)
{
    Questionnaire *w = showQuestionnaire(QuestionList::Marché);
    ASSERT_NE(w, nullptr);
    // Two steps and an unwritten text give the window a state that a reload would lose: it would
    // go back to the first question with Previous disabled.
    w->Command2_Click();
    w->Command2_Click();
    w->Text1->setText("not stored yet");
    const QString question = w->Label1->Caption();
    PagePr main;
    main.mnu_mkt_Click();
    EXPECT_EQ(openQuestionnaire(QuestionList::Marché), w);
    EXPECT_EQ(w->Label1->Caption(), question);
    EXPECT_EQ(w->Text1->Text(), "not stored yet");
    EXPECT_TRUE(w->Command1->isEnabled());
}

TEST_F(QuestionnaireTest, TwoWindowsOnOnePlanAtOnceAndAWindowKeepsItsPlan)
{
    Questionnaire *project = showQuestionnaire(QuestionList::Entrevue);
    Questionnaire *market = showQuestionnaire(QuestionList::Marché);
    ASSERT_TRUE(project && market);
    // The two windows write to the same file in turn, so neither may hold a lock that stops the
    // other. Pass i answers row i + 1, which puts p2 and m2 in row 3 and leaves both windows on
    // row 4.
    for (int i = 0; i < 3; ++i) {
        project->Text1->setText(QString("p%1").arg(i));
        project->Command2_Click();
        market->Text1->setText(QString("m%1").arg(i));
        market->Command2_Click();
    }
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_EQ(answer(plan, "Menu1", 3), "p2");
    EXPECT_EQ(answer(plan, "Menu2", 3), "m2");

    // Another plan made the open plan: the open window goes on with its own.
    const QString other = makePlan("other");
    project->Text1->setText("still the first plan");
    // Previous stores as Next does, and the answer goes to the plan the window was opened on
    // although another one is open now.
    project->Command1_Click();
    EXPECT_EQ(answer(plan, "Menu1", 4), "still the first plan");
    EXPECT_EQ(answer(other, "Menu1", 4), "");
    // A window opened now takes the new plan.
    Questionnaire *production = showQuestionnaire(QuestionList::Production);
    ASSERT_NE(production, nullptr);
    EXPECT_EQ(production->Data1->openedPath(), other);
}

// Covers two kinds of failure: a file that is no database, and a database without the table. In
// both the message has to name the plan file, and no window may be returned, registered or left
// visible.
TEST_F(QuestionnaireTest, APlanThatIsNotADatabaseOrLacksTheListIsNamedAndNoWindowShows)
{
    QFile f(plan);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a database at all, just some text that is long enough to be read as a header");
    f.close();
    EXPECT_EQ(showQuestionnaire(QuestionList::Entrevue), nullptr);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains("plan.pag")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.contains("Presenting the project"));
    EXPECT_EQ(openQuestionnaire(QuestionList::Entrevue), nullptr);

    const QString other = makePlan("other");
    sql(other, "DROP TABLE Menu4");
    EXPECT_EQ(showQuestionnaire(QuestionList::RH), nullptr);
    EXPECT_TRUE(dialogs.last().text.contains("other.pag"));
    EXPECT_TRUE(dialogs.last().text.contains("Menu4"));
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<Questionnaire *>(top) && top->isVisible());
}

TEST_F(QuestionnaireTest, AnEmptyListDisablesTheAnswerAndBothButtons)
{
    // The list is emptied before the window opens, so loading finds no record: there is nothing to
    // answer, move to or store, and closing must still succeed.
    sql(plan, "DELETE FROM Menu5");
    Questionnaire *w = showQuestionnaire(QuestionList::credibilite);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Text1->isEnabled());
    EXPECT_FALSE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_EQ(w->Label1->Caption(), "");
    EXPECT_TRUE(w->close());
}

TEST_F(QuestionnaireTest, AStoreThatFailsKeepsTheTextAndTheWindow)
{
    Questionnaire *w = showQuestionnaire(QuestionList::Entrevue);
    ASSERT_NE(w, nullptr);
    // Write access is taken away after loading, so opening works and the store is what fails.
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::ReadGroup);
    w->Text1->setText("typed");
    w->Command2_Click();
    EXPECT_TRUE(dialogs.last().text.contains("read-only")) << dialogs.last().text.toStdString();
    EXPECT_EQ(w->Text1->Text(), "typed");
    EXPECT_FALSE(w->Command1->isEnabled()); // nothing moved
    // A refused close returns false and leaves the window registered, so the text can still be
    // stored once the file is writable again, as the last step shows.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(openQuestionnaire(QuestionList::Entrevue), w);
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::WriteOwner);
    w->Command2_Click();
    EXPECT_EQ(answer(plan, "Menu1", 1), "typed");
}

TEST_F(QuestionnaireTest, QuittingFromTheMainWindowStoresTypedAnswers)
{
    storeProfile("Ann", "Bakery");
    PagePr main;
    ASSERT_TRUE(main.Form_Load());
    main.Label5.setCaption(plan);
    main.mnu_prod_Click();
    Questionnaire *w = openQuestionnaire(QuestionList::Production);
    ASSERT_NE(w, nullptr);
    w->Text1->setText("typed before quitting");
    // The quit question is the one dialog given an answer here; the typed text has to reach the
    // plan without further input.
    dialogs.pushButton(ui::vbYes);
    main.daf_Click();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(answer(plan, "Menu3", 1), "typed before quitting");
}

TEST_F(QuestionnaireTest, ClosingTheMainWindowLeavesAQuestionnaireOpenAndWorking)
{
    storeProfile("Ann", "Bakery");
    // Held by pointer so that the main window can be destroyed in mid-test while the questionnaire
    // it opened goes on.
    auto main = std::make_unique<PagePr>();
    ASSERT_TRUE(main->Form_Load());
    main->show();
    main->Label5.setCaption(plan);
    main->mnu_1_Click();
    dialogs.pushButton(ui::vbYes);
    EXPECT_TRUE(main->close());
    main.reset();
    Questionnaire *w = openQuestionnaire(QuestionList::Entrevue);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    w->Text1->setText("after the main window");
    QStringList pages;
    setCommand("Help", [&] { pages << sharedState().aide.Caption(); });
    w->mnu_sugg_Click();
    setCommand("Help", {});
    // The shipped list is used unchanged here, so the page is the template's own 10 and not the 17
    // that keepQuestions() would give.
    EXPECT_EQ(pages, QStringList{"10"});
    EXPECT_TRUE(w->close());
    EXPECT_EQ(answer(plan, "Menu1", 1), "after the main window");
}

TEST_F(QuestionnaireTest, SpreadsheetsOpensTheMarketWorkbookWindowWhenThereIsOne)
{
    auto *market = dynamic_cast<Marché *>(showQuestionnaire(QuestionList::Marché));
    ASSERT_NE(market, nullptr);
    market->Command3->click(); // nothing registered yet: nothing happens
    int opened = 0;
    setCommand("Gril", [&] { ++opened; });
    market->Command3->click();
    setCommand("Gril", {});
    EXPECT_EQ(opened, 1);
}

// A plan that cannot be written leaves a way out: keep editing (the default) or discard the
// unsaved answer and go on; an edit typed and undone is no change at all.
TEST_F(QuestionnaireTest, AStoreThatFailsOffersToKeepEditingOrDiscard)
{
    keepQuestions("Menu1", 2);
    Questionnaire *w = showQuestionnaire(QuestionList::Entrevue);
    ASSERT_NE(w, nullptr);
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::ReadGroup);

    w->Text1->setText("typed");
    // The text is compared with the stored answer and not merely marked as touched, so Next moves
    // on without attempting a write that would fail on the read-only file.
    w->Text1->setText(""); // undone: the stored answer again
    dialogs.clearAsked();
    w->Command2_Click();
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_EQ(w->Label1->Caption(), "Q2");

    w->Text1->setText("typed");
    w->Command1_Click(); // unanswered: the default keeps editing
    ASSERT_FALSE(dialogs.asked().empty());
    // The low four bits of a message box style hold the button set; the icon sits in higher bits
    // and is masked away.
    EXPECT_EQ(dialogs.last().style & 0xF, int(ui::vbYesNo));
    EXPECT_TRUE(dialogs.last().text.startsWith("Your text could not be saved.")) << dialogs.last().text.toStdString();
    EXPECT_EQ(w->Label1->Caption(), "Q2");
    EXPECT_EQ(w->Text1->Text(), "typed");

    // No discards the text and Yes goes on editing. Previous then moves to Q1, and the same choice
    // decides the close further down: Yes keeps the window, No lets it go without storing.
    dialogs.pushButton(ui::vbNo); // discard and go on
    w->Command1_Click();
    EXPECT_EQ(w->Label1->Caption(), "Q1");
    EXPECT_EQ(w->Text1->Text(), "");

    w->Text1->setText("typed again");
    dialogs.pushButton(ui::vbYes);
    EXPECT_FALSE(w->close());
    dialogs.pushButton(ui::vbNo);
    EXPECT_TRUE(w->close());
    QFile::setPermissions(plan, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(answer(plan, "Menu1", 1), "");
    EXPECT_EQ(answer(plan, "Menu1", 2), "");
}
