/*
 * Builds the main window, keeps track of its active document and routes menu, button and zoom
 * actions to the document commands. Show creates the frame if needed and loads it, which registers
 * and shows window 1 and then opens a document named on the command line. Activation, showing and
 * closing of document windows all update m_active and the menu bar, which ActiveForm and the
 * commands depend on. Closing runs in two passes, questions first and closing second, and then
 * gives up the global pointer so that a later Show starts with a new frame.
 */
#include "editor/Zoder.h"
#include "editor/CommandLine.h"
#include "editor/DocumentCommands.h"
#include "editor/DocumentRegistry.h"
#include "editor/EditCommands.h"
#include "editor/EditorMessages.h"
#include "editor/ObjectInsertion.h"
#include "editor/PictureButton.h"
#include "editor/Printing.h"
#include "editor/ToolbarArt.h"
#include "editor/frmMDIChild.h"

#include "platform/ui/Runtime.h"
#include "platform/text/view/ButtonBar.h"
#include "platform/text/view/StatusBar.h"
#include "platform/text/view/TextControl.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace editor {

namespace {

// A QPointer turns null by itself when the frame is destroyed, so existing() cannot return a
// dangling pointer.
QPointer<Zoder> g_frame;
const QColor Grey(0xC0, 0xC0, 0xC0);

// 15 twips to the pixel.
constexpr int px(int twips) { return twips / 15; }

// The name serves twice: as the button's object name and as the key runButtonCommand compares, so
// both places must agree.
struct ButtonSpec {
    const char *name;
    ToolPicture picture;
    int left; // twips
};
// Positions 150, 510 and 870 twips become 10, 34 and 58 pixels, one picture width of 24 apart. The
// step from 870 to 1380 (58 to 92) leaves a ten-pixel gap between groups.
const ButtonSpec Buttons[] = {
    {"imgFileNewButton", ToolPicture::FileNew, 150},
    {"imgFileOpenButton", ToolPicture::FileOpen, 510},
    {"imgFileSaveButton", ToolPicture::FileSave, 870},
    {"imgCutButton", ToolPicture::Cut, 1380},
    {"imgCopyButton", ToolPicture::Copy, 1740},
    {"imgPasteButton", ToolPicture::Paste, 2100},
    {"imgPrintButton", ToolPicture::Print, 2610},
    {"imgPrintpreButton", ToolPicture::PrintPreview, 2970},
};

} // namespace

Zoder *Zoder::instance()
{
    if (!g_frame)
        g_frame = new Zoder;
    return g_frame;
}

Zoder *Zoder::existing()
{
    return g_frame;
}

void Zoder::Show()
{
    Zoder *frame = instance();
    if (!frame->m_loaded) {
        // Loading also shows the frame, so only an already loaded one has to be shown and raised
        // here.
        frame->MDIForm_Load();
    } else {
        frame->show();
        frame->raise();
        frame->activateWindow();
    }
}

Zoder::Zoder()
{
    installObjectCommands();
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Zoder"));
    setWindowTitle(FrameCaption);

    // The bars are rows of an ordinary vertical layout, not QMainWindow tool bars; this is what
    // lets putToolbarFirst reorder them by index.
    auto *central = new QWidget(this);
    auto *layout = m_bars = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildToolbar();
    layout->addWidget(m_toolbar);

    m_buttonBar = new ButtonBar(central);
    m_buttonBar->setObjectName(QStringLiteral("ButtonBar1"));
    m_buttonBar->setFixedHeight(px(435));
    layout->addWidget(m_buttonBar);

    m_mdi = new QMdiArea(central);
    m_mdi->setBackground(Grey);
    // Stretch 1 gives the document area all height left over by the fixed-height bars.
    layout->addWidget(m_mdi, 1);

    m_statusBar = new StatusBar(central);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setFixedHeight(px(375));
    layout->addWidget(m_statusBar);
    setCentralWidget(central);

    // The file menu must exist before activation is connected, because showMenusOf falls back on
    // it.
    buildMenus();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        // A frame losing the focus reports no active window; the last one stays the active one.
        if (!window && !m_mdi->subWindowList().isEmpty())
            return;
        auto *child = qobject_cast<frmMDIChild *>(window);
        m_active = child;
        if (child) {
            // The active document drives the frame's bars.
            child->TextControl1()->setLinkedButtonBarWindow(m_buttonBar);
            child->TextControl1()->setLinkedStatusBarWindow(m_statusBar);
        }
        showMenusOf(window);
    });
}

void Zoder::buildToolbar()
{
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("picToolbar"));
    m_toolbar->setFixedHeight(px(390));
    // Without this the child widget would not paint the grey set in its palette.
    m_toolbar->setAutoFillBackground(true);
    QPalette palette = m_toolbar->palette();
    palette.setColor(QPalette::Window, Grey);
    m_toolbar->setPalette(palette);

    for (const ButtonSpec &spec : Buttons) {
        const QString name = QString::fromLatin1(spec.name);
        auto *b = new PictureButton(name, toolButtonPicture(spec.picture, false),
                                    toolButtonPicture(spec.picture, true), m_toolbar);
        b->move(px(spec.left), px(30));
        // The name is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(b, &PictureButton::clicked, this, [this, name] { runButtonCommand(name); });
        m_buttons << b;
    }
    m_zoom = new QComboBox(m_toolbar);
    m_zoom->setObjectName(QStringLiteral("cboZoom"));
    m_zoom->addItems({QStringLiteral("30%"), QStringLiteral("50%"), QStringLiteral("75%"),
                      QStringLiteral("100%"), QStringLiteral("200%")});
    m_zoom->setCurrentIndex(3);
    m_zoom->setGeometry(px(3480), 1, px(975), px(390) - 2);
    // activated is sent only for a choice made by the user, so setting the index from code does
    // not change a document's zoom.
    connect(m_zoom, &QComboBox::activated, this, [this] { cboZoom_Click(); });
}

void Zoder::buildMenus()
{
    m_fileMenu = new QMenu(QStringLiteral("&File"), this);
    m_fileMenu->setObjectName(QStringLiteral("mnuFile"));
    QAction *newAction = m_fileMenu->addAction(QStringLiteral("&New"));
    newAction->setObjectName(QStringLiteral("mnuFile_New"));
    connect(newAction, &QAction::triggered, this, [this] { mnuFile_New_Click(); });
    QAction *openAction = m_fileMenu->addAction(QStringLiteral("&Open..."));
    openAction->setObjectName(QStringLiteral("mnuFile_Open"));
    connect(openAction, &QAction::triggered, this, [this] { mnuFile_Open_Click(); });
    showMenusOf(nullptr);
}

void Zoder::showMenusOf(QMdiSubWindow *window)
{
    QMenuBar *bar = menuBar();
    // Clearing removes the entries from the bar but leaves the menus alive, as their actions
    // belong to the menus themselves. They can therefore be put back at the next switch.
    bar->clear();
    if (auto *child = qobject_cast<frmMDIChild *>(window)) {
        for (QMenu *menu : child->menus())
            bar->addAction(menu->menuAction());
    } else {
        bar->addAction(m_fileMenu->menuAction());
    }
}

void Zoder::putToolbarFirst()
{
    if (m_bars->indexOf(m_toolbar) == 0)
        return;
    // removeWidget takes the bar out of the layout only; its parent and its visibility stay as
    // they were.
    m_bars->removeWidget(m_toolbar);
    m_bars->insertWidget(0, m_toolbar);
}

PictureButton *Zoder::button(const QString &name) const
{
    for (PictureButton *b : m_buttons)
        if (b->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

frmMDIChild *Zoder::ActiveForm() const
{
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    // m_active is trusted only while it is still in the area and is not the window being closed.
    if (m_active && m_active != m_closingChild && windows.contains(m_active.data()))
        return m_active;
    // The active one closed: the most recently active of the others takes over.
    for (qsizetype i = windows.size() - 1; i >= 0; --i)
        if (auto *child = qobject_cast<frmMDIChild *>(windows[i]); child && child != m_closingChild)
            return child;
    return nullptr;
}

// The closing window may still be listed in the area, so m_closingChild hides it from ActiveForm
// for the length of this one call. If another window was active, that one simply stays active.
void Zoder::documentWindowClosed(frmMDIChild *window)
{
    m_closingChild = window;
    frmMDIChild *next = ActiveForm();
    m_closingChild = nullptr;
    if (next == window)
        next = nullptr;
    m_active = next;
    showMenusOf(next);
}

void Zoder::Arrange(int arrangement)
{
    if (arrangement == 0) {
        m_mdi->cascadeSubWindows();
        return;
    }
    QList<QMdiSubWindow *> shown, minimised;
    // Stacking order puts the topmost window last, so it gets the last strip or column. Hidden
    // windows take no space.
    for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::StackingOrder)) {
        if (w->isHidden())
            continue;
        (w->isMinimized() ? minimised : shown) << w;
    }
    const QRect area = m_mdi->viewport()->rect();
    if (arrangement == 3) {
        // Minimised windows in a row along the bottom edge.
        int x = 0;
        for (QMdiSubWindow *w : minimised) {
            w->move(x, area.height() - w->height());
            x += w->width();
        }
        return;
    }
    if (shown.isEmpty())
        return;
    // 1: full-width strips one above the other; 2: full-height columns side by side.
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *w = shown[i];
        // A maximised window has to return to its normal state before it is given a tile's
        // geometry.
        if (w->isMaximized())
            w->showNormal();
        if (arrangement == 1) {
            // Multiplying before dividing makes each strip start where the previous one ends, with
            // no rounding gap at the bottom. For height 100 and three windows the edges are 0, 33,
            // 66 and 100, so the last strip is 34 high.
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            w->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            w->setGeometry(left, 0, right - left, area.height());
        }
    }
}

void Zoder::showDocumentWindow(frmMDIChild *window)
{
    // A window already in the area is only shown and activated again, not added twice.
    if (!m_mdi->subWindowList().contains(window))
        m_mdi->addSubWindow(window);
    window->showMaximized();
    m_mdi->setActiveSubWindow(window);
    if (m_active != window) {
        // Activation is reported only while the frame itself is active; keep track anyway.
        m_active = window;
        showMenusOf(window);
    }
}

void Zoder::MDIForm_Load()
{
    // Set first, so that the free ActiveForm() already works for code called during the load, and
    // a nested Show() does not load again.
    m_loaded = true;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(0, 0);
        // Full screen width and 85 percent of the height: 1000 pixels high gives 850.
        resize(area.width(), int(area.height() * 0.85));
    }
    show();
    ui::enterProgramFolder();

    // Windows of an earlier load are gone with that frame; start the registry anew.
    resetDocumentRegistry();
    auto *window = new frmMDIChild(this);
    // The tag holds the registry index as text; window, state and tag must all stand for the same
    // number, here 1.
    window->setTag(QStringLiteral("1"));
    DocumentWindows()[1] = window;
    DocumentStates()[1] = DocumentState{};
    showDocumentWindow(window);

    // Relative paths are meant from where the program was started, not the program folder.
    const QString path = commandLineDocument(commandLineText(commandLineArguments()), startupFolder());
    // Opened last, when window 1 is registered and active. An empty path leaves just the empty
    // window.
    if (!path.isEmpty())
        openDocumentPath(path);
}

void Zoder::cboZoom_Click()
{
    frmMDIChild *window = ActiveForm();
    if (!window)
        return;
    const QString text = m_zoom->currentText();
    qsizetype digits = 0;
    // Takes the leading digits only, so "75%" becomes 75. Text without a leading digit would give
    // 0, but the list is not editable and each entry starts with a number.
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    window->TextControl1()->setZoomFactor(int(text.left(digits).toDouble()));
}

void Zoder::mnuFile_New_Click()
{
    NewDocument();
}

void Zoder::mnuFile_Open_Click()
{
    OpenDocument(QString());
}

// An unknown name does nothing. A new button needs both an entry in Buttons and a branch here,
// spelled with the same case.
void Zoder::runButtonCommand(const QString &name)
{
    if (name == u"imgFileNewButton")
        NewDocument();
    else if (name == u"imgFileOpenButton")
        OpenDocument(QString());
    else if (name == u"imgFileSaveButton")
        SaveDocument();
    else if (name == u"imgCutButton")
        EditCut();
    else if (name == u"imgCopyButton")
        EditCopy();
    else if (name == u"imgPasteButton")
        EditPaste();
    else if (name == u"imgPrintButton")
        PrintDocument();
    else if (name == u"imgPrintpreButton")
        showPrintPreview();
}

bool Zoder::closeFrame()
{
    // Every changed window is asked first; one Cancel keeps the frame and all windows.
    QList<frmMDIChild *> windows;
    // Registry slots can be null or hold a window no longer in this frame; both are passed over.
    // Collecting the rest first keeps the later loops independent of the registry while windows
    // close.
    for (const QPointer<frmMDIChild> &w : DocumentWindows())
        if (w && m_mdi->subWindowList().contains(w.data()))
            windows << w.data();
    for (frmMDIChild *w : windows) {
        bool cancel = false;
        w->Form_QueryUnload(cancel, frmMDIChild::CloseByFrame);
        if (cancel)
            return false;
    }
    for (frmMDIChild *w : windows)
        w->closeWithoutQuestion();
    // From here the free ActiveForm() returns null, even though the frame object still exists.
    m_loaded = false;
    return true;
}

void Zoder::closeEvent(QCloseEvent *event)
{
    // A repeated close event on a frame that has already agreed to close is accepted without
    // asking again.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!closeFrame()) {
        event->ignore();
        return;
    }
    m_closing = true;
    // With WA_DeleteOnClose set, accepting also leads to the frame's deletion.
    event->accept();
    g_frame = nullptr; // the next showing makes and loads a new frame
}

frmMDIChild *ActiveForm()
{
    Zoder *frame = Zoder::existing();
    // A frame can exist without being loaded, right after construction or after closeFrame; it
    // then counts as having no active document.
    return frame && frame->isLoaded() ? frame->ActiveForm() : nullptr;
}

} // namespace editor
