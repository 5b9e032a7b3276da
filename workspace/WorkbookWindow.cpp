/*
 * Keeps each plan workbook shown in a window in step with the file it came from. A loader reads a
 * file into the spreadsheet control and then records its path in Label1, which later stores use as
 * their target. Reloading, compiling and quitting ask about pending edits first, while Back and a
 * close request write without asking. A failed store stops whatever was about to follow, so the
 * edits stay on screen.
 */
#include "workspace/WorkbookWindow.h"

#include "workspace/Commands.h"
#include "workspace/Gril.h"
#include "workspace/Plan_fin.h"
#include "workspace/partners.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/workbook/view/WorkbookControl.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

namespace workspace {

WorkbookWindow::WorkbookWindow(const Layout &layout)
{
    setObjectName(QLatin1String(layout.name));
    // Closing destroys the window, so it must be created with new. The QPointer that tracks it
    // then turns null and the next load builds a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(layout.caption));
    // No control box: no system menu, no close, minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_area);

    // Placed, not laid out: resizing the window leaves the control at its size and place. A
    // control reaching past the client area (the promoter window's, by 75 twips) would lose its
    // scroll bar: it ends at the client area's edge.
    m_client = ui::twipsSize(layout.clientWidth, layout.clientHeight);
    m_spread = new wb::WorkbookControl(m_area);
    m_spread->setObjectName(QLatin1String(layout.spreadName));
    // For the promoter window the right edge would be 1560 + 8535 = 10095 twips against a client
    // width of 10020. m_client must be set before this line and before fitClientArea.
    m_spread->setGeometry(ui::twipsRect(layout.spread[0], layout.spread[1], layout.spread[2], layout.spread[3])
                              .intersected(QRect(QPoint(0, 0), m_client)));

    fitClientArea();
}

void WorkbookWindow::fitClientArea()
{
    // The client area as laid out, the menu bar above it; centred on the screen.
    m_area->setMinimumSize(m_client);
    // The height passed to resize includes the menu bar, so its height is added to keep the client
    // area at its designed size.
    resize(m_client.width(), m_client.height() + menuBar()->sizeHint().height());
    // Lifted again so that the area sets no lower limit on later resizing.
    m_area->setMinimumSize(0, 0);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

WorkbookWindow::~WorkbookWindow() = default;

// Meant for construction time: each call resizes and recentres the window, which would undo a size
// or position chosen by the user.
QAction *WorkbookWindow::addMenuItem(const QString &control, const QString &caption, std::function<void()> handler)
{
    QAction *a = menuBar()->addAction(caption);
    a->setObjectName(control);
    connect(a, &QAction::triggered, this, std::move(handler));
    fitClientArea(); // the menu bar may have grown
    return a;
}

PlanWorkbookWindow::PlanWorkbookWindow(const Design &design) : WorkbookWindow(design.layout), m_firstHelpPage(design.firstHelpPage)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, kWorkbookWindowBackground);
    setPalette(p);
    setAutoFillBackground(true);

    pictureBox = new QLabel(clientArea());
    pictureBox->setObjectName(QLatin1String(design.pictureName));
    pictureBox->setGeometry(ui::twipsRect(120, 240, 1335, 4815));
    pictureBox->setFrameShape(QFrame::NoFrame);
    // Needs the geometry set above for the size, and the object name set by the base constructor
    // to pick the motif.
    pictureBox->setPixmap(workbookDecoration(objectName(), pictureBox->size()));

    mnu_ret = addMenuItem(QStringLiteral("mnu_ret"), tr("&Back to the main screen"), [this] { mnu_ret_Click(); });
    mnu_sug = addMenuItem(QStringLiteral("mnu_sug"), tr("&Help"), [this] { mnu_sug_Click(); });
}

void PlanWorkbookWindow::mnu_ret_Click()
{
    back();
}

void PlanWorkbookWindow::mnu_sug_Click()
{
    showHelp();
}

QString PlanWorkbookWindow::helpPage(int sheet) const
{
    // With a first page of 65, sheet 1 gives "65" and sheet 3 gives "67"; sheet 4 gives the empty
    // text, and showHelp then leaves the page unchanged.
    return sheet >= 1 && sheet <= 3 ? QString::number(m_firstHelpPage + sheet - 1) : QString();
}

bool askToStore(WorkbookWindow &window, const QString &question)
{
    window.spreadControl()->commitEditing(); // a figure still being typed is an edit too
    if (!window.spreadControl()->modified())
        return true;
    const QString file = QFileInfo(window.Label1.Caption()).fileName();
    const int answer = ui::dialogs().msgBox(question.arg(file), ui::vbYesNoCancel | ui::vbQuestion, window.windowTitle());
    if (answer == ui::vbCancel)
        return false;
    // No returns true without writing, and the edits remain in the control. A reload then replaces
    // them, but after a compile they are still there and Back will write them.
    return answer != ui::vbYes || window.storeWorkbook();
}

bool WorkbookWindow::readWorkbook(const QString &path)
{
    // Label1 still names the old workbook here, so a Yes writes the edits to their own file and
    // not to `path`.
    if (!askToStore(*this, tr("Store the changes to %1 before reloading it?")))
        return false;
    if (!m_spread->workbookRead(path, 5)) {
        // Both values go into one arg call, so a "%2" inside the path is not taken for the
        // placeholder of the reason.
        ui::dialogs().msgBox(tr("The workbook %1 cannot be read.\n%2").arg(QDir::toNativeSeparators(path), m_spread->lastError()),
                             ui::vbOKOnly | ui::vbExclamation, windowTitle());
        return false;
    }
    return true;
}

bool WorkbookWindow::storeWorkbook()
{
    const QString path = Label1.Caption();
    if (m_spread->workbookWrite(path, 5))
        return true;
    ui::dialogs().msgBox(tr("The changes cannot be stored in %1.\n%2").arg(QDir::toNativeSeparators(path), m_spread->lastError()),
                         ui::vbOKOnly | ui::vbExclamation, windowTitle());
    return false;
}

void WorkbookWindow::back()
{
    if (!storeWorkbook())
        return;
    // Set before close(), which runs closeEvent at once; otherwise the workbook would be written a
    // second time.
    m_backDone = true;
    close();
}

void WorkbookWindow::closeEvent(QCloseEvent *event)
{
    if (!m_backDone && !storeWorkbook()) {
        // An ignored event leaves the window open, so the user can try again after the failed
        // store.
        event->ignore();
        return;
    }
    m_backDone = true;
    event->accept();
}

void WorkbookWindow::showHelp()
{
    const QString page = helpPage(m_spread->activeSheet());
    if (!page.isEmpty())
        sharedState().aide.setCaption(page);
    showHelpWindow();
}

void WorkbookWindow::showWindow()
{
    show();
    raise();
    activateWindow();
}

bool storeWorkbookEdits(StoreBefore when, const QStringList &paths)
{
    const QString question = when == StoreBefore::Compiling ? WorkbookWindow::tr("Store the changes to %1 before compiling?")
                                                            : WorkbookWindow::tr("Store the changes to %1 before quitting?");
    for (WorkbookWindow *w : {static_cast<WorkbookWindow *>(openPlan_fin()), static_cast<WorkbookWindow *>(openPartners()),
                              static_cast<WorkbookWindow *>(openGril())}) {
        // An empty list means every open window. Paths are compared as exact text, so callers must
        // build them with the same functions that filled Label1.
        if (!w || (!paths.isEmpty() && !paths.contains(w->Label1.Caption())))
            continue;
        // Stores already made are not undone: Yes for the first window and Cancel for the second
        // leaves the first file written, though the command is dropped.
        if (!askToStore(*w, question))
            return false;
    }
    return true;
}

bool storeEditsBeforeCommand(const QString &control)
{
    // For "plan.pag" the names are "plan1_1.vts", "plan2.vts" and "plan3.vts". With no plan open
    // the lists still hold bare names, so they are not mistaken for the empty list that means all
    // windows.
    const QString plan = sharedState().planPath();
    if (control == QLatin1String("imp_fin"))
        return storeWorkbookEdits(StoreBefore::Compiling,
                                  {promoterWorkbookPath(plan), marketWorkbookPath(plan), financeWorkbookPath(plan)});
    if (control == QLatin1String("pagt"))
        return storeWorkbookEdits(StoreBefore::Compiling, {promoterWorkbookPath(plan)});
    return true;
}

void registerWorkbookWindows()
{
    for (int i = 0; i < kStatementViewerCount; ++i) {
        const StatementViewer &v = statementViewer(i);
        // The entry is captured by reference and must live as long as the command stays
        // registered.
        setCommand(QLatin1String(v.control), [&v] { showStatement(v); });
    }
    setCommand(QStringLiteral("mnu_part"), [] { loadPartners(); });
    setCommand(QStringLiteral("Gril"), [] { loadGril(); });
}

QPixmap workbookDecoration(const QString &name, const QSize &size)
{
    // A painter cannot draw on a null pixmap, so an empty size becomes one pixel.
    QPixmap pm(size.isEmpty() ? QSize(1, 1) : size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool promoter = name == QLatin1String("partners");
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, promoter ? QColor(60, 110, 170) : QColor(40, 140, 150));
    g.setColorAt(1, promoter ? QColor(20, 35, 70) : QColor(10, 55, 60));
    p.fillRect(pm.rect(), g);

    const double w = pm.width();
    const QPointF c(w / 2, pm.height() * 0.26);
    const double r = w * 0.32;
    p.setPen(QPen(QColor(255, 255, 255, 220), std::max(2.0, w / 30), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (promoter) {
        // A person with a briefcase: the promoter.
        p.drawEllipse(QPointF(c.x(), c.y() - r * 0.55), r * 0.3, r * 0.3);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
        // the upper half of the ellipse: the shoulders.
        p.drawArc(QRectF(c.x() - r * 0.6, c.y() - r * 0.1, r * 1.2, r * 1.1), 0, 180 * 16);
        p.drawRoundedRect(QRectF(c.x() - r * 0.45, c.y() + r * 0.75, r * 0.9, r * 0.6), 3, 3);
        p.drawPolyline(QPolygonF{QPointF(c.x() - r * 0.15, c.y() + r * 0.75), QPointF(c.x() - r * 0.15, c.y() + r * 0.6),
                                 QPointF(c.x() + r * 0.15, c.y() + r * 0.6), QPointF(c.x() + r * 0.15, c.y() + r * 0.75)});
    } else {
        // A magnifying glass over a pie: the market looked into.
        const QRectF pie(c.x() - r * 0.75, c.y() - r * 0.75, r * 1.5, r * 1.5);
        p.drawEllipse(pie);
        // Starts at twelve o'clock; the negative span sweeps 110 degrees clockwise.
        p.drawPie(pie, 90 * 16, -110 * 16);
        p.drawEllipse(QPointF(c.x() + r * 0.35, c.y() + r * 0.35), r * 0.42, r * 0.42);
        p.drawLine(QPointF(c.x() + r * 0.65, c.y() + r * 0.65), QPointF(c.x() + r * 1.0, c.y() + r * 1.0));
    }
    // Faint rows and columns below the motif, like a worksheet.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // Rows are a twentieth of the height apart but at least 8 pixels: 16 for a height of 320, 8
    // for a height of 100.
    const double top = pm.height() * 0.55, step = std::max(8.0, pm.height() / 20.0);
    // Follows the last row drawn, so the columns end on it instead of running past the grid.
    double bottom = top;
    for (double y = top; y < pm.height() - 10; y += step) {
        p.drawLine(QPointF(w * 0.15, y), QPointF(w * 0.85, y));
        bottom = y;
    }
    // Columns fall at 0.15, 0.50 and 0.85 of the width; the limit of 0.86 keeps rounding from
    // losing the last one.
    for (double x = w * 0.15; x <= w * 0.86; x += w * 0.35)
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
    return pm;
}

} // namespace workspace
