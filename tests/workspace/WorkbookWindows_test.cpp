// The promoter and market workbook windows, opened as the user opens them: "Presenting the
// promoter" in the main menu and "Spreadsheets" in the marketing questionnaire.
#include "WorkbookWindowFixture.h"
#include "platform/workbook/core/Workbook.h"
#include "platform/ui/Twips.h"
#include "workspace/PagePr.h"
#include "workspace/Questionnaire.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

using namespace workspace;

// Adds the questionnaire to what has to be cleaned up: the market workbook window is reached
// through it, so a test can leave both open.
class WorkbookWindowsTest : public WorkbookWindowTest {
protected:
    // The questionnaire goes first, with its Text1 marked unchanged, while the shared state is
    // still intact. The base class then deletes the workbook windows and resets that state.
    void TearDown() override
    {
        if (Questionnaire *w = openQuestionnaire(QuestionList::Marché)) {
            w->Text1->setDataChanged(false);
            delete w;
        }
        WorkbookWindowTest::TearDown();
    }
    // The market questionnaire's "Spreadsheets" button, pressed.
    Gril *pressSpreadsheets()
    {
        // The cast picks out the form type that owns Command3. The check below is an EXPECT
        // because a gtest ASSERT returns void and cannot be used in a function that returns a
        // pointer. The result is null when the click opened no window, which the failed read test
        // relies on.
        auto *market = dynamic_cast<Marché *>(showQuestionnaire(QuestionList::Marché));
        EXPECT_NE(market, nullptr);
        if (market)
            market->Command3->click();
        return openGril();
    }
};

TEST_F(WorkbookWindowsTest, TheTwoWindowsAsLaidOut)
{
    PagePr main;
    main.action("mnu_part")->trigger();
    partners *p = openPartners();
    Gril *g = pressSpreadsheets();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(g, nullptr);
    // Sizes are in twips. The promoter control would reach 1560 + 8535 = 10095, which is 75 past
    // the client width of 10020, so its expected rectangle is cut to the client area. The market
    // control ends at 1560 + 8415 = 9975 and needs no cut.
    const struct {
        WorkbookWindow *w;
        const char *name, *caption;
        QSize client;
        wb::WorkbookControl *spread;
        const char *spreadName;
        QRect spreadAt;
        const char *pictureName;
    } cases[] = {
        // The promoter window's control, 8535 wide from 1560, ends at the client area's edge.
        {p, "partners", "Presenting the partners", ui::twipsSize(10020, 5310), p->spread, "spread",
         ui::twipsRect(1560, 240, 8535, 4575).intersected(QRect(QPoint(0, 0), ui::twipsSize(10020, 5310))), "Picture1"},
        {g, "Gril", "Market Analysis", ui::twipsSize(10020, 5565), g->Spread, "Spread",
         ui::twipsRect(1560, 240, 8415, 4815), "Gril"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.w->objectName(), c.name);
        EXPECT_EQ(c.w->windowTitle(), c.caption);
        EXPECT_TRUE(c.w->isVisible());
        // The mask is nonzero as soon as one of the four hints is set, so this single check
        // rejects each of them.
        EXPECT_FALSE(c.w->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                                           | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(c.w->centralWidget()->size(), c.client);
        EXPECT_EQ(c.spread->objectName(), c.spreadName);
        EXPECT_EQ(c.spread->geometry(), c.spreadAt);
        auto *picture = c.w->findChild<QLabel *>(QLatin1String(c.pictureName));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->geometry(), ui::twipsRect(120, 240, 1335, 4815));
        EXPECT_FALSE(picture->pixmap().isNull());
        EXPECT_EQ(picture->frameShape(), QFrame::NoFrame);
        EXPECT_EQ(c.w->palette().color(QPalette::Window), QColor(212, 208, 200));
        const QList<QAction *> menu = c.w->menuBar()->actions();
        // An ASSERT, because the lines below index both entries and a shorter menu would be read
        // out of range.
        ASSERT_EQ(menu.size(), 2);
        EXPECT_EQ(menu[0]->objectName(), "mnu_ret");
        EXPECT_EQ(menu[0]->text(), "&Back to the main screen");
        EXPECT_EQ(menu[1]->objectName(), "mnu_sug");
        EXPECT_EQ(menu[1]->text(), "&Help");
    }
}

TEST_F(WorkbookWindowsTest, EachOpenerReadsItsWorkbookAndSetsItsSettings)
{
    PagePr main;
    main.action("mnu_part")->trigger();
    partners *p = openPartners();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Label1.Caption(), promoterWorkbookPath(plan));
    EXPECT_EQ(p->spread->activeSheet(), 1);
    EXPECT_EQ(p->spread->activeRow(), 1);
    EXPECT_EQ(p->spread->activeColumn(), 1);
    // The two windows share setting E but differ in setting D, 1 here and 2 for the market window.
    // Only the promoter window limits its block, to 4 columns by 34 rows.
    EXPECT_FALSE(p->spread->displaySettingE());
    EXPECT_EQ(p->spread->displaySettingD(), 1);
    EXPECT_EQ(p->spread->lastColumn(), 4);
    EXPECT_EQ(p->spread->lastRow(), 34);
    // The view counts rows and columns from 0 while the control counts from 1. A 0 here means that
    // the grid is scrolled to its top-left cell, which the active cell alone would not prove.
    EXPECT_EQ(p->spread->gridView()->rowAt(0), 0);
    EXPECT_EQ(p->spread->gridView()->columnAt(0), 0);

    Gril *g = pressSpreadsheets();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Label1.Caption(), marketWorkbookPath(plan));
    EXPECT_EQ(g->Spread->activeSheet(), 1);
    EXPECT_EQ(g->Spread->activeRow(), 1);
    EXPECT_FALSE(g->Spread->displaySettingE());
    EXPECT_EQ(g->Spread->displaySettingD(), 2);
    EXPECT_EQ(g->Spread->lastColumn(), 0); // Gril sets no block
    EXPECT_EQ(g->Spread->lastRow(), 0);
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(WorkbookWindowsTest, ReopeningAsksBeforeDroppingTypedCells)
{
    // Yes stores and then reloads, so window and file both hold the name. No reloads the untouched
    // file, so both are empty. Cancel does neither: the window keeps the name and the file stays
    // empty.
    const struct {
        const char *name;
        int answer;
        const char *shownAfter, *fileAfter;
    } cases[] = {
        {"Yes", ui::vbYes, "Jeanne", "Jeanne"},
        {"No", ui::vbNo, "", ""},
        {"Cancel", ui::vbCancel, "Jeanne", ""},
    };
    for (const bool promoter : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(promoter ? "partners " : "Gril ") + c.name);
            const QString path = promoter ? promoterWorkbookPath(plan) : marketWorkbookPath(plan);
            // Opening and reopening take the same route, so the second call meets a window that
            // already holds typed cells.
            auto open = [&]() -> WorkbookWindow * {
                if (promoter) {
                    runCommand("mnu_part");
                    return openPartners();
                }
                return pressSpreadsheets();
            };
            WorkbookWindow *w = open();
            ASSERT_NE(w, nullptr);
            typeIn(w->spreadControl(), 2, 2, QStringLiteral("Jeanne"));
            // Moves off the top-left cell so that the row tells a reload from a cancel afterwards:
            // 1 after Yes or No, still 5 after Cancel.
            w->spreadControl()->activeCellSet(5, 3);
            dialogs.clearAsked();
            dialogs.pushButton(c.answer);
            // The same pointer must come back: the reload happens inside the existing window
            // instead of replacing it.
            EXPECT_EQ(open(), w);
            ASSERT_EQ(dialogs.asked().size(), 1u);
            EXPECT_EQ(dialogs.last().text, QStringLiteral("Store the changes to %1 before reloading it?")
                                               .arg(QFileInfo(path).fileName()));
            EXPECT_EQ(dialogs.last().buttons(), ui::vbYesNoCancel);
            EXPECT_EQ(w->spreadControl()->cellText(2, 2), c.shownAfter);
            EXPECT_EQ(inFile(path, 1, 2, 2), c.fileAfter);
            // A reload starts again at the top-left cell; Cancel leaves the window as it was.
            EXPECT_EQ(w->spreadControl()->activeRow(), c.answer == ui::vbCancel ? 5 : 1);
            // Each case needs a new window and an unused workbook. After Yes the file holds
            // "Jeanne", which would break the empty text expected by the No case. The file is
            // removed first because QFile::copy refuses to overwrite.
            delete w;
            QFile::remove(path);
            ASSERT_TRUE(QFile::copy(folder.file(promoter ? "pers.vts" : "conc.vts"), path));
        }
    }
}

TEST_F(WorkbookWindowsTest, BackWritesToThePathReadEvenAfterAnotherPlanWasOpened)
{
    runCommand("mnu_part");
    partners *p = openPartners();
    Gril *g = pressSpreadsheets();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(g, nullptr);
    typeIn(p->spread, 2, 2, QStringLiteral("Jeanne Lavoie"));
    typeIn(g->Spread, 3, 1, QStringLiteral("Boulangerie du coin"));
    // makePlan also makes the new plan the current one, while both windows still hold cells typed
    // for the first. A Back that worked out its path from the current plan would write into the
    // wrong files.
    const QString other = makePlan("other");
    p->mnu_ret->trigger();
    g->close(); // the close request is Back
    QApplication::processEvents();
    EXPECT_EQ(openPartners(), nullptr);
    EXPECT_EQ(openGril(), nullptr);
    EXPECT_EQ(inFile(promoterWorkbookPath(plan), 1, 2, 2), "Jeanne Lavoie");
    EXPECT_EQ(inFile(marketWorkbookPath(plan), 1, 3, 1), "Boulangerie du coin");
    EXPECT_EQ(inFile(promoterWorkbookPath(other), 1, 2, 2), "");
    // Compared with the template's own text, so the check holds whether or not that cell is empty
    // in the template.
    EXPECT_EQ(inFile(marketWorkbookPath(other), 1, 3, 1), inFile(folder.file("conc.vts"), 1, 3, 1));

    // Back without a change still writes.
    runCommand("mnu_part");
    p = openPartners();
    // With the file gone, its presence after Back proves that a write took place, although no cell
    // was changed.
    ASSERT_TRUE(QFile::remove(promoterWorkbookPath(other)));
    p->mnu_ret_Click();
    EXPECT_TRUE(QFile::exists(promoterWorkbookPath(other)));
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(WorkbookWindowsTest, GrilReadsTheMarketWorkbookOfThePlanOpenAtTheClick)
{
    auto *market = dynamic_cast<Marché *>(showQuestionnaire(QuestionList::Marché));
    ASSERT_NE(market, nullptr);
    // The questionnaire was opened under the first plan, so this switch shows that the path is
    // looked up when the button is pressed, not when the form appears.
    const QString newer = makePlan("newer");
    market->Command3->click();
    Gril *g = openGril();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Label1.Caption(), marketWorkbookPath(newer));
}

TEST_F(WorkbookWindowsTest, AFailedBackOrReadKeepsWhatTheWindowShows)
{
    runCommand("mnu_part");
    partners *p = openPartners();
    ASSERT_NE(p, nullptr);
    typeIn(p->spread, 2, 2, QStringLiteral("Jeanne"));
    // Makes the store fail while the file stays readable. Back then has to report the path and
    // leave the window open with its typed cell.
    ASSERT_TRUE(QFile::setPermissions(promoterWorkbookPath(plan), QFileDevice::ReadOwner));
    dialogs.pushButton(ui::vbOK);
    p->mnu_ret->trigger();
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(promoterWorkbookPath(plan))));
    // Runs pending events first, so a close that was merely queued would show up in the next
    // check.
    QApplication::processEvents();
    EXPECT_EQ(openPartners(), p);
    EXPECT_EQ(p->spread->cellText(2, 2), "Jeanne");
    QFile::setPermissions(promoterWorkbookPath(plan), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Another plan whose promoter workbook is corrupt: the message names it, the window keeps
    // its workbook and its path.
    const QString broken = makePlan("broken");
    writeFile(promoterWorkbookPath(broken), "PK\x03\x04");
    dialogs.clearAsked();
    // The failed Back left the typed cell unsaved, so two dialogs follow: No to storing it, then
    // OK to the read error. Even after No the old cells must survive, because the new workbook
    // could not be read.
    dialogs.pushButton(ui::vbNo);
    dialogs.pushButton(ui::vbOK);
    runCommand("mnu_part");
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(promoterWorkbookPath(broken))));
    EXPECT_EQ(p->Label1.Caption(), promoterWorkbookPath(plan));
    EXPECT_EQ(p->spread->cellText(2, 2), "Jeanne");
    delete p;

    // Not open: nothing is shown.
    writeFile(marketWorkbookPath(broken), "not a workbook");
    // No market window is open yet, so there is nothing to store and the read error is the only
    // dialog.
    dialogs.clearAsked();
    dialogs.pushButton(ui::vbOK);
    EXPECT_EQ(pressSpreadsheets(), nullptr);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(marketWorkbookPath(broken))));
}

TEST_F(WorkbookWindowsTest, HelpPageOfTheActiveSheet)
{
    runCommand("mnu_part");
    Gril *g = pressSpreadsheets();
    partners *p = openPartners();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(g, nullptr);
    // The active sheet picks the page: sheets 1 to 3 give 65 to 67 in the promoter window and 68
    // to 70 in the market window. The Help command set by the fixture records the page from the
    // shared state.
    const struct {
        WorkbookWindow *w;
        QAction *help;
        int sheet;
        const char *page;
    } cases[] = {
        {p, p->mnu_sug, 1, "65"}, {p, p->mnu_sug, 2, "66"}, {p, p->mnu_sug, 3, "67"},
        {g, g->mnu_sug, 1, "68"}, {g, g->mnu_sug, 2, "69"}, {g, g->mnu_sug, 3, "70"},
    };
    for (const auto &c : cases) {
        c.w->spreadControl()->setActiveSheet(c.sheet);
        c.help->trigger();
        EXPECT_EQ(helpPages.back(), c.page) << c.w->objectName().toStdString() << " " << c.sheet;
    }
    // Six triggers must give six entries, so a help request that ran twice would fail here.
    EXPECT_EQ(helpPages.size(), 6);
    // A sheet past the third keeps the page as it was.
    if (p->spread->workbook().sheetCount() > 3) {
        // A page outside 65 to 70. The last entry so far is "70", so finding "12" proves both that
        // help was called again and that the page was left alone.
        sharedState().aide.setCaption("12");
        p->spread->setActiveSheet(4);
        p->mnu_sug_Click();
        EXPECT_EQ(helpPages.back(), "12");
    }
}

TEST_F(WorkbookWindowsTest, QuitAndCompileAskForTheWorkbookWindowsToo)
{
    PagePr main;
    runCommand("mnu_part");
    Gril *g = pressSpreadsheets();
    typeIn(openPartners()->spread, 2, 2, QStringLiteral("Jeanne"));
    typeIn(g->Spread, 3, 1, QStringLiteral("Pains"));
    int compiled = 0;
    setCommand("imp_fin", [&] { ++compiled; });
    // Answers are used in the order of the questions, promoter workbook first. Yes stores it; No
    // leaves the market cells unsaved yet still lets the compile run, so the counter reaches 1.
    dialogs.pushButton(ui::vbYes);
    dialogs.pushButton(ui::vbNo);
    main.action("imp_fin")->trigger();
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].text, "Store the changes to plan1_1.vts before compiling?");
    EXPECT_EQ(dialogs.asked()[1].text, "Store the changes to plan2.vts before compiling?");
    EXPECT_EQ(compiled, 1);
    EXPECT_EQ(inFile(promoterWorkbookPath(plan), 1, 2, 2), "Jeanne");
    // The command refers to the local counter, so it has to be removed before the test returns.
    setCommand("imp_fin", {});

    dialogs.clearAsked();
    dialogs.pushButton(ui::vbYes); // quit
    dialogs.pushButton(ui::vbYes); // the market workbook (the promoter's is stored)
    main.daf_Click();
    ASSERT_EQ(dialogs.asked().size(), 2u);
    // Entry 0 is the quit question itself. The promoter workbook is not asked about again because
    // the compile stored it, while the No given for the market workbook left it changed.
    EXPECT_EQ(dialogs.asked()[1].text, "Store the changes to plan2.vts before quitting?");
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(inFile(marketWorkbookPath(plan), 1, 3, 1), "Pains");
}
