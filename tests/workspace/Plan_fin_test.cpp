// The financial-planning window and the nine statement viewers, on a plan made from the
// shipped financial template.
#include "WorkbookWindowFixture.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"
#include "platform/ui/Twips.h"
#include "workspace/PagePr.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QTableView>

using namespace workspace;
using Kind = ui::ScriptedDialogs::Kind;

namespace {

// Sheet numbers counted from 1, as the control's activeSheet() and setActiveSheet() take them. The
// workbook's own sheet() counts from 0, so the ninth sheet is reached there as Budget - 1 = 8.
enum : int { Depreciation = 4, Funds = 8, Budget = 9 };

// Records the control's state at the moment the window is shown.
class ShowWatcher : public QObject {
public:
    // Has to be constructed before the window is first shown, since a filter installed later would
    // miss that Show event.
    explicit ShowWatcher(Plan_fin *w) : m_w(w) { w->installEventFilter(this); }
    bool seen = false;
    int sheet = 0;
    QString title;
    int settingA = -1;

protected:
    // Qt calls the filter before the window handles the event, so the values copied are those set
    // before showing. The seen flag keeps the first Show from being overwritten by a later one,
    // and returning false lets the event go on to the window.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !seen) {
            seen = true;
            sheet = m_w->Spread->activeSheet();
            title = m_w->Spread->titleText();
            settingA = m_w->Spread->displaySettingA();
        }
        return false;
    }

private:
    Plan_fin *m_w;
};

} // namespace

class PlanFinTest : public WorkbookWindowTest {
protected:
    // Follows the fixture's plan member, not the plan open at the moment, so it still names the
    // first plan's workbook after a test has opened another.
    QString financePath() const { return financeWorkbookPath(plan); }
    // Returns whichever planning window is open after the viewer has run. That is null when
    // nothing could be loaded, but after a refused or failed reload it is the earlier window on
    // its earlier statement, so a non-null result does not prove that the switch took place.
    Plan_fin *view(const char *control)
    {
        showStatement(*statementViewer(QLatin1String(control)));
        return openPlan_fin();
    }
};

TEST_F(PlanFinTest, TheWindowAsLaidOut)
{
    Plan_fin *w = view("bsf");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Financial planning");
    EXPECT_EQ(w->objectName(), "Plan_fin");
    // No control box: no system menu and no close, minimise or maximise button.
    const Qt::WindowFlags flags = w->windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->centralWidget()->size(), ui::twipsSize(9360, 6510));
    EXPECT_EQ(w->Spread->objectName(), "Spread");
    EXPECT_EQ(w->Spread->geometry(), ui::twipsRect(120, 240, 8775, 6255));
    const QList<QAction *> menu = w->menuBar()->actions();
    ASSERT_EQ(menu.size(), 3);
    const char *items[3][2] = {{"mnbu_ret", "&Back to the main screen"}, {"mnu_pr", "&Print"}, {"mn_hp", "&Help"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(menu[i]->objectName(), items[i][0]);
        EXPECT_EQ(menu[i]->text(), items[i][1]);
        EXPECT_EQ(menu[i]->menu(), nullptr);
    }
    EXPECT_EQ(w->Label1.Caption(), financePath());
    // Resizing leaves the control where it is.
    w->resize(w->width() + 200, w->height() + 100);
    w->Form_Resize();
    QApplication::processEvents();
    EXPECT_EQ(w->Spread->geometry(), ui::twipsRect(120, 240, 8775, 6255));
}

TEST_F(PlanFinTest, EachViewerShowsItsStatementFromTheMainMenu)
{
    // lastColumn and lastRow restate the end of range as numbers: aa is column 27, so a1:aa64 goes
    // with 27 and 64. Range and title are compared as text, so the capital in a1:C43 counts.
    const struct {
        const char *control, *caption;
        int sheet, lastColumn, lastRow;
        const char *range;
        int a, b;
        const char *title;
    } cases[] = {
        {"hypp", "Financial Hypotheses", 10, 4, 25, "a1:d25", 0, 0, "Hypothèses financières"},
        {"bdc", "Cash Flow", 9, 27, 64, "a1:aa64", 1, 1, "Cash Flow"},
        {"pubpromo", "Advertisement", 7, 13, 31, "a1:m31", 0, 1, "Advertising"},
        {"bsf", "Funds", 8, 5, 29, "a1:e29", 0, 0, "Funds"},
        {"edr", "Profit and Loss statement", 5, 3, 43, "a1:C43", 0, 0, "Profit and Loss Statement"},
        {"amor", "Depreciation", 4, 5, 25, "a1:e25", 0, 0, "Depreciation"},
        {"bila", "Balance Sheet", 3, 3, 42, "a1:c42", 0, 0, "Balance shette"},
        {"breven", "Break-Even Point", 1, 7, 29, "a1:g29", 0, 0, "Break-evenu point"},
        {"ratios", "Ratios", 2, 3, 12, "a1:c12", 0, 0, "Ratios"},
    };
    PagePr main;
    // The window stays open from one case to the next and is loaded again, so the rows also check
    // that nothing is left over from the row before: bdc sets both a and b to 1, and pubpromo must
    // bring a back to 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        QAction *item = main.action(QLatin1String(c.control));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
        item->trigger();
        Plan_fin *w = openPlan_fin();
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        wb::WorkbookControl *s = w->Spread;
        EXPECT_EQ(s->activeSheet(), c.sheet);
        EXPECT_EQ(s->activeRow(), 1);
        EXPECT_EQ(s->activeColumn(), 1);
        EXPECT_EQ(s->lastColumn(), c.lastColumn);
        EXPECT_EQ(s->lastRow(), c.lastRow);
        EXPECT_EQ(s->rangeText(), c.range);
        EXPECT_EQ(s->displaySettingA(), c.a);
        EXPECT_EQ(s->displaySettingB(), c.b);
        EXPECT_FALSE(s->displaySettingC());
        EXPECT_EQ(s->displaySettingD(), 0);
        EXPECT_EQ(s->titleText(), QString::fromUtf8(c.title));
        // The statement alone, its top-left corner in view, its title strip above it.
        EXPECT_EQ(s->gridView()->model()->rowCount(), c.lastRow);
        EXPECT_EQ(s->gridView()->model()->columnCount(), c.lastColumn);
        // rowAt and columnAt turn a viewport pixel into an index counted from 0, so 0 at pixel 0
        // means the grid is scrolled to A1.
        EXPECT_EQ(s->gridView()->rowAt(0), 0);
        EXPECT_EQ(s->gridView()->columnAt(0), 0);
        auto *strip = s->findChild<QLabel *>(QStringLiteral("titleStrip"));
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->isVisible());
        EXPECT_EQ(strip->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->Label1.Caption(), financePath());
    }
    EXPECT_TRUE(dialogs.asked().empty());
}

// Checks the order of work inside a viewer by looking at the control at the moment of showing. By
// then hypp must already have sheet 10 and its title, while bdc and ratios are still on sheet 1
// and select their own sheet afterwards.
TEST_F(PlanFinTest, FinancialHypothesesSetsEverythingBeforeItShowsTheWindow)
{
    const struct {
        const char *control;
        int sheetAtShow;
        const char *titleAtShow;
    } cases[] = {
        {"hypp", 10, "Hypothèses financières"},
        {"bdc", 1, ""}, // the others show the window first, on the workbook as read
        {"ratios", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_TRUE(chargez()); // loads the window without showing it
        Plan_fin *w = openPlan_fin();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isVisible());
        // Attached between loading and showing, when the window exists but has not yet had its
        // first Show event.
        ShowWatcher watcher(w);
        showStatement(*statementViewer(QLatin1String(c.control)));
        ASSERT_TRUE(watcher.seen);
        EXPECT_EQ(watcher.sheet, c.sheetAtShow);
        EXPECT_EQ(watcher.title, QString::fromUtf8(c.titleAtShow));
        delete w;
    }
}

TEST_F(PlanFinTest, ChoosingAViewerWithTypedFiguresAsksFirst)
{
    // Yes and No both lead on to the depreciation sheet; Cancel and a failed store leave the
    // window on Funds with the figure still typed. shownAfter is read from the window and
    // fileAfter from disk, because the two differ while an edit is unwritten.
    const struct {
        const char *name;
        int answer;
        bool writable;
        const char *shownAfter; // B6 of the funds sheet
        const char *fileAfter;
        int sheetAfter;
    } cases[] = {
        {"Yes stores, then reloads", ui::vbYes, true, "1234", "1234", Depreciation},
        {"No reloads the file as it is", ui::vbNo, true, "", "", Depreciation},
        {"Cancel leaves the window as it is", ui::vbCancel, true, "1234", "", Funds},
        {"Yes whose store fails keeps the edits", ui::vbYes, false, "1234", "", Funds},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Plan_fin *w = view("bsf");
        ASSERT_NE(w, nullptr);
        typeIn(w->Spread, 6, 2, QStringLiteral("1234"));
        // The file is made read-only after it was loaded and edited, so opening succeeds and the
        // store is what fails.
        if (!c.writable) {
            ASSERT_TRUE(QFile::setPermissions(financePath(), QFileDevice::ReadOwner));
        }
        dialogs.clearAsked();
        // Answers are used in the order they are pushed. The failing store raises a second dialog
        // after the question, so that case needs an OK queued behind its Yes.
        dialogs.pushButton(c.answer);
        if (!c.writable)
            dialogs.pushButton(ui::vbOK);
        view("amor");
        ASSERT_GE(dialogs.asked().size(), 1u);
        const auto &question = dialogs.asked().front();
        EXPECT_EQ(question.text, "Store the changes to plan3.vts before reloading it?");
        EXPECT_EQ(question.buttons(), ui::vbYesNoCancel);
        EXPECT_EQ(question.title, "Financial planning");
        if (!c.writable) {
            ASSERT_EQ(dialogs.asked().size(), 2u);
            EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(financePath()))) << dialogs.last().text.toStdString();
            EXPECT_TRUE(dialogs.last().text.contains("read-only")) << dialogs.last().text.toStdString();
        } else {
            EXPECT_EQ(dialogs.asked().size(), 1u);
        }
        EXPECT_EQ(openPlan_fin(), w);
        EXPECT_EQ(w->Spread->activeSheet(), c.sheetAfter);
        wb::WorkbookControl &s = *w->Spread;
        // cellText() reads the active sheet, so Funds is selected for the check and the sheet
        // found before is put back.
        const int sheet = s.activeSheet();
        s.setActiveSheet(Funds);
        EXPECT_EQ(s.cellText(6, 2), c.shownAfter);
        s.setActiveSheet(sheet);
        EXPECT_EQ(inFile(financePath(), Funds, 6, 2), c.fileAfter);
        QFile::setPermissions(financePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Start each case from the template's file again.
        delete w;
        QFile::remove(financePath());
        ASSERT_TRUE(QFile::copy(folder.file("finance.vts"), financePath()));
    }
}

TEST_F(PlanFinTest, WithoutEditsAViewerReloadsWithoutAQuestion)
{
    view("bsf");
    view("bdc");
    view("bdc");
    EXPECT_TRUE(dialogs.asked().empty());
}

// Unlike a reload, Back asks nothing: it writes and closes whether or not something was edited.
// The test goes in by the menu action, by its handler and by the close request, and fetches the
// window anew after each closing because the old pointer is no longer usable.
TEST_F(PlanFinTest, BackWritesTheWorkbookEveryTimeAndCloses)
{
    // A typed figure, Back, then the same viewer again: the figure is there.
    Plan_fin *w = view("bsf");
    typeIn(w->Spread, 6, 2, QStringLiteral("4321"));
    w->mnbu_ret->trigger();
    QApplication::processEvents();
    EXPECT_EQ(openPlan_fin(), nullptr);
    EXPECT_EQ(inFile(financePath(), Funds, 6, 2), "4321");
    w = view("bsf");
    EXPECT_EQ(w->Spread->cellText(6, 2), "4321");

    // Back without any change still writes: a file gone since it was read is there again.
    ASSERT_TRUE(QFile::remove(financePath()));
    // This window was loaded from the file and not edited since, so 4321 can return to disk only
    // if Back writes regardless of the modified state.
    w->mnbu_ret_Click();
    QApplication::processEvents();
    EXPECT_EQ(openPlan_fin(), nullptr);
    EXPECT_EQ(inFile(financePath(), Funds, 6, 2), "4321");

    // The window manager's close request is Back.
    w = view("bdc");
    typeIn(w->Spread, 4, 2, QStringLiteral("900"));
    EXPECT_TRUE(w->close());
    QApplication::processEvents();
    EXPECT_EQ(openPlan_fin(), nullptr);
    EXPECT_EQ(inFile(financePath(), Budget, 4, 2), "900");
    EXPECT_TRUE(dialogs.asked().empty());
}

// A failed write has to veto the closing, or the typed figure would be lost with the window. Both
// causes are tried on a copy of the plan in a temporary folder, so that folder can be deleted
// without touching the fixture's own files.
TEST_F(PlanFinTest, BackThatCannotWriteKeepsTheWindowAndItsEdits)
{
    const struct {
        const char *name;
        bool folderGone;
        const char *reason;
    } cases[] = {{"read-only file", false, "read-only"}, {"folder gone", true, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir elsewhere;
        const QString planB = elsewhere.filePath("other.pag");
        ASSERT_TRUE(QFile::copy(plan, planB));
        ASSERT_TRUE(QFile::copy(financePath(), financeWorkbookPath(planB)));
        // The viewer finds its workbook through the plan named in this caption, so it must be set
        // before view() is called. It is set back at the end of the pass.
        sharedState().Label5.setCaption(planB);
        Plan_fin *w = view("bsf");
        ASSERT_NE(w, nullptr);
        typeIn(w->Spread, 6, 2, QStringLiteral("55"));
        if (c.folderGone) {
            ASSERT_TRUE(elsewhere.remove());
        } else {
            ASSERT_TRUE(QFile::setPermissions(financeWorkbookPath(planB), QFileDevice::ReadOwner));
        }
        dialogs.clearAsked();
        dialogs.pushButton(ui::vbOK);
        w->mnbu_ret->trigger();
        ASSERT_EQ(dialogs.asked().size(), 1u);
        EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(financeWorkbookPath(planB))))
            << dialogs.last().text.toStdString();
        EXPECT_TRUE(dialogs.last().text.contains(QLatin1String(c.reason))) << dialogs.last().text.toStdString();
        EXPECT_EQ(dialogs.last().icon(), ui::vbExclamation);
        // The close request fails the same way.
        dialogs.pushButton(ui::vbOK);
        // close() returns false when the close event was refused, which is what keeps the window
        // and its figure alive.
        EXPECT_FALSE(w->close());
        EXPECT_EQ(dialogs.asked().size(), 2u);
        QApplication::processEvents();
        EXPECT_EQ(openPlan_fin(), w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->Spread->cellText(6, 2), "55");
        EXPECT_TRUE(w->Spread->modified());
        delete w;
        sharedState().Label5.setCaption(plan);
    }
}

TEST_F(PlanFinTest, AnUnreadableWorkbookIsNamedAndNothingElseChanges)
{
    // Missing, corrupt or not a workbook at all: the window is not shown.
    const QByteArray contents[] = {QByteArray(), QByteArray("PK\x03\x04 truncated", 15), QByteArray("plain text")};
    // An empty entry means no file: the old one is removed and none is written. The second entry
    // starts with the ZIP signature but has no archive behind it, so a look at the first bytes
    // alone would not reject it; the third lacks even the signature.
    for (const QByteArray &bytes : contents) {
        SCOPED_TRACE(bytes.toStdString());
        QFile::remove(financePath());
        if (!bytes.isEmpty())
            writeFile(financePath(), bytes);
        dialogs.clearAsked();
        dialogs.pushButton(ui::vbOK);
        view("bdc");
        ASSERT_EQ(dialogs.asked().size(), 1u);
        EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(financePath()))) << dialogs.last().text.toStdString();
        EXPECT_EQ(openPlan_fin(), nullptr);
    }

    // Open on one plan, then a viewer chosen on a plan whose workbook is corrupt: the window
    // keeps the workbook it shows, and Back still writes where that one came from.
    QFile::remove(financePath());
    ASSERT_TRUE(QFile::copy(folder.file("finance.vts"), financePath()));
    Plan_fin *w = view("bsf");
    typeIn(w->Spread, 6, 2, QStringLiteral("777"));
    // The new plan becomes the open one while w stays on the workbook it read earlier, so the
    // viewer chosen next looks for the broken plan's file.
    const QString broken = makePlan("broken");
    writeFile(financeWorkbookPath(broken), "PK\x03\x04 no");
    dialogs.clearAsked();
    dialogs.pushButton(ui::vbNo); // drop the edits...
    dialogs.pushButton(ui::vbOK); // ...but the other file cannot be read
    view("amor");
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_TRUE(dialogs.last().text.contains(QDir::toNativeSeparators(financeWorkbookPath(broken))));
    EXPECT_EQ(openPlan_fin(), w);
    EXPECT_EQ(w->Label1.Caption(), financePath());
    EXPECT_EQ(w->Spread->activeSheet(), Funds);
    // The figure survives even though No was answered: the new workbook must be read successfully
    // before the current contents are given up, and here the read failed.
    EXPECT_EQ(w->Spread->cellText(6, 2), "777");
    // Back follows the path the window was loaded from, shown in Label1, and not the plan that is
    // open now.
    w->mnbu_ret_Click();
    EXPECT_EQ(inFile(financePath(), Funds, 6, 2), "777");
}

TEST_F(PlanFinTest, HelpPageOfTheActiveSheet)
{
    Plan_fin *w = view("bdc");
    // Indexed by sheet number minus one, so sheet 1 gives page 78 and sheet 10 gives page 71.
    // Sheets 4 and 6 share page 74.
    const int pages[] = {78, 77, 76, 74, 75, 74, 73, 79, 72, 71};
    for (int sheet = 1; sheet <= 10; ++sheet) {
        w->Spread->setActiveSheet(sheet);
        w->mn_hp->trigger();
        ASSERT_EQ(helpPages.size(), sheet);
        EXPECT_EQ(helpPages.back(), QString::number(pages[sheet - 1])) << sheet;
    }
    delete w;

    // A workbook with an eleventh sheet: on it the previous page stays.
    wb::Workbook book;
    // The file is replaced while no window is open, so the next view() reads the new book without
    // a question about edits. Eleven sheets are also enough for bdc, which selects the ninth.
    for (int i = 1; i <= 11; ++i)
        book.addSheet();
    ASSERT_TRUE(wb::writeVtsFile(book, financePath(), nullptr));
    w = view("bdc");
    sharedState().aide.setCaption("71");
    w->Spread->setActiveSheet(11);
    // Confirms that the control took sheet 11. Had it stayed on sheet 9, Help would report page 72
    // and the last check would fail for a different reason.
    ASSERT_EQ(w->Spread->activeSheet(), 11);
    w->mn_hp_Click();
    EXPECT_EQ(helpPages.back(), "71");
}

TEST_F(PlanFinTest, PrintGoesThroughThePrinterDialogAndIgnoresFailures)
{
    Plan_fin *w = view("bila");
    // The printer is a shared object, so the format and file name set here would carry over into
    // later printing; the last two lines of the test put them back.
    QPrinter &printer = ui::systemPrinter();
    // Cancel: nothing printed, nothing said.
    const QString pdf = folder.file("balance.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    dialogs.pushCancel();
    w->mnu_pr->trigger();
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().kind, Kind::Printer);
    EXPECT_TRUE(dialogs.last().flags & ui::cdlPDNoSelection);
    EXPECT_FALSE(dialogs.last().flags & ui::cdlPDHidePrintToFile); // a PDF file can be chosen
    EXPECT_FALSE(QFile::exists(pdf));

    // To a PDF file: the statement is printed.
    dialogs.pushPrinter(ui::PrinterAnswer{});
    w->mnu_pr_Click();
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().startsWith("%PDF"));

    // A job that cannot start: still no message, the window as it was.
    printer.setOutputFileName(folder.file("no/such/folder/x.pdf"));
    dialogs.clearAsked();
    dialogs.pushPrinter(ui::PrinterAnswer{});
    w->mnu_pr_Click();
    // The one dialog is the printer dialog itself; a failure message would make it two.
    EXPECT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(w->Spread->activeSheet(), 3);
    EXPECT_TRUE(w->isVisible());
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
}

// The compile and the title page read the workbooks from their files.
TEST_F(PlanFinTest, CompileAndTitlePageOfferToStoreTypedFiguresFirst)
{
    // The command runs once the figures are stored or deliberately left out, and does not run
    // after Cancel or a failed store, when the user still has something to settle in the window.
    const struct {
        const char *command;
        int answer;
        bool writable;
        bool runs;
        const char *fileAfter;
    } cases[] = {
        {"imp_fin", ui::vbYes, true, true, "42"},
        {"imp_fin", ui::vbNo, true, true, ""},
        {"imp_fin", ui::vbCancel, true, false, ""},
        {"imp_fin", ui::vbYes, false, false, ""},
    };
    PagePr main;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.answer) + (c.writable ? "" : " read-only"));
        int ran = 0;
        setCommand(QLatin1String(c.command), [&] { ++ran; });
        Plan_fin *w = view("bdc");
        typeIn(w->Spread, 4, 2, QStringLiteral("42"));
        if (!c.writable) {
            ASSERT_TRUE(QFile::setPermissions(financePath(), QFileDevice::ReadOwner));
        }
        dialogs.clearAsked();
        dialogs.pushButton(c.answer);
        if (!c.writable)
            dialogs.pushButton(ui::vbOK);
        main.action(QLatin1String(c.command))->trigger();
        ASSERT_GE(dialogs.asked().size(), 1u);
        EXPECT_EQ(dialogs.asked().front().text, "Store the changes to plan3.vts before compiling?");
        EXPECT_EQ(dialogs.asked().front().buttons(), ui::vbYesNoCancel);
        EXPECT_EQ(ran, c.runs ? 1 : 0);
        EXPECT_EQ(inFile(financePath(), Budget, 4, 2), c.fileAfter);
        EXPECT_EQ(w->Spread->cellText(4, 2), "42"); // the window keeps what it shows
        QFile::setPermissions(financePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        delete w;
        QFile::remove(financePath());
        ASSERT_TRUE(QFile::copy(folder.file("finance.vts"), financePath()));
        // The registered handler refers to the local counter ran, so it is taken out before that
        // variable goes at the end of the pass.
        setCommand(QLatin1String(c.command), {});
    }

    // No edits, or edits only in a workbook the command does not read: no question.
    int ran = 0;
    setCommand("pagt", [&] { ++ran; });
    Plan_fin *w = view("bdc");
    dialogs.clearAsked();
    main.action("imp_fin")->trigger(); // no command registered: nothing runs
    typeIn(w->Spread, 4, 2, QStringLiteral("42"));
    main.action("pagt")->trigger(); // the title page reads the promoter workbook only
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_EQ(ran, 1);
    // Nor for a window still on a plan that is no longer the open one.
    makePlan("next");
    setCommand("imp_fin", [&] { ++ran; });
    main.action("imp_fin")->trigger();
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_EQ(ran, 2);
    setCommand("pagt", {});
    setCommand("imp_fin", {});
}

// Two dialogs stand between the menu item and the end of the program: the general question, then
// the one about unwritten edits. The order matters, because No to the first must spare the user
// the second.
TEST_F(PlanFinTest, QuitAsksForEachWindowWithUnwrittenEdits)
{
    PagePr main;
    Plan_fin *w = view("bdc");
    typeIn(w->Spread, 4, 2, QStringLiteral("8"));
    // Cancel keeps the program running.
    dialogs.pushButton(ui::vbYes);
    dialogs.pushButton(ui::vbCancel);
    main.action("daf")->trigger();
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].text, "Do you really want to quit?");
    EXPECT_EQ(dialogs.asked()[1].text, "Store the changes to plan3.vts before quitting?");
    // ended stays at -1 until the program is told to end and then holds the exit code, so -1 shows
    // that Cancel stopped the quit and 0 below that it went through.
    EXPECT_EQ(ended, -1);
    // Yes stores, then the program ends.
    dialogs.clearAsked();
    dialogs.pushButton(ui::vbYes);
    dialogs.pushButton(ui::vbYes);
    main.daf_Click();
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(inFile(financePath(), Budget, 4, 2), "8");
    // The quit question's No asks nothing more.
    ended = -1;
    dialogs.clearAsked();
    dialogs.pushButton(ui::vbNo);
    // A new edit is typed so that there would be something to ask about; without it a single
    // dialog would prove nothing. The window is still usable because the test records the end of
    // the program instead of ending it.
    typeIn(w->Spread, 4, 2, QStringLiteral("9"));
    main.daf_Click();
    EXPECT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(ended, -1);
}

TEST_F(PlanFinTest, TypingOverAFormulaOfTheTemplateIsUndone)
{
    Plan_fin *w = view("bdc");
    wb::WorkbookControl &s = *w->Spread;
    // The workbook counts sheets from 0 but rows and columns from 1, so this is B5 on the ninth
    // sheet, the same cell that cellText(5, 2) reads from the control.
    const QString formula = s.workbook().sheet(Budget - 1)->formula(5, 2); // "Comptant" of month 1
    ASSERT_FALSE(formula.isEmpty());
    typeIn(&s, 4, 2, QStringLiteral("1000"));
    // Read after the entry in B4, so it holds the formula's result for 1000 and is the text to
    // expect once the undo has restored the formula.
    const QString collected = s.cellText(5, 2);
    typeIn(&s, 5, 2, QStringLiteral("250"));
    EXPECT_FALSE(s.workbook().sheet(Budget - 1)->hasFormula(5, 2));
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::sendEvent(s.gridView(), &undo);
    EXPECT_EQ(s.workbook().sheet(Budget - 1)->formula(5, 2), formula);
    EXPECT_EQ(s.cellText(5, 2), collected);
    EXPECT_TRUE(s.modified()); // the sale typed before is still there
}

// While the editor is open the grid's model does not have the figure yet. The reload must commit
// the editor before it tests for edits, or 321 would vanish without a question.
TEST_F(PlanFinTest, AFigureStillInTheCellEditorCountsAsAnEdit)
{
    Plan_fin *w = view("bsf");
    QTableView *grid = w->Spread->gridView();
    grid->setFocus();
    // Model indexes start at 0, so index(5, 1) is row 6, column 2, the cell B6 checked at the end.
    grid->setCurrentIndex(grid->model()->index(5, 1));
    grid->edit(grid->currentIndex());
    auto *editor = grid->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("321"));
    dialogs.pushButton(ui::vbYes);
    view("bsf");
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().text, "Store the changes to plan3.vts before reloading it?");
    EXPECT_EQ(inFile(financePath(), Funds, 6, 2), "321");
    EXPECT_EQ(w->Spread->cellText(6, 2), "321");
}
