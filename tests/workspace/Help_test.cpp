/*
 * Opens help pages by the route the program itself uses: a page value goes into the caption of the
 * shared aide label, the command named Help runs, and helpWindow() gives the window that results.
 * Most checks compare that window with the help table of zv.tpl, which the tests read, rewrite or
 * remove through SQL. The command, the window pointer and the shared labels are global, so they
 * must be cleared between tests. Closing the window takes effect through a deferred delete, which
 * the tests deliver by hand.
 */
#include "WorkspaceFixture.h"
#include "workspace/Commands.h"
#include "workspace/Help.h"
#include "workspace/PagePr.h"
#include "workspace/PlanFiles.h"
#include "workspace/Questionnaire.h"
#include "platform/text/view/TextControl.h"
#include "platform/ui/Twips.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTextBlock>
#include <QTextDocument>

using namespace workspace;

class HelpTest : public WorkspaceTest {
protected:
    // The base fixture goes first. Without the registration the Help command would have no handler
    // to open a window.
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        registerHelpCommand();
    }
    // Runs in reverse order of SetUp. Deleting is harmless when a test has already closed the
    // window, since helpWindow() is then null. Setting an empty handler keeps the command from
    // opening windows in tests that run later.
    void TearDown() override
    {
        delete helpWindow();
        setCommand("Help", {});
        WorkspaceTest::TearDown();
    }
    // EXPECT is used because the ASSERT macros work only in functions returning void. Callers
    // therefore check the returned pointer themselves before using it.
    Help *ask(const QString &page)
    {
        sharedState().aide.setCaption(page);
        EXPECT_TRUE(runCommand("Help"));
        return helpWindow();
    }
    // A placeholder can bind a value but not a column name, so the field is written into the
    // statement and only the page is bound. Pass fixed column names here.
    QString stored(const char *field, int page)
    {
        return sql("zv.tpl", QString("SELECT \"%1\" FROM help WHERE Page = ?").arg(field), {page}).toString();
    }
    static QString shownText(Help *w) { return w->TextControl1->document()->toPlainText(); }
};

TEST_F(HelpTest, WindowLayoutTitleStripAndQuit)
{
    Help *w = ask("2");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Help");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowSystemMenuHint);
    // The strip and the text fill the window exactly: 615 + 6975 = 7590 twips in height, both 5655
    // wide.
    EXPECT_EQ(w->centralWidget()->minimumSize(), ui::twipsSize(5655, 7590));
    EXPECT_EQ(w->Label2->geometry(), ui::twipsRect(0, 0, 5655, 615));
    EXPECT_EQ(w->TextControl1->geometry(), ui::twipsRect(0, 615, 5655, 6975));
    EXPECT_TRUE(w->Label2->font().bold());
    EXPECT_DOUBLE_EQ(w->Label2->font().pointSizeF(), 13.5);
    EXPECT_EQ(w->Label2->palette().color(QPalette::Window), QColor(255, 255, 192));
    EXPECT_TRUE(w->Data1->ReadOnly());
    EXPECT_EQ(w->Data1->RecordSource(), "help");

    // Controls keep their size when the window is resized.
    w->resize(w->width() + 200, w->height() + 100);
    QApplication::processEvents();
    EXPECT_EQ(w->TextControl1->geometry(), ui::twipsRect(0, 615, 5655, 6975));

    const QList<QAction *> menu = w->menuBar()->actions();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0]->objectName(), "mnu_qt");
    EXPECT_EQ(menu[0]->text(), "Quit");
    menu[0]->trigger();
    // No event loop is running that would carry out the deferred delete, so it is sent here.
    // Without this the window would still exist at the next check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(helpWindow(), nullptr);

    // A close request from the window manager unloads it as Quit does.
    w = ask("3");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(helpWindow(), nullptr);
}

TEST_F(HelpTest, MainMenuPagesAndASecondRequestWhileOpen)
{
    storeProfile("Ann", "Ann's Bakery");
    PagePr main;
    ASSERT_TRUE(main.Form_Load());
    main.action("mnu_becse")->trigger();
    Help *w = helpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Label2->Caption(), stored("titre", 2));
    EXPECT_FALSE(shownText(w).isEmpty());
    // Kept as a copy, because the same window is about to be filled with another page.
    const QString page2 = shownText(w);

    // While open, the newly asked page is shown in the same window.
    main.action("mnu_life")->trigger();
    EXPECT_EQ(helpWindow(), w);
    EXPECT_EQ(w->Label2->Caption(), stored("titre", 3));
    EXPECT_NE(shownText(w), page2);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(HelpTest, AQuestionsHelpShowsItsPage)
{
    const PlanCreation made = createPlanFiles(folder.path(), "plan", folder.path());
    ASSERT_EQ(made.status, PlanCreation::Created);
    sharedState().Label5.setCaption(made.planPath);
    Questionnaire *q = showQuestionnaire(QuestionList::Entrevue);
    ASSERT_NE(q, nullptr);
    // The questionnaire keeps the help page of its current question as a number in this caption.
    // It is read before asking for help so that the expected title can be looked up.
    const QString page = q->Label2->Caption();
    ASSERT_FALSE(page.isEmpty());
    q->mnu_sugg->trigger();
    Help *w = helpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->showsNoPage());
    EXPECT_EQ(w->Label2->Caption(), stored("titre", page.toInt()));
    q->Text1->setDataChanged(false);
    delete q;
}

TEST_F(HelpTest, PagesThatDoNotExistShowTheNoPageText)
{
    // The whole text has to be the number of an existing page. "2 OR 1=1" must not show page 2 for
    // its leading digit, and "Label4" is the caption aide has before any page is asked for.
    for (const char *page : {"2 OR 1=1", "", "abc", "9999", "-1", "2; DROP TABLE help", "Label4"}) {
        Help *w = ask(page);
        ASSERT_NE(w, nullptr) << page;
        EXPECT_TRUE(w->showsNoPage()) << page;
        EXPECT_EQ(w->Label2->Caption(), "Help") << page;
        EXPECT_EQ(shownText(w), "There is no help page for this subject.") << page;
    }
    // The table is untouched and a real page still shows after them.
    Help *w = ask(" 3 ");
    // Blanks around the number are ignored, so " 3 " finds page 3.
    EXPECT_FALSE(w->showsNoPage());
    EXPECT_EQ(w->Label2->Caption(), stored("titre", 3));
}

TEST_F(HelpTest, PlainTextPageIsShownAsItStands)
{
    // CR LF, a lone CR and a lone LF each give one line break, so "one\rtwo\nthree" becomes three
    // lines. An empty text is still an existing page and must not bring up the no-page text.
    struct Case {
        const char *stored;
        const char *shown;
    } cases[] = {
        {"First line {\\b not RTF}\r\nSecond line", "First line {\\b not RTF}\nSecond line"},
        {"one\rtwo\nthree", "one\ntwo\nthree"},
        {"", ""},
        // RTF that does not read is shown as its text rather than as nothing.
        {"{\\rtf1 cut short {\\b", "{\\rtf1 cut short {\\b"},
    };
    for (const Case &c : cases) {
        // The window from the previous case is still open, so each request must read the row
        // again.
        sql("zv.tpl", "UPDATE help SET tex = ? WHERE Page = 2", {QString(c.stored)});
        Help *w = ask("2");
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->showsNoPage()) << c.stored;
        EXPECT_EQ(shownText(w), c.shown) << c.stored;
    }
}

TEST_F(HelpTest, RtfPageIsFormattedAndReadOnly)
{
    // The last \par closes the second paragraph and must not add an empty third one.
    sql("zv.tpl", "UPDATE help SET tex = ? WHERE Page = 2",
        {QString("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Lead.\\par {\\b Bold} rest.\\par}")});
    Help *w = ask("2");
    ASSERT_NE(w, nullptr);
    QTextDocument *doc = w->TextControl1->document();
    EXPECT_EQ(doc->toPlainText(), "Lead.\nBold rest.");
    const QTextBlock second = doc->findBlockByNumber(1);
    EXPECT_TRUE(second.begin().fragment().charFormat().font().bold());

    // Keys that would edit are held back; moving the caret works.
    auto *view = w->TextControl1->findChild<QAbstractScrollArea *>();
    // Key events go to the scroll area inside the control, since that is where typing arrives.
    ASSERT_NE(view, nullptr);
    for (auto [key, text] : {std::pair{Qt::Key_X, "x"}, {Qt::Key_Delete, ""}, {Qt::Key_Return, "\r"}, {Qt::Key_Backspace, ""}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(view, &press);
    }
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(view, &paste);
    EXPECT_EQ(doc->toPlainText(), "Lead.\nBold rest.");
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(view, &right);
    // The caret moves from 0 to 1, which also shows that none of the earlier keys moved it.
    EXPECT_EQ(w->TextControl1->SelStart(), 1);

    // The validation handler keeps the page on display.
    int action = 1, save = 1;
    w->Data1_Validate(action, save);
    EXPECT_EQ(w->Label2->Caption(), stored("titre", 2));
    EXPECT_EQ(doc->toPlainText(), "Lead.\nBold rest.");
}

TEST_F(HelpTest, MissingReferenceDatabaseOrHelpTableIsReported)
{
    // The order matters: the table can be dropped only while the file still exists, so the file is
    // removed last.
    struct Case {
        const char *name;
        std::function<void()> damage;
    } cases[] = {
        {"no help table", [&] { sql("zv.tpl", "DROP TABLE help"); }},
        {"missing file", [&] { QFile::remove(folder.file("zv.tpl")); }},
    };
    for (const Case &c : cases) {
        c.damage();
        dialogs.clearAsked();
        sharedState().aide.setCaption("2");
        // True means that the command was run, not that a window opened.
        EXPECT_TRUE(runCommand("Help")) << c.name;
        EXPECT_EQ(helpWindow(), nullptr) << c.name;
        ASSERT_EQ(dialogs.asked().size(), 1u) << c.name;
        EXPECT_TRUE(dialogs.last().text.contains(folder.file("zv.tpl"))) << c.name << " " << dialogs.last().text.toStdString();
    }
}
