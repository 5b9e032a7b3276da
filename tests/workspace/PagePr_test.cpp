/*
 * Runs the main window from start-up to closing with scripted dialogs in place of a user. Answers
 * are queued before the call that needs them, and each dialog shown is recorded, so a test can
 * check both the texts and how many questions were asked. Form_Load makes the program folder
 * current and asks for a profile if none is stored; the menus then create or open a plan, whose
 * path is kept in the shared Label5. That path decides the names of the plan's workbooks. The last
 * tests check the gradient behind the window, first as numbers and then as painted pixels.
 */
#include "WorkspaceFixture.h"
#include "workspace/Commands.h"
#include "workspace/Inscription.h"
#include "workspace/PagePr.h"
#include "platform/ui/Settings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <memory>

using workspace::PagePr;
using Kind = ui::ScriptedDialogs::Kind;

namespace {

// Top-level menus and items as the user sees them: caption, control, enabled at start.
struct MenuEntry {
    const char *control;
    const char *caption;
};

} // namespace

class MainWindowTest : public WorkspaceTest {
protected:
    // The profile has to be stored before Form_Load, otherwise the registration would be shown and
    // wait for a scripted answer. The window is on the heap so that a test can destroy it early
    // and look at what remains.
    std::unique_ptr<PagePr> startWithProfile()
    {
        storeProfile("Ann", "Ann's Bakery");
        auto w = std::make_unique<PagePr>();
        EXPECT_TRUE(w->Form_Load());
        return w;
    }
    bool planMenusEnabled(PagePr &w)
    {
        return w.action("mnu_ent")->isEnabled() && w.action("mnu_pla")->isEnabled() && w.action("mnu_imp")->isEnabled();
    }
    // Not the opposite of planMenusEnabled(): with one menu enabled out of three, that one is
    // false and this one true. Tests that expect every plan menu greyed must use this one.
    bool anyPlanMenuEnabled(PagePr &w)
    {
        return w.action("mnu_ent")->isEnabled() || w.action("mnu_pla")->isEnabled() || w.action("mnu_imp")->isEnabled();
    }
};

TEST_F(MainWindowTest, WindowSettingsAndTheFullMenuTree)
{
    PagePr w;
    EXPECT_EQ(w.windowTitle(), "Tessaro (desktop)");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(w.windowIcon().isNull());

    const QList<QAction *> top = w.menuBar()->actions();
    const MenuEntry expectedTop[] = {{"mnufic", "&Files"},   {"mnu_ent", "&Interviews"}, {"mnu_pla", "&Financial Planning"},
                                     {"mnu_imp", "&Print"},  {"mnu_hlp", "&Help"},       {"mnu_about", "&About..."}};
    // An ASSERT, because the loops below index the list and would run past its end if a menu were
    // missing.
    ASSERT_EQ(top.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(top[i]->objectName(), expectedTop[i].control);
        EXPECT_EQ(top[i]->text(), expectedTop[i].caption);
    }
    // Enabled at start: Files, Help, About; the three plan menus greyed.
    const bool enabled[] = {true, false, false, false, true, true};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(top[i]->isEnabled(), enabled[i]) << expectedTop[i].control;
    // About is a plain item that opens no menu, which is why the loop over the items below stops
    // after five.
    EXPECT_EQ(top[5]->menu(), nullptr);

    // One row for each top-level menu, in the order of the menu bar. A menu moved there has to be
    // moved here too.
    const std::vector<std::vector<MenuEntry>> items = {
        {{"Mnucréer", "Create a new Tessaro"}, {"mnuchrger", "Load an existing Tessaro"}, {"daf", "&Quit"}},
        {{"mnu_1", "Presenting the project"},
         {"mnu_part", "Presenting the promoter"},
         {"mnu_mkt", "Marketing"},
         {"mnu_prod", "Production"},
         {"mnu_res", "Human Resources"},
         {"cred", "Credibility Factors"}},
        {{"hypp", "Financial Hypotheses"},
         {"bdc", "Cash Flow"},
         {"pubpromo", "Advertisement"},
         {"bsf", "Funds"},
         {"edr", "Profit and Loss statement"},
         {"amor", "Depreciation"},
         {"bila", "Balance Sheet"},
         {"breven", "Break-Even Point"},
         {"ratios", "Ratios"}},
        {{"imp_fin", "The current business plan"}, {"pagt", "A title page"}, {"imp_pl", "An already saved business plan"}},
        {{"mnu_becse", "Becoming Self-employed"},
         {"mnu_life", "The life of self-employment"},
         {"mnu_for", "Forum"},
         {"mnu_int", "Online Support"}},
    };
    for (int m = 0; m < 5; ++m) {
        const QList<QAction *> actions = top[m]->menu()->actions();
        ASSERT_EQ(actions.size(), qsizetype(items[m].size())) << m;
        for (std::size_t i = 0; i < items[m].size(); ++i) {
            EXPECT_EQ(actions[i]->objectName(), QString::fromUtf8(items[m][i].control));
            EXPECT_EQ(actions[i]->text(), items[m][i].caption);
            EXPECT_TRUE(actions[i]->shortcut().isEmpty());
            // Looking an item up by its control name must give the very action that sits in the
            // menu, since other tests trigger items this way.
            EXPECT_EQ(w.action(QString::fromUtf8(items[m][i].control)), actions[i]);
        }
    }
    // Hidden controls are never shown.
    EXPECT_FALSE(w.Label1->isVisibleTo(&w));
    EXPECT_FALSE(w.Label2->isVisibleTo(&w));
    EXPECT_EQ(w.aide.Caption(), "Label4");
    EXPECT_EQ(w.Label5.Caption(), "");
}

TEST_F(MainWindowTest, StartUpWithAStoredProfileAsksNothing)
{
    auto w = startWithProfile();
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_EQ(w->Label1->Caption(), "Ann");
    EXPECT_EQ(w->Label2->Caption(), "Ann's Bakery");
    // canonicalPath() resolves links, so folder.path() has to be a resolved path as well for this
    // to match.
    EXPECT_EQ(QDir::current().canonicalPath(), folder.path());
}

TEST_F(MainWindowTest, StartUpWithoutAProfileShowsTheRegistrationModally)
{
    // Starting from the root folder shows that the load finds zv.tpl without help from the
    // directory the program was started in.
    QDir::setCurrent(QDir::rootPath());
    // The function plays the user while the dialog is up, and its return value becomes the
    // dialog's result. The cast to a reference throws if some other dialog is shown.
    dialogs.pushModal([](QDialog &d) {
        auto &profile = dynamic_cast<workspace::Inscription &>(d);
        EXPECT_TRUE(profile.isModal());
        profile.txtUserName->setText("Bob");
        profile.txtPassword->setText("Bob & Sons");
        profile.cmdOK_Click();
        return profile.result();
    });
    PagePr w;
    EXPECT_TRUE(w.Form_Load());
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().kind, Kind::Modal);
    EXPECT_EQ(dialogs.last().windowTitle, "User registration");
    EXPECT_EQ(sql("zv.tpl", "SELECT \"Nom de l'utilisateur\" FROM Usager").toString(), "Bob");
    EXPECT_EQ(sql("zv.tpl", "SELECT \"Nom de l'entreprise\" FROM Usager").toString(), "Bob & Sons");
    // A second row would leave it open which profile is read at the next start.
    EXPECT_EQ(sql("zv.tpl", "SELECT count(*) FROM Usager").toInt(), 1);
    EXPECT_EQ(ended, -1);
}

TEST_F(MainWindowTest, QuitInTheRegistrationEndsTheProgramAtOnce)
{
    dialogs.pushModal([](QDialog &d) {
        dynamic_cast<workspace::Inscription &>(d).cmdCancel_Click();
        return int(QDialog::Rejected);
    });
    PagePr w;
    // False tells the caller not to go on with the window. The exit code is already set to 0 by
    // then.
    EXPECT_FALSE(w.Form_Load());
    EXPECT_EQ(ended, 0);
}

TEST_F(MainWindowTest, EmptyProfileTableShowsTheRegistrationAndKeepsWhatIsTyped)
{
    // With no row left to update, saving the profile has to add one.
    sql("zv.tpl", "DELETE FROM Usager");
    dialogs.pushModal([](QDialog &d) {
        auto &profile = dynamic_cast<workspace::Inscription &>(d);
        profile.txtUserName->setText("Cy");
        profile.txtPassword->setText("Cy Co");
        profile.cmdOK_Click();
        return profile.result();
    });
    PagePr w;
    EXPECT_TRUE(w.Form_Load());
    EXPECT_EQ(sql("zv.tpl", "SELECT \"Nom de l'entreprise\" FROM Usager").toString(), "Cy Co");
}

TEST_F(MainWindowTest, MissingReferenceDatabaseIsReportedAndTheProgramGoesOn)
{
    QFile::remove(folder.file("zv.tpl"));
    PagePr w;
    EXPECT_TRUE(w.Form_Load());
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().kind, Kind::MsgBox);
    EXPECT_TRUE(dialogs.last().text.contains("zv.tpl")) << dialogs.last().text.toStdString();
    // Opening a SQLite database normally creates a missing file. An empty zv.tpl left behind would
    // hide the real problem at the next start.
    EXPECT_FALSE(QFile::exists(folder.file("zv.tpl")));
}

TEST_F(MainWindowTest, CreatingAPlanMakesFourFilesAndEnablesThePlanMenus)
{
    auto w = startWithProfile();
    EXPECT_FALSE(anyPlanMenuEnabled(*w));
    dialogs.pushText("abc");
    w->Mnucréer_Click();
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().kind, Kind::InputBox);
    EXPECT_EQ(dialogs.last().text, "How will you name this plan?");
    EXPECT_EQ(dialogs.last().title, "Tessaro (desktop)");
    EXPECT_EQ(dialogs.last().defaultText, "");

    // The typed name gets the ending .pag and lands in the program folder. The three workbooks
    // take the same stem, so "abc" gives abc1_1.vts, abc2.vts and abc3.vts, each an exact copy of
    // its template.
    const QString plan = folder.file("abc.pag");
    EXPECT_EQ(w->Label5.Caption(), plan);
    EXPECT_EQ(workspace::sharedState().planPath(), plan);
    EXPECT_TRUE(planMenusEnabled(*w));
    EXPECT_EQ(folder.read("abc.pag"), folder.read("zvb.tpl"));
    EXPECT_EQ(folder.read("abc1_1.vts"), folder.read("pers.vts"));
    EXPECT_EQ(folder.read("abc2.vts"), folder.read("conc.vts"));
    EXPECT_EQ(folder.read("abc3.vts"), folder.read("finance.vts"));
    // Copies still under a .part name must be gone once the four files are in place.
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.part"}).isEmpty());
}

TEST_F(MainWindowTest, TheSameNameTwiceIsRefusedAndTheFirstPlanIsUntouched)
{
    auto w = startWithProfile();
    dialogs.pushText("abc");
    w->Mnucréer_Click();
    // The edit makes the plan differ from its template. Without it, a plan wrongly overwritten by
    // a fresh copy would have the same bytes and the comparison below would still pass.
    sql("abc.pag", "UPDATE Menu1 SET reponse = 'kept' WHERE rowid = 1");
    const QByteArray before = folder.read("abc.pag");
    // Makes the name question entry 0 and the message entry 1 in the list of dialogs.
    dialogs.clearAsked();

    dialogs.pushText("abc");
    dialogs.pushButton(ui::vbOK);
    w->Mnucréer_Click();
    ASSERT_EQ(dialogs.asked().size(), 2u);
    const auto &message = dialogs.asked()[1];
    EXPECT_EQ(message.text, "Name already used");
    EXPECT_EQ(message.buttons(), ui::vbOKOnly);
    EXPECT_EQ(message.icon(), ui::vbInformation);
    EXPECT_EQ(message.title, "Tessaro (desktop)");
    EXPECT_EQ(folder.read("abc.pag"), before);
}

TEST_F(MainWindowTest, CancelOrEmptyNameDoesNothing)
{
    auto w = startWithProfile();
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    dialogs.pushCancel();
    w->Mnucréer_Click();
    dialogs.pushText("");
    w->Mnucréer_Click();
    EXPECT_EQ(dialogs.asked().size(), 2u); // the two input boxes, no message
    // Comparing the whole listing catches any file created, whatever its name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_FALSE(anyPlanMenuEnabled(*w));
    EXPECT_EQ(w->Label5.Caption(), "");
}

TEST_F(MainWindowTest, NamesTheFileSystemCannotTakeAreRefusedWithAMessage)
{
    auto w = startWithProfile();
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    for (const QString &name : {QString("a/b"), QString("..\\up"), QString("."), QString(".."), QString("x/")}) {
        dialogs.clearAsked();
        dialogs.pushText(name);
        w->Mnucréer_Click();
        ASSERT_EQ(dialogs.asked().size(), 2u) << name.toStdString();
        EXPECT_TRUE(dialogs.asked()[1].text.contains("cannot be the name of a plan")) << name.toStdString();
        EXPECT_EQ(dialogs.asked()[1].title, "Tessaro (desktop)");
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_FALSE(anyPlanMenuEnabled(*w));
    // Blanks are kept as typed: " x " is a name of its own.
    dialogs.pushText(" x ");
    w->Mnucréer_Click();
    EXPECT_TRUE(QFile::exists(folder.file(" x .pag")));
}

TEST_F(MainWindowTest, AFailedCopyIsReportedAndLeavesNoHalfMadePlan)
{
    auto w = startWithProfile();
    dialogs.pushText("first");
    w->Mnucréer_Click();
    ASSERT_TRUE(planMenusEnabled(*w));

    // Takes away the source of the fourth file while the other three can still be copied, so
    // whatever was already made for "second" has to be removed again. The listing is taken after
    // this removal, as the missing template is not part of what is checked.
    QFile::remove(folder.file("finance.vts"));
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    dialogs.clearAsked();
    dialogs.pushText("second");
    w->Mnucréer_Click();
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_TRUE(dialogs.asked()[1].text.contains("finance.vts")) << dialogs.asked()[1].text.toStdString();
    EXPECT_EQ(dialogs.asked()[1].icon(), ui::vbExclamation);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    // The previous plan stays the open plan and the menus stay enabled.
    EXPECT_EQ(w->Label5.Caption(), folder.file("first.pag"));
    EXPECT_TRUE(planMenusEnabled(*w));
}

TEST_F(MainWindowTest, OpeningAPlanUsesTheDialogAndKeepsThePlanOnCancel)
{
    auto w = startWithProfile();
    dialogs.pushFile("/data/Plans/x.pag");
    w->mnuchrger_Click();
    const auto &open = dialogs.last();
    EXPECT_EQ(open.kind, Kind::Open);
    EXPECT_EQ(open.title, "Opening an existing business plan");
    EXPECT_EQ(open.initDir, folder.path());
    EXPECT_EQ(open.fileName, "");
    EXPECT_EQ(open.filter, "Business plan (*.pag)|*.pag|");
    EXPECT_EQ(open.filterIndex, 1);
    EXPECT_EQ(open.flags, 6148);
    EXPECT_EQ(w->Label5.Caption(), "/data/Plans/x.pag");
    EXPECT_TRUE(planMenusEnabled(*w));
    // Nothing is opened or examined: the file need not exist.
    EXPECT_EQ(workspace::promoterWorkbookPath(w->Label5.Caption()), "/data/Plans/x1_1.vts");
    EXPECT_EQ(workspace::marketWorkbookPath(w->Label5.Caption()), "/data/Plans/x2.vts");
    EXPECT_EQ(workspace::financeWorkbookPath(w->Label5.Caption()), "/data/Plans/x3.vts");

    dialogs.pushCancel();
    w->mnuchrger_Click();
    EXPECT_EQ(w->Label5.Caption(), "/data/Plans/x.pag");
    EXPECT_TRUE(planMenusEnabled(*w));

    // A name not ending in ".pag" still loses its last four characters.
    dialogs.pushFile("/data/Plans/y.data");
    w->mnuchrger_Click();
    // Cutting "data" from "y.data" leaves "y.", so the market workbook becomes "y.2.vts".
    EXPECT_EQ(workspace::marketWorkbookPath(w->Label5.Caption()), "/data/Plans/y.2.vts");
}

TEST_F(MainWindowTest, QuitAsksAndEndsAtOnceOnlyOnYes)
{
    auto w = startWithProfile();
    dialogs.pushButton(ui::vbNo);
    w->daf_Click();
    EXPECT_EQ(ended, -1);
    const auto &q = dialogs.last();
    EXPECT_EQ(q.text, "Do you really want to quit?");
    EXPECT_EQ(q.buttons(), ui::vbYesNo);
    EXPECT_EQ(q.icon(), 0);
    // The mask keeps only the default-button part of the style, so the buttons and icon cannot
    // affect the comparison.
    EXPECT_EQ(q.style & ui::kDefaultButtonMask, ui::vbDefaultButton1);
    EXPECT_EQ(q.title, "Tessaro (desktop)");

    dialogs.pushButton(ui::vbYes);
    // Goes through the menu this time, which also proves that the item is connected to the handler
    // called directly above.
    w->action("daf")->trigger();
    EXPECT_EQ(ended, 0);
}

TEST_F(MainWindowTest, CloseQuestionKeepsTheWindowOnNoAndTheSharedStateOutlivesIt)
{
    auto w = startWithProfile();
    w->show();
    w->Label5.setCaption("/p/plan.pag");
    dialogs.pushButton(ui::vbNo);
    // close() returns false when the window refuses the close event, and the window must then
    // still be on screen.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dialogs.last().text, "Do you really want to quit?");
    EXPECT_EQ(dialogs.last().buttons(), ui::vbYesNo);
    EXPECT_EQ(dialogs.last().title, "Tessaro (desktop)");

    // Another window stays open when the main window closes with Yes.
    QWidget other;
    other.show();
    dialogs.pushButton(ui::vbYes);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(other.isVisible());
    // Closing with Yes only closes this window. Unlike Quit in the menu it does not end the
    // program, so ended keeps its starting value.
    EXPECT_EQ(ended, -1);
    w.reset();
    // The window's Label5 is the shared one and not its own, so the path set through the window
    // survives its destruction. Other windows may rely on it after the main window has gone.
    EXPECT_EQ(workspace::sharedState().Label5.Caption(), "/p/plan.pag");
    workspace::sharedState().aide.setCaption("17");
    EXPECT_EQ(workspace::sharedState().aide.Caption(), "17");
}

TEST_F(MainWindowTest, WebPagesReportAFailureOncePerChoice)
{
    auto w = startWithProfile();
    w->mnu_for_Click();
    w->mnu_int_Click();
    EXPECT_TRUE(dialogs.asked().empty());
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(settings::kForumAddress));
    EXPECT_EQ(opened[1], QUrl(settings::kSupportAddress));

    // Makes the fixture's opening of web addresses fail from here on.
    webWorks = false;
    w->mnu_for_Click();
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().text, "There was an error while attempting to connect to the Tessaro site!");
    EXPECT_EQ(dialogs.last().style, ui::vbOKOnly);
    EXPECT_EQ(dialogs.last().title, "");
    w->mnu_int_Click();
    // The count includes the earlier failure: one message for each choice, two in all.
    EXPECT_EQ(dialogs.asked().size(), 2u);
}

TEST_F(MainWindowTest, HelpItemsSetThePageAndShowTheHelpWindow)
{
    auto w = startWithProfile();
    QStringList shown;
    // Replaces the Help command with one that notes the caption at the moment it runs. This proves
    // that the page is set before the command is called, since the other order would record the
    // previous page.
    workspace::setCommand("Help", [&] { shown << workspace::sharedState().aide.Caption(); });
    w->action("mnu_becse")->trigger();
    w->action("mnu_life")->trigger();
    // The handler holds a reference to the local list, so it must be removed before the test
    // returns.
    workspace::setCommand("Help", {});
    EXPECT_EQ(shown, (QStringList{"2", "3"}));
    // Without a Help window the items do nothing visible.
    w->mnu_becse_Click();
    EXPECT_EQ(w->aide.Caption(), "2");
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(MainWindowTest, ActivationMakesTheProgramFolderCurrentAgain)
{
    auto w = startWithProfile();
    QDir::setCurrent(QDir::rootPath());
    // Called directly, so the check does not depend on the desktop giving the window focus.
    w->Form_Activate();
    EXPECT_EQ(QDir::current().canonicalPath(), folder.path());
}

TEST(Gradient, BandsRunFromNearlyFullBlueToBlackAndLeaveTheLastUnit)
{
    // The height is divided into 256 units, here 512 / 256 = 2 pixels each. The blues 254 down to
    // 0 make 255 bands covering 255 * 2 = 510 rows, so rows 510 and 511 stay unpainted.
    const QSize client(800, 512); // two pixels a unit
    const QVector<workspace::GradientBand> bands = workspace::gradientBands(client);
    ASSERT_EQ(bands.size(), 255); // band 0 lies above the area
    EXPECT_EQ(bands.front().color, QColor(0, 0, 254));
    EXPECT_EQ(bands.front().rect, QRect(0, 0, 800, 2));
    EXPECT_EQ(bands.back().color, QColor(0, 0, 0));
    EXPECT_EQ(bands.back().rect, QRect(0, 508, 800, 2));
    for (int i = 1; i < bands.size(); ++i) {
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so bands that
        // touch differ by one. A gap or an overlap would fail here.
        EXPECT_EQ(bands[i].rect.top(), bands[i - 1].rect.bottom() + 1);
        EXPECT_EQ(bands[i].color.blue(), bands[i - 1].color.blue() - 1);
    }
}

TEST_F(MainWindowTest, PaintedWindowShowsTheGradient)
{
    auto w = startWithProfile();
    // The window starts maximized, and that state has to be cleared for the size below to apply.
    w->setWindowState(Qt::WindowNoState);
    w->resize(640, 480);
    w->show();
    QWidget *area = w->centralWidget();
    const QImage image = area->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Taken from the image and not from the widget, because a grab on a scaled display has more
    // pixels than the widget has units.
    const int h = image.height();
    EXPECT_EQ(QColor(image.pixel(10, 0)), QColor(0, 0, 254));
    // The middle row should be near 127, half of 254. Units are not a whole number of pixels high
    // at this size, so a range is accepted.
    EXPECT_LT(QColor(image.pixel(10, h / 2)).blue(), 140);
    EXPECT_GT(QColor(image.pixel(10, h / 2)).blue(), 115);
    EXPECT_EQ(QColor(image.pixel(image.width() - 1, h - 3)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(image.pixel(10, h - 1)), QColor(Qt::white)); // the unpainted last unit
}
