/*
 * Runs one document window: it builds the ruler, the text control and the menus, keeps menu states
 * in step with the control and the frame, and guards unsaved text when the window closes. Menu
 * actions are found by object name through action(), and each menu except Window and File
 * refreshes its items just before it opens. Edits mark the window's DocumentState as dirty;
 * closeEvent asks about that state in Form_QueryUnload and, once the close is accepted,
 * Form_Unload marks the state as deleted and tells the frame. Commands installed elsewhere are
 * reached through objectCommands(), whose entries may be empty.
 */
#include "editor/frmMDIChild.h"
#include "editor/DocumentCommands.h"
#include "editor/DocumentRegistry.h"
#include "editor/EditCommands.h"
#include "editor/EditorMessages.h"
#include "editor/PageSetup.h"
#include "editor/ToolbarArt.h"
#include "editor/Printing.h"
#include "editor/Zoder.h"
#include "editor/ActiveDocument.h"
#include "editor/DialogTextControl.h"
#include "editor/ObjectCommands.h"
#include "editor/ViewCommands.h"
#include "editor/frmPageDlg.h"
#include "editor/frmTableDlg.h"

#include "platform/ui/Dialogs.h"
#include "platform/text/view/ButtonBar.h"
#include "platform/text/view/ControlDialogs.h"
#include "platform/text/view/Ruler.h"
#include "platform/text/view/StatusBar.h"
#include "platform/text/view/TextControl.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>

namespace editor {

namespace {

// At 96 dpi a pixel is 15 twips, so 495 / 15 = 33 pixels.
constexpr int RulerHeight = 33; // 495 twips

} // namespace

// The order matters: buildMenus reads the control's display settings for its first ticks, so
// m_text must exist by then, and Form_Load links the finished ruler and text control. The frame
// may be null; Form_Load then links no button bar or status bar. WA_DeleteOnClose makes an
// accepted close destroy the window, so holders of a pointer to it need a QPointer or must drop it
// on close.
frmMDIChild::frmMDIChild(Zoder *frame) : m_frame(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(documentWindowIcon());
    m_content = new QWidget(this);
    m_content->setAutoFillBackground(true);
    m_ruler = new Ruler(m_content);
    m_ruler->setObjectName(QStringLiteral("Ruler1"));
    m_ruler->resize(m_ruler->width(), RulerHeight);
    m_text = new TextControl(m_content);
    m_text->setObjectName(QStringLiteral("TextControl1"));
    setWidget(m_content);
    setCaption(QStringLiteral("Untitled"));
    buildMenus();
    connect(m_text, &TextControl::Change, this, &frmMDIChild::TextControl1_Change);
    connect(m_text, &TextControl::KeyDown, this, &frmMDIChild::TextControl1_KeyDown);
    connect(m_text, &TextControl::MouseDown, this, &frmMDIChild::TextControl1_MouseDown);
    Form_Load();
}

// The six top-level menus have no parent, so nothing else in this class frees them. Their submenus
// and actions are their children and go with them. This also ends the action handlers, which use
// m_text, before the base class destroys the text control.
frmMDIChild::~frmMDIChild()
{
    qDeleteAll(m_menus);
}

void frmMDIChild::setCaption(const QString &caption)
{
    m_caption = caption;
    m_documentPath = caption;
    setWindowTitle(caption);
}

void frmMDIChild::setDocumentFile(const QString &path)
{
    m_caption = path.toUpper();
    m_documentPath = path;
    setWindowTitle(m_caption);
}

// findChildren searches recursively, so actions in submenus such as Zoom are found too. An unknown
// name gives null, and most callers here use the result unchecked: renaming an action in
// buildMenus means changing its lookups as well.
QAction *frmMDIChild::action(const QString &name) const
{
    for (QMenu *menu : m_menus)
        for (QAction *a : menu->findChildren<QAction *>(name))
            return a;
    return nullptr;
}

// Each action is a child of its menu and carries a unique object name, which is how action() finds
// it later. The handlers are connected with the menu as context, so they live as long as the menu
// does. Commands that work on the active document call free functions, while those tied to this
// window capture this.
void frmMDIChild::buildMenus()
{
    // Menus are owned by the window (not by a widget) so that the frame can show and hide them.
    auto add = [](QMenu *menu, const QString &name, const QString &text, auto slot,
                  QKeySequence key = {}) {
        QAction *a = new QAction(text, menu);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        QObject::connect(a, &QAction::triggered, menu, slot);
        menu->addAction(a);
        return a;
    };
    auto menu = [](const QString &text, const char *name, QMenu *parent = nullptr) {
        // Without a parent the menu is top-level and must end up in m_menus to be freed; with one
        // it becomes a submenu owned by that parent.
        auto *m = new QMenu(text, parent);
        m->setObjectName(QString::fromLatin1(name));
        if (parent)
            parent->addMenu(m);
        return m;
    };
    auto checkable = [](QAction *a, bool on) {
        a->setCheckable(true);
        a->setChecked(on);
        return a;
    };
    using S = QString;

    QMenu *file = menu(S("&File"), "mnuFile");
    add(file, S("mnuFile_New"), S("&New"), [] { NewDocument(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    add(file, S("mnuFile_Open"), S("&Open..."), [] { OpenDocument(QString()); },
        QKeySequence(Qt::CTRL | Qt::Key_O));
    add(file, S("mnuFileSave"), S("&Save"), [] { SaveDocument(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    add(file, S("mnuFile_SaveAs"), S("Sa&ve As..."), [] { SaveDocumentAs(); });
    file->addSeparator();
    add(file, S("mnuFile_Print"), S("&Print..."), [] { PrintDocument(); }, QKeySequence(Qt::CTRL | Qt::Key_P));
    add(file, S("mnuFile_PrintPreview"), S("P&rint Preview..."), [] { showPrintPreview(); });
    file->addSeparator();
    add(file, S("mnuFile_Exit"), S("E&xit"), [] {
        if (Zoder *frame = Zoder::existing())
            frame->close();
    });

    QMenu *edit = menu(S("&Edit"), "mnuEdit");
    add(edit, S("mnuUndo"), S("&Undo"), [this] { m_text->undoStep(); });
    add(edit, S("mnuRedo"), S("&Redo"), [this] { m_text->redoStep(); });
    edit->addSeparator();
    add(edit, S("mnuEdit_Cut"), S("Cu&t"), [] { EditCut(); });
    add(edit, S("mnuEdit_Copy"), S("&Copy"), [] { EditCopy(); });
    add(edit, S("mnuEdit_Paste"), S("&Paste"), [] { EditPaste(); });
    add(edit, S("mnuEdit_Delete"), S("&Delete"), [] { EditDelete(); });
    edit->addSeparator();
    add(edit, S("mnuEdit_Search"), S("&Search..."), [] { EditFindReplace(1); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    add(edit, S("mnuEdit_Replace"), S("&Replace..."), [] { EditFindReplace(2); });
    edit->addSeparator();
    add(edit, S("mnuEdit_SelectAll"), S("Select &All"), [] { EditSelectAll(); }, QKeySequence(Qt::CTRL | Qt::Key_A));
    // Captions and enabled states are brought up to date only when the menu opens, so a shortcut
    // can trigger an action whose state dates from the last opening. The same holds for the View,
    // Insert and Format menus.
    connect(edit, &QMenu::aboutToShow, this, [this] { mnuEdit_Click(); });

    QMenu *view = menu(S("&View"), "mnuView");
    checkable(add(view, S("mnuView_Toolbar"), S("&Tool Bar"), [this] { ToggleToolBar(this); }), true);
    checkable(add(view, S("mnuView_ParagraphBar"), S("&Paragraph Bar"), [this] { ToggleParagraphBar(this); }), true);
    checkable(add(view, S("mnuView_Ruler"), S("&Ruler"), [this] { ToggleRuler(this); }), true);
    checkable(add(view, S("mnuView_StatusBar"), S("&Status Bar"), [this] { ToggleStatusBar(this); }), true);
    view->addSeparator();
    checkable(add(view, S("mnuView_ControlChars"), S("&Control Characters"),
                  [this] { m_text->setControlCharsShown(!m_text->controlCharsShown()); }),
              m_text->controlCharsShown());
    checkable(add(view, S("mnuView_TableGridLines"), S("&Table Grid Lines"),
                  [this] { m_text->setTableGridLinesShown(!m_text->tableGridLinesShown()); }),
              m_text->tableGridLinesShown());
    view->addSeparator();
    QMenu *zoom = menu(S("&Zoom"), "mnuView_Zoom", view);
    const char *zooms[] = {"&30%", "&50%", "&75%", "&100%", "&200%"};
    // The items are named mnuView_ZoomItem(1) to mnuView_ZoomItem(5), counting from 1 while the
    // array counts from 0. Item 4, 100%, starts with the tick.
    for (int i = 1; i <= 5; ++i)
        checkable(add(zoom, S("mnuView_ZoomItem(%1)").arg(i), S(zooms[i - 1]),
                      [this, i] { mnuView_ZoomItem_Click(i); }),
                  i == 4);
    connect(view, &QMenu::aboutToShow, this, [this] { mnuView_Click(); });

    QMenu *insert = menu(S("&Insert"), "mnuInsert");
    add(insert, S("mnuInsert_Text"), S("&Text..."), [] { InsertTextFile(); });
    QMenu *image = menu(S("&Image"), "mnuInsert_Image", insert);
    add(image, S("mnuInsert_ImageAtCaretPosition"), S("&At caret position..."), [this] { insertImage(false); });
    add(image, S("mnuInsert_ImageAsFixedObject"), S("As &fixed object..."), [this] { insertImage(true); });
    QMenu *object = menu(S("&Object"), "mnuInsert_Object", insert);
    add(object, S("mnuInsert_ObjectAtCaretPosition"), S("&At caret position..."), [this] { insertObject(false); });
    add(object, S("mnuInsert_ObjectAsFixedObject"), S("As &fixed object..."), [this] { insertObject(true); });
    add(insert, S("mnuInsert_Table"), S("T&able..."), [] {
        setDialogTextControl(activeTextControl());
        showTableDialog();
    });
    connect(insert, &QMenu::aboutToShow, this, [this] { mnuInsert_Click(); });

    QMenu *format = menu(S("F&ormat"), "mnuFormat");
    add(format, S("mnuFormat_Character"), S("&Character..."), [this] { m_text->FontDialog(); });
    add(format, S("mnuFormat_TColor"), S("&Text Color..."), [] { ChooseTextColor(1); });
    add(format, S("mnuFormat_BColor"), S("&Background Color..."), [] { ChooseTextColor(2); });
    format->addSeparator();
    add(format, S("mnuFormat_Paragraph"), S("&Paragraph..."), [this] { m_text->ParagraphDialog(); });
    add(format, S("mnuFormat_Frames"), S("&Paragraph Frames..."), [this] {
        setDialogTextControl(m_text);
        if (objectCommands().framesDialog)
            objectCommands().framesDialog();
    });
    add(format, S("mnuFormat_Table"), S("&Table..."), [this] { m_text->TableAttrDialog(); });
    // The target is set first because frmImageDlg reads DialogTextControl() while it is being
    // constructed. The item follows the active document, and an empty hook makes it do nothing.
    add(format, S("mnuFormat_Image"), S("&Image..."), [] {
        setDialogTextControl(activeTextControl());
        if (objectCommands().imageDialog)
            objectCommands().imageDialog();
    });
    format->addSeparator();
    add(format, S("mnuFormat_Document"), S("&Document..."), [this] { PageSetup(*m_text); });
    connect(format, &QMenu::aboutToShow, this, [this] { mnuFormat_Click(); });

    QMenu *window = menu(S("&Window"), "mnuWindow");
    add(window, S("mnuWindow_Cascade"), S("&Cascade"), [this] { arrange(0); });
    add(window, S("mnuWindow_TileHorizontal"), S("Tile &Horizontal"), [this] { arrange(1); });
    add(window, S("mnuWindow_TileVertical"), S("Tile &Vertical"), [this] { arrange(2); });
    add(window, S("mnuWindow_ArrangeIcons"), S("&Arrange Icons"), [this] { arrange(3); });
    connect(window, &QMenu::aboutToShow, this, [this] { refreshWindowList(); });

    // Window must stay last, since refreshWindowList takes m_menus.last(). The list has to be
    // filled before refreshSeams runs, because action() searches it and would otherwise return
    // null.
    m_menus = {file, edit, view, insert, format, window};
    refreshSeams();
}

QAction *frmMDIChild::mnuView_ZoomItem(int index) const
{
    return action(QStringLiteral("mnuView_ZoomItem(%1)").arg(index));
}

void frmMDIChild::arrange(int arrangement)
{
    if (Zoder *frame = Zoder::existing())
        frame->Arrange(arrangement);
}

// Rebuilds the list of open windows each time the Window menu opens. The separator and the window
// entries carry the property "windowList", which tells them apart from the four fixed arrange
// commands, so exactly those are removed before new ones are added.
void frmMDIChild::refreshWindowList()
{
    QMenu *window = m_menus.last();
    for (QAction *a : window->actions())
        if (a->property("windowList").toBool()) {
            // actions() returned a copy of the list, so removing entries here does not disturb the
            // loop. removeAction takes the entry out of the menu at once, and deleteLater frees it
            // when control is back in the event loop.
            window->removeAction(a);
            a->deleteLater();
        }
    Zoder *frame = Zoder::existing();
    if (!frame)
        return;
    // The open document windows, numbered in the frame's order, the active one marked.
    const QList<QMdiSubWindow *> windows = frame->mdiArea()->subWindowList();
    if (windows.isEmpty())
        return;
    QAction *separator = window->addSeparator();
    separator->setProperty("windowList", true);
    int n = 0;
    for (QMdiSubWindow *w : windows) {
        auto *child = qobject_cast<frmMDIChild *>(w);
        if (!child)
            continue;
        ++n;
        // Only the first nine get a digit as access key: the third window reads "&3 Untitled", the
        // tenth "10 Untitled". Subwindows of another class are skipped and use up no number.
        const QString number = n < 10 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("%1 ").arg(n);
        QAction *a = window->addAction(number + child->Caption());
        a->setProperty("windowList", true);
        // Only the active one carries a mark; the others show no empty box.
        a->setCheckable(child == frame->ActiveForm());
        a->setChecked(a->isCheckable());
        // The entry can outlive the window it names, as it stays until the menu is next opened.
        // QPointer turns null when that window is destroyed, and the click then does nothing.
        QPointer<frmMDIChild> target = child;
        connect(a, &QAction::triggered, frame, [target] {
            if (target)
                if (Zoder *f = Zoder::existing())
                    f->showDocumentWindow(target);
        });
    }
}

// Sets the image and frame items according to whether their hooks are installed. It runs at the
// end of buildMenus and again when Insert or Format opens, so a hook installed after the window
// was created still takes effect.
void frmMDIChild::refreshSeams()
{
    const ObjectCommands &objects = objectCommands();
    action(QStringLiteral("mnuInsert_ImageAtCaretPosition"))->setEnabled(bool(objects.insertImage));
    action(QStringLiteral("mnuInsert_ImageAsFixedObject"))->setEnabled(bool(objects.insertImage));
    action(QStringLiteral("mnuFormat_Frames"))->setEnabled(bool(objects.framesDialog));
}

// The frame is needed for its file dialog, so without a frame, or without the hook, nothing
// happens. The hook is given this window's control, not the active one.
void frmMDIChild::insertImage(bool fixed)
{
    Zoder *frame = Zoder::existing();
    if (frame && objectCommands().insertImage)
        objectCommands().insertImage(*m_text, frame->CmDialog1(), fixed, 1000, 1000);
}

void frmMDIChild::insertObject(bool fixed)
{
    if (objectCommands().insertObject)
        objectCommands().insertObject(*m_text, fixed, 1000, 1000);
}

// Undo kinds 1 to 3 and redo kinds 10 to 12 choose the caption, and 0 means there is nothing to
// do. With undo 2 and redo 0 the menu shows "Undo Deletion" enabled and "Redo" disabled. An
// unlisted nonzero kind keeps the plain caption but stays enabled.
void frmMDIChild::mnuEdit_Click()
{
    const int undo = m_text->pendingUndoKind();
    const int redo = m_text->pendingRedoKind();
    QAction *u = action(QStringLiteral("mnuUndo"));
    QAction *r = action(QStringLiteral("mnuRedo"));
    switch (undo) {
    case 1: u->setText(QStringLiteral("Undo Input")); break;
    case 2: u->setText(QStringLiteral("Undo Deletion")); break;
    case 3: u->setText(QStringLiteral("Undo Formatting")); break;
    default: u->setText(QStringLiteral("Undo")); break;
    }
    switch (redo) {
    case 10: r->setText(QStringLiteral("Redo Input")); break;
    case 11: r->setText(QStringLiteral("Redo Deletion")); break;
    case 12: r->setText(QStringLiteral("Redo Formatting")); break;
    default: r->setText(QStringLiteral("Redo")); break;
    }
    u->setEnabled(undo != 0);
    r->setEnabled(redo != 0);
}

// The bars belong to the frame and are shared by all its windows, so their ticks are read back
// here rather than remembered. isHidden() tells whether a bar itself was hidden; isVisible() would
// also be false while the frame is not on screen.
void frmMDIChild::mnuView_Click()
{
    if (m_frame) {
        action(QStringLiteral("mnuView_StatusBar"))->setChecked(!m_frame->StatusBar1()->isHidden());
        action(QStringLiteral("mnuView_Toolbar"))->setChecked(!m_frame->picToolbar()->isHidden());
        action(QStringLiteral("mnuView_ParagraphBar"))->setChecked(!m_frame->ButtonBar1()->isHidden());
    }
    action(QStringLiteral("mnuView_ControlChars"))->setChecked(m_text->controlCharsShown());
    action(QStringLiteral("mnuView_TableGridLines"))->setChecked(m_text->tableGridLinesShown());
    for (int i = 1; i <= 5; ++i)
        mnuView_ZoomItem(i)->setChecked(false);
    static const int zooms[] = {30, 50, 75, 100, 200};
    // A factor outside the table, such as 60, leaves every zoom item without a tick.
    for (int i = 1; i <= 5; ++i)
        if (m_text->ZoomFactor() == zooms[i - 1])
            mnuView_ZoomItem(i)->setChecked(true);
}

// The caption is the source of the factor: for "&200%", mid(1) leaves "200%", three digits are
// counted and 200 is set. A caption must therefore keep one character before the number, and its
// number must match the table in mnuView_Click, or the tick will not follow the zoom.
void frmMDIChild::mnuView_ZoomItem_Click(int index)
{
    QAction *chosen = mnuView_ZoomItem(index);
    if (!chosen)
        return;
    // "&75%" gives 75: the number from the caption's second character on.
    const QString text = chosen->text().mid(1);
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    m_text->setZoomFactor(text.left(digits).toInt());
    // Triggering a checkable action flips its own tick, so choosing the current zoom again would
    // clear it; this loop sets it back and clears the other four.
    for (int i = 1; i <= 5; ++i)
        mnuView_ZoomItem(i)->setChecked(i == index);
}

// The table item is judged by the active text control, the same one its command works on, and is
// disabled when there is none. The object items depend only on their hook; refreshSeams does the
// same for the image items.
void frmMDIChild::mnuInsert_Click()
{
    TextControl *text = activeTextControl();
    action(QStringLiteral("mnuInsert_Table"))->setEnabled(text && text->TableCanInsert());
    const bool objects = bool(objectCommands().insertObject);
    action(QStringLiteral("mnuInsert_ObjectAtCaretPosition"))->setEnabled(objects);
    action(QStringLiteral("mnuInsert_ObjectAsFixedObject"))->setEnabled(objects);
    refreshSeams();
}

// The image dialog needs a current object, whose id is nonzero, as well as an installed hook.
void frmMDIChild::mnuFormat_Click()
{
    action(QStringLiteral("mnuFormat_Image"))->setEnabled(m_text->currentObjectId() != 0
                                                          && bool(objectCommands().imageDialog));
    refreshSeams();
}

// Only plain Insert switches the typing mode. Shift+Insert and Ctrl+Insert arrive with a nonzero
// shift and are left alone here.
void frmMDIChild::TextControl1_KeyDown(int keyCode, int shift)
{
    if (keyCode == 45 && shift == 0)
        m_text->setTypingMode(!m_text->typingMode());
}

// The button is tested as a bit, 2 being the right one. A right click turns 100 into 50 and any
// other factor into 100, so from 75 two clicks give 100, then 50.
void frmMDIChild::TextControl1_MouseDown(int button, int, int, int)
{
    if (button & 2)
        m_text->setZoomFactor(m_text->ZoomFactor() != 100 ? 100 : 50);
}

void frmMDIChild::Form_Load()
{
    m_text->setStartupSettingB(3);
    m_text->setStartupSettingC(1);
    m_text->setLinkedRulerWindow(m_ruler);
    if (m_frame) {
        m_text->setLinkedButtonBarWindow(m_frame->ButtonBar1());
        m_text->setLinkedStatusBarWindow(m_frame->StatusBar1());
    }
    DocumentWindowHook();
    m_text->setStartupSettingA(true);
    applyDefaultPage(*m_text);
    // The control's own dialogs show lengths as the editor's dialogs do, in MeasureUnit.
    static const bool unitsInstalled = [] {
        // The static initialiser runs once per process, when the first window loads, and serves
        // all later windows. The functions capture nothing, so they do not depend on that window,
        // and they read MeasureUnit on each call, so a later change of unit is followed.
        textview::setDialogLengths({[](int twips) { return Twips2DlgString(float(twips)); },
                                    [](const QString &text) { return int(DlgString2Twips(text)); },
                                    [] { return MeasureUnit == 1 ? QStringLiteral("pouces") : QStringLiteral("cm"); }});
        return true;
    }();
    (void)unitsInstalled;
}

void frmMDIChild::Form_Resize()
{
    SizeDocumentWindow(this);
}

// The base class goes first so that the frame's own layout is done before SizeDocumentWindow
// arranges the contents. changeEvent does the same for minimising, maximising and restoring.
void frmMDIChild::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    Form_Resize();
}

void frmMDIChild::changeEvent(QEvent *event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

// SkipNextChange swallows exactly one notification and is then cleared, so the change after it
// marks the document as dirty. A window without a registry state is ignored.
void frmMDIChild::TextControl1_Change()
{
    DocumentState *state = documentStateOf(*this);
    if (!state)
        return;
    if (state->SkipNextChange)
        state->SkipNextChange = false;
    else
        state->Dirty = true;
}

// cancel is only ever set to true here, so the caller must start it at false. Yes closes only if a
// file name was chosen and the write succeeded, No closes without saving, and any other answer
// keeps the window open. A clean document, or one without a state, closes without a question.
void frmMDIChild::Form_QueryUnload(bool &cancel, int)
{
    DocumentState *state = documentStateOf(*this);
    if (!state || !state->Dirty)
        return;
    const QString text = QStringLiteral("The text in [") + m_caption + QStringLiteral("] has changed.") + QChar(10) + QChar(13)
                         + QStringLiteral("Do you want to save the changes?");
    const int answer = ui::dialogs().msgBox(text, ui::vbYesNoCancel | ui::vbExclamation, FrameCaption);
    if (answer == ui::vbYes) {
        const QString path = AskSaveFileName();
        // A failed write keeps the window (and a closing frame) open: its text is not lost.
        if (path.isEmpty() || !writeDocumentWindow(*this, path))
            cancel = true;
    } else if (answer != ui::vbNo) {
        cancel = true;
    }
}

// m_unloaded makes this run once, even if several close events arrive. The state is marked as
// deleted before DocumentWindowHook and the frame are called, so both find it already marked. A
// window that is not in an MDI area is not reported to the frame.
void frmMDIChild::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (DocumentState *state = documentStateOf(*this))
        state->Deleted = true;
    DocumentWindowHook();
    if (m_frame && mdiArea())
        m_frame->documentWindowClosed(this);
}

// Inside an MDI area close() leads through closeEvent to Form_Unload, and WA_DeleteOnClose frees
// the window. Outside one, both steps are done by hand.
void frmMDIChild::closeWithoutQuestion()
{
    m_skipQuestion = true;
    if (mdiArea()) {
        close();
    } else {
        Form_Unload();
        deleteLater();
    }
}

// The skip flag holds for one close only and is reset before the base class runs. Form_Unload
// waits until the base class has accepted the event, so a refused close leaves the document
// registered.
void frmMDIChild::closeEvent(QCloseEvent *event)
{
    if (!m_skipQuestion) {
        bool cancel = false;
        Form_QueryUnload(cancel, CloseByUser);
        if (cancel) {
            event->ignore();
            return;
        }
    }
    m_skipQuestion = false;
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        Form_Unload();
}

} // namespace editor
