#include "frmMDIChild.h"
#include "DocumentCommands.h"
#include "DocumentRegistry.h"
#include "EditCommands.h"
#include "EditorMessages.h"
#include "PageSetup.h"
#include "ToolbarArt.h"
#include "Printing.h"
#include "Zoder.h"
#include "frmPageDlg.h"

#include "platform/ui/Dialogs.h"
#include "view/Ruler.h"
#include "view/TextControl.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

namespace editor {

namespace {

constexpr int RulerHeight = 33; // 495 twips

} // namespace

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
    Form_Load();
}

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

QAction *frmMDIChild::action(const QString &name) const
{
    for (QMenu *menu : m_menus)
        for (QAction *a : menu->findChildren<QAction *>(name))
            return a;
    return nullptr;
}

void frmMDIChild::buildMenus()
{
    // Menus are owned by the window (not by a widget) so that the frame can show and hide them.
    auto add = [](QMenu *menu, const char *name, const QString &text, auto slot,
                  QKeySequence key = {}) {
        QAction *a = new QAction(text, menu);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        QObject::connect(a, &QAction::triggered, menu, slot);
        menu->addAction(a);
        return a;
    };

    QMenu *file = new QMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, "mnuFile_New", QStringLiteral("&New"), [] { NewDocument(); }, QKeySequence(Qt::CTRL | Qt::Key_N));
    add(file, "mnuFile_Open", QStringLiteral("&Open..."), [] { OpenDocument(QString()); },
        QKeySequence(Qt::CTRL | Qt::Key_O));
    add(file, "mnuFileSave", QStringLiteral("&Save"), [] { SaveDocument(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    add(file, "mnuFile_SaveAs", QStringLiteral("Sa&ve As..."), [] { SaveDocumentAs(); });
    file->addSeparator();
    add(file, "mnuFile_Print", QStringLiteral("&Print..."), [] { PrintDocument(); },
        QKeySequence(Qt::CTRL | Qt::Key_P));
    add(file, "mnuFile_PrintPreview", QStringLiteral("P&rint Preview..."), [] { showPrintPreview(); });
    file->addSeparator();
    add(file, "mnuFile_Exit", QStringLiteral("E&xit"), [] {
        if (Zoder *frame = Zoder::existing())
            frame->close();
    });

    QMenu *edit = new QMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    add(edit, "mnuEdit_Cut", QStringLiteral("Cu&t"), [] { EditCut(); });
    add(edit, "mnuEdit_Copy", QStringLiteral("&Copy"), [] { EditCopy(); });
    add(edit, "mnuEdit_Paste", QStringLiteral("&Paste"), [] { EditPaste(); });
    add(edit, "mnuEdit_Delete", QStringLiteral("&Delete"), [] { EditDelete(); });
    edit->addSeparator();
    add(edit, "mnuEdit_Search", QStringLiteral("&Search..."), [] { EditFindReplace(1); },
        QKeySequence(Qt::CTRL | Qt::Key_F));
    add(edit, "mnuEdit_Replace", QStringLiteral("&Replace..."), [] { EditFindReplace(2); });
    edit->addSeparator();
    add(edit, "mnuEdit_SelectAll", QStringLiteral("Select &All"), [] { EditSelectAll(); },
        QKeySequence(Qt::CTRL | Qt::Key_A));

    QMenu *insert = new QMenu(QStringLiteral("&Insert"));
    insert->setObjectName(QStringLiteral("mnuInsert"));
    add(insert, "mnuInsert_Text", QStringLiteral("&Text..."), [] { InsertTextFile(); });

    QMenu *format = new QMenu(QStringLiteral("F&ormat"));
    format->setObjectName(QStringLiteral("mnuFormat"));
    add(format, "mnuFormat_Document", QStringLiteral("&Document..."), [this] { PageSetup(*m_text); });

    m_menus = {file, edit, insert, format};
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
    if (m_text->localeCode() == 49) {
        MeasureUnit = 2;
        m_text->setPageWidth(11906);
        m_text->setPageHeight(16837);
    } else {
        MeasureUnit = 1;
        m_text->setPageWidth(12240);
        m_text->setPageHeight(15840);
    }
}

void frmMDIChild::Form_Resize()
{
    SizeDocumentWindow(this);
}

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
