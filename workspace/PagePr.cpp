/*
 * Runs the program's main window: a gradient background, the menu bar, the start-up check of the
 * user profile and the choice of the current plan. The constructor builds the widgets and menus,
 * and Form_Load then opens the profile table and may show the profile dialog. Creating or opening
 * a plan writes its path to Label5 and enables the menus that need a plan. Menu items either call
 * a method of this class or run a named command from the command table, so windows such as Help
 * and About are reached by name.
 */
#include "workspace/PagePr.h"

#include "workspace/Commands.h"
#include "workspace/Inscription.h"
#include "workspace/PlanFiles.h"
#include "workspace/ProgramIcon.h"
#include "workspace/Questionnaire.h"
#include "workspace/WorkbookWindow.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QUrl>

namespace workspace {

// Neighbouring bands share a rounded edge, since the bottom of band i is the top of band i+1, so
// they leave no gap and never overlap. At height 512, band 1 covers pixels 0 and 1 in blue 254,
// and band 255 covers 508 and 509, leaving two rows unpainted. At height 100 some bands round to
// nothing and are skipped: band 1 runs from 0 to 0, while band 2 gets the first row, in blue 253.
// A height of 0 gives no bands.
QVector<GradientBand> gradientBands(const QSize &client)
{
    // Scale height 256: unit u spans pixels u*h/256 to (u+1)*h/256. Band i covers the units
    // i-1 to i in RGB(0, 0, 255-i); band 0 lies above the area and the last unit at the
    // bottom is left unpainted.
    QVector<GradientBand> bands;
    const double h = client.height();
    for (int i = 0; i <= 255; ++i) {
        const int top = qRound((i - 1) * h / 256.0);
        const int bottom = qRound(i * h / 256.0);
        if (bottom <= 0 || bottom <= top)
            continue;
        bands.push_back({QRect(0, std::max(top, 0), client.width(), bottom - std::max(top, 0)), QColor(0, 0, 255 - i)});
    }
    return bands;
}

namespace {

// The client area: white, with the gradient painted over it.
class GradientArea : public QWidget {
public:
    explicit GradientArea(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("GradientArea"));
        // Qt fills the widget with the palette's white before paintEvent runs, so the strip below
        // the last band stays white.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Computed from the present size at each paint, so a resize needs no stored bands to be
        // renewed.
        for (const GradientBand &band : gradientBands(size()))
            painter.fillRect(band.rect, band.color);
    }
};

} // namespace

PagePr::PagePr(QWidget *parent)
    : QMainWindow(parent),
      Label5(sharedState().Label5),
      aide(sharedState().aide),
      Data2(sharedState().Data2),
      Label3(sharedState().Label3)
{
    setObjectName(QStringLiteral("PagePr"));
    setWindowTitle(settings::kDesktopTitle);
    setWindowIcon(programIcon());
    setCentralWidget(new GradientArea(this));

    Data1 = new db::DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setConnect(QStringLiteral("Desktop"));
    Data1->setDatabaseName(settings::kReferenceDatabase);
    Data1->setRecordSource(QStringLiteral("Usager"));
    // Label1 and Label2 are hidden and serve to carry the bound fields; Form_Load reads Label1's
    // caption to learn whether a profile exists.
    Label1 = new db::BoundLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    Label1->setDataField(QStringLiteral("Nom de l'utilisateur"));
    Label1->setDataSource(Data1);
    Label2 = new db::BoundLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    Label2->setDataField(QStringLiteral("Nom de l'entreprise"));
    Label2->setDataSource(Data1);

    registerWorkbookWindows();
    buildMenus();

    // Centred on the screen when restored.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Three quarters of the available area each way: 1600 by 800 gives 1200 by 600.
        const QSize size(avail.width() * 3 / 4, avail.height() * 3 / 4);
        setGeometry(QRect(avail.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    // Set after the geometry, so the window opens maximized and the rectangle above is the one it
    // returns to when restored.
    setWindowState(Qt::WindowMaximized);
}

PagePr::~PagePr() = default;

// For items handled by this class. The control name becomes the object name, by which action()
// finds the item later.
QAction *PagePr::item(QMenu *menu, const QString &control, const QString &caption, void (PagePr::*handler)())
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(control);
    connect(a, &QAction::triggered, this, handler);
    return a;
}

// For items whose work is registered in the command table. The handler is looked up at the click,
// so it may be registered or replaced after the menu is built.
QAction *PagePr::command(QMenu *menu, const QString &control, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(control);
    // The compile and the title page read the workbooks from their files: typed figures not
    // yet written back are offered for storing first.
    connect(a, &QAction::triggered, this, [control] {
        if (storeEditsBeforeCommand(control))
            runCommand(control);
    });
    // followCommandEnabled reports later changes only, so the present state is read first. The
    // action itself is the receiver, which ends the following when the action is destroyed.
    a->setEnabled(commandEnabled(control));
    followCommandEnabled(control, a, [a](bool enabled) { a->setEnabled(enabled); });
    return a;
}

void PagePr::buildMenus()
{
    QMenuBar *bar = menuBar();
    // The menu's action carries the plain control name, because that is the object to enable or
    // disable; the menu gets a suffix so that the two names differ.
    auto top = [&](const QString &control, const QString &caption, bool enabled) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(control + QStringLiteral("_menu"));
        m->menuAction()->setObjectName(control);
        m->menuAction()->setEnabled(enabled);
        return m;
    };

    QMenu *mnufic = top(QStringLiteral("mnufic"), tr("&Files"), true);
    item(mnufic, QStringLiteral("Mnucréer"), tr("Create a new Tessaro"), &PagePr::Mnucréer_Click);
    item(mnufic, QStringLiteral("mnuchrger"), tr("Load an existing Tessaro"), &PagePr::mnuchrger_Click);
    item(mnufic, QStringLiteral("daf"), tr("&Quit"), &PagePr::daf_Click);

    // This menu, the financial one and the print one start disabled, because they work on a plan;
    // enablePlanMenus opens them once one is chosen.
    QMenu *mnu_ent = top(QStringLiteral("mnu_ent"), tr("&Interviews"), false);
    item(mnu_ent, QStringLiteral("mnu_1"), tr("Presenting the project"), &PagePr::mnu_1_Click);
    item(mnu_ent, QStringLiteral("mnu_part"), tr("Presenting the promoter"), &PagePr::mnu_part_Click);
    item(mnu_ent, QStringLiteral("mnu_mkt"), tr("Marketing"), &PagePr::mnu_mkt_Click);
    item(mnu_ent, QStringLiteral("mnu_prod"), tr("Production"), &PagePr::mnu_prod_Click);
    item(mnu_ent, QStringLiteral("mnu_res"), tr("Human Resources"), &PagePr::mnu_res_Click);
    item(mnu_ent, QStringLiteral("cred"), tr("Credibility Factors"), &PagePr::cred_Click);

    QMenu *mnu_pla = top(QStringLiteral("mnu_pla"), tr("&Financial Planning"), false);
    command(mnu_pla, QStringLiteral("hypp"), tr("Financial Hypotheses"));
    command(mnu_pla, QStringLiteral("bdc"), tr("Cash Flow"));
    command(mnu_pla, QStringLiteral("pubpromo"), tr("Advertisement"));
    command(mnu_pla, QStringLiteral("bsf"), tr("Funds"));
    command(mnu_pla, QStringLiteral("edr"), tr("Profit and Loss statement"));
    command(mnu_pla, QStringLiteral("amor"), tr("Depreciation"));
    command(mnu_pla, QStringLiteral("bila"), tr("Balance Sheet"));
    command(mnu_pla, QStringLiteral("breven"), tr("Break-Even Point"));
    command(mnu_pla, QStringLiteral("ratios"), tr("Ratios"));

    QMenu *mnu_imp = top(QStringLiteral("mnu_imp"), tr("&Print"), false);
    command(mnu_imp, QStringLiteral("imp_fin"), tr("The current business plan"));
    command(mnu_imp, QStringLiteral("pagt"), tr("A title page"));
    command(mnu_imp, QStringLiteral("imp_pl"), tr("An already saved business plan"));

    QMenu *mnu_hlp = top(QStringLiteral("mnu_hlp"), tr("&Help"), true);
    item(mnu_hlp, QStringLiteral("mnu_becse"), tr("Becoming Self-employed"), &PagePr::mnu_becse_Click);
    item(mnu_hlp, QStringLiteral("mnu_life"), tr("The life of self-employment"), &PagePr::mnu_life_Click);
    item(mnu_hlp, QStringLiteral("mnu_for"), tr("Forum"), &PagePr::mnu_for_Click);
    item(mnu_hlp, QStringLiteral("mnu_int"), tr("Online Support"), &PagePr::mnu_int_Click);

    QAction *about = bar->addAction(tr("&About..."));
    about->setObjectName(QStringLiteral("mnu_about"));
    connect(about, &QAction::triggered, this, &PagePr::mnu_about_Click);
}

// Searches the window's whole object tree, so it also finds actions owned by the menus. An unknown
// name gives null.
QAction *PagePr::action(const QString &control) const
{
    return findChild<QAction *>(control);
}

// Returns false in one case, when the user quits in the profile dialog; a table that cannot be
// read or a profile that cannot be opened still lets the program start.
bool PagePr::Form_Load()
{
    // Comes before the refresh because the constructor gave Data1 the database name without
    // putting a folder in front of it.
    ui::enterProgramFolder();
    if (!Data1->Refresh()) {
        // Without the reference database there is no profile to ask for; the plan commands
        // still work, so the program goes on.
        ui::dialogs().msgBox(tr("The user profile cannot be read.\n%1").arg(Data1->LastError()),
                             ui::vbOKOnly | ui::vbExclamation);
        return true;
    }
    // An empty user name means that no profile has been recorded yet.
    if (Label1->Caption().isEmpty()) {
        bool quit = false;
        Inscription profile(this);
        if (profile.Form_Load()) {
            // Quit in the profile ends the program inside the modal run; when a test catches
            // the end, the start-up stops here.
            ui::EndProgramHandler outer = ui::setEndProgram(nullptr);
            ui::setEndProgram([&quit, outer](int code) {
                quit = true;
                if (outer)
                    outer(code);
                else
                    std::exit(code);
            });
            ui::dialogs().runModal(profile);
            // Must be put back before this block is left: the temporary handler refers to the
            // local variable quit, which does not outlive it.
            ui::setEndProgram(outer);
        }
        if (quit)
            return false;
    }
    return true;
}

bool PagePr::event(QEvent *event)
{
    // The activation work is done first, and the event still goes on to the base class, which
    // needs it for its own handling.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QMainWindow::event(event);
}

void PagePr::Form_Activate()
{
    Dither(this);
    ui::enterProgramFolder();
}

// The central widget covers the client area and paints the gradient, so for this window it is the
// one to refresh. update() schedules the repaint and does not paint at once; a null form is
// ignored.
void PagePr::Dither(QWidget *form)
{
    if (form == this)
        centralWidget()->update();
    else if (form)
        form->update();
}

void PagePr::Form_QueryUnload(bool &cancel)
{
    const int answer = ui::dialogs().msgBox(tr("Do you really want to quit?"), ui::vbYesNo, settings::kDesktopTitle);
    // Anything but an explicit Yes keeps the window open.
    cancel = answer != ui::vbYes;
}

void PagePr::closeEvent(QCloseEvent *event)
{
    bool cancel = false;
    Form_QueryUnload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

// The names must match those buildMenus gives to the menu actions, because the result of action()
// is used without a null test. Enabling them again for a second plan changes nothing.
void PagePr::enablePlanMenus()
{
    for (const char *control : {"mnu_ent", "mnu_pla", "mnu_imp"})
        action(QLatin1String(control))->setEnabled(true);
}

// The current plan is replaced only after the files have been created: an empty name or any other
// status returns before Label5 and the menus are touched.
void PagePr::Mnucréer_Click()
{
    const QString name = ui::dialogs().inputBox(tr("How will you name this plan?"), settings::kDesktopTitle);
    if (name.isEmpty())
        return;
    const PlanCreation made = createPlanFiles(ui::programFolder(), name, ui::programFolder());
    switch (made.status) {
    case PlanCreation::NameUsed:
        ui::dialogs().msgBox(tr("Name already used"), ui::vbOKOnly | ui::vbInformation, settings::kDesktopTitle);
        return;
    case PlanCreation::BadName:
        ui::dialogs().msgBox(made.error, ui::vbOKOnly | ui::vbExclamation, settings::kDesktopTitle);
        return;
    case PlanCreation::CopyFailed:
        ui::dialogs().msgBox(tr("The plan could not be created.\n%1").arg(made.error), ui::vbOKOnly | ui::vbExclamation,
                             settings::kDesktopTitle);
        return;
    case PlanCreation::Created:
        break;
    }
    Label5.setCaption(made.planPath);
    enablePlanMenus();
}

void PagePr::mnuchrger_Click()
{
    dlg1.InitDir = ui::programFolder();
    dlg1.DialogTitle = tr("Opening an existing business plan");
    // dlg1 outlives this call, so the name chosen last time is cleared before the dialog opens.
    dlg1.Filename.clear();
    dlg1.Filter = tr("Business plan (*.pag)|*.pag|");
    dlg1.FilterIndex = 1;
    dlg1.Flags = ui::cdlOFNFileMustExist | ui::cdlOFNPathMustExist | ui::cdlOFNHideReadOnly;
    dlg1.CancelError = false;
    // A dialog that was cancelled or gave no name leaves the current plan as it was.
    if (!dlg1.ShowOpen() || dlg1.Filename.isEmpty())
        return;
    Label5.setCaption(dlg1.Filename);
    enablePlanMenus();
}

// The order matters: confirmation, typed answers, workbook edits, then the end. Any of the first
// three can stop the quit, and nothing after endProgram is relied on.
void PagePr::daf_Click()
{
    const int answer = ui::dialogs().msgBox(tr("Do you really want to quit?"), ui::vbYesNo, settings::kDesktopTitle);
    if (answer != ui::vbYes)
        return;
    // The program ends without asking its windows, but typed answers are stored first; one
    // that cannot be stored keeps the program running with the text in its box.
    if (!storeOpenAnswers())
        return;
    // Workbook windows with unwritten edits ask whether to store them; Cancel keeps running.
    if (!storeWorkbookEdits(StoreBefore::Quitting))
        return;
    ui::endProgram(0);
}

// This and the next four handlers differ only in the list of questions they pass to the same
// questionnaire function.
void PagePr::mnu_1_Click()
{
    showQuestionnaire(QuestionList::Entrevue);
}

void PagePr::mnu_mkt_Click()
{
    showQuestionnaire(QuestionList::Marché);
}

void PagePr::mnu_prod_Click()
{
    showQuestionnaire(QuestionList::Production);
}

void PagePr::mnu_res_Click()
{
    showQuestionnaire(QuestionList::RH);
}

void PagePr::cred_Click()
{
    showQuestionnaire(QuestionList::credibilite);
}

// Runs its command directly, without the offer to store workbook edits that command() makes, and
// its menu item does not follow the command's enabled state. With no handler registered the click
// does nothing.
void PagePr::mnu_part_Click()
{
    runCommand(QStringLiteral("mnu_part"));
}

void PagePr::mnu_becse_Click()
{
    // The page number must be written before the command runs, because showHelp reads it from the
    // shared aide, also when the Help window is already open.
    aide.setCaption(QStringLiteral("2"));
    showHelpWindow();
}

void PagePr::mnu_life_Click()
{
    aide.setCaption(QStringLiteral("3"));
    showHelpWindow();
}

// A false result means the address could not be opened, which is reported with the site's name and
// not the address.
void PagePr::openWebPage(const QString &address)
{
    if (!ui::openWebAddress(QUrl(address)))
        ui::dialogs().msgBox(tr("There was an error while attempting to connect to the %1 site!").arg(settings::kSiteName),
                             ui::vbOKOnly);
}

void PagePr::mnu_for_Click()
{
    openWebPage(settings::kForumAddress);
}

void PagePr::mnu_int_Click()
{
    openWebPage(settings::kSupportAddress);
}

// Has an effect once registerAboutCommand has run; before that runCommand finds no handler and
// returns false.
void PagePr::mnu_about_Click()
{
    runCommand(QStringLiteral("About"));
}

} // namespace workspace
