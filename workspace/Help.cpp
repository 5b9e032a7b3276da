#include "workspace/Help.h"

#include "workspace/Commands.h"
#include "workspace/SharedState.h"
#include "platform/text/rtf/RtfReader.h"
#include "platform/text/view/TextControl.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Settings.h"
#include "platform/ui/Twips.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace workspace {

namespace {

QPointer<Help> theHelp;

// Layout of the client area, in twips.
constexpr int kClientWidth = 5655;
constexpr int kClientHeight = 7590;
constexpr int kTitleHeight = 615;
constexpr int kTextHeight = 6975;
// The text's page: margins around the text, and the room the page view keeps around a page.
constexpr int kMarginSide = 200;
constexpr int kMarginTop = 140;
constexpr int kViewGapPixels = 16;

bool isRtf(const QString &text)
{
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

} // namespace

QString noPageTitle() { return Help::tr("Help"); }
QString noPageText() { return Help::tr("There is no help page for this subject."); }

Help::Help() : QMainWindow(nullptr)
{
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(tr("Help"));
    // No control box: "Quit" is the way out. A tool window stays out of the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_DeleteOnClose);

    Data1 = new db::DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setReadOnly(true);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(ui::twipsSize(kClientWidth, kClientHeight));
    setCentralWidget(client);

    Label2 = new db::BoundLabel(client);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(ui::twipsRect(0, 0, kClientWidth, kTitleHeight));
    QFont title(QStringLiteral("Arial"));
    title.setStyleHint(QFont::SansSerif);
    title.setPointSizeF(13.5);
    title.setBold(true);
    Label2->setFont(title);
    Label2->setAutoFillBackground(true);
    QPalette yellow = Label2->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 192));
    yellow.setColor(QPalette::WindowText, Qt::black);
    Label2->setPalette(yellow);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label2->setContentsMargins(ui::twipsToPixels(kMarginSide), 0, ui::twipsToPixels(kMarginSide), 0);

    TextControl1 = new TextControl(client);
    TextControl1->setObjectName(QStringLiteral("TextControl1"));
    TextControl1->setGeometry(ui::twipsRect(0, kTitleHeight, kClientWidth, kTextHeight));
    // Read-only: the page view's keys that would edit are held back here.
    for (QAbstractScrollArea *view : TextControl1->findChildren<QAbstractScrollArea *>())
        view->installEventFilter(this);

    mnu_qt = menuBar()->addAction(tr("Quit"));
    mnu_qt->setObjectName(QStringLiteral("mnu_qt"));
    connect(mnu_qt, &QAction::triggered, this, &Help::mnu_qt_Click);
    connect(Data1, &db::DataControl::currentChanged, this,
            [this] { showText(Data1->Recordset().FieldText(QStringLiteral("tex"))); });

    adjustSize();
    resize(ui::twipsSize(kClientWidth, kClientHeight) + QSize(0, menuBar()->sizeHint().height()));
}

bool Help::Form_Load()
{
    Data1->setDatabaseName(ui::programFolder() + QStringLiteral("\\Zv.tpl"));
    Data1->setRecordSource(QStringLiteral("help"));
    if (!Data1->Refresh()) {
        ui::dialogs().msgBox(tr("The help pages cannot be shown: %1 is missing or holds no help pages.")
                                 .arg(QDir::toNativeSeparators(ui::programFile(settings::kReferenceDatabase))),
                             ui::vbOKOnly | ui::vbExclamation);
        return false;
    }
    Label2->setDataField(QStringLiteral("titre"));
    Label2->setDataSource(Data1);
    showPage(sharedState().aide.Caption());
    return true;
}

void Help::showPage(const QString &page)
{
    // A bound value, never SQL text: "2 OR 1=1" and the like find nothing.
    db::Recordset &rs = Data1->Recordset();
    m_noPage = !rs.FindFirst(QStringLiteral("Page = ") + page.trimmed()) || rs.NoMatch();
    if (m_noPage) {
        Label2->setCaption(noPageTitle());
        showText(noPageText());
    }
}

void Help::showText(const QString &text)
{
    QTextDocument *doc = TextControl1->document();
    doc->clear();
    QTextCursor cursor(doc);
    bool shown = false;
    if (isRtf(text)) {
        rtf::ImportOptions options;
        options.wholeDocument = true;
        shown = rtf::importRtf(cursor, text.toUtf8(), options).ok;
    }
    if (!shown) {
        // Plain text (or RTF that does not read): shown as it stands, one paragraph a line.
        doc->clear();
        cursor = QTextCursor(doc);
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("Arial")});
        format.setFontPointSize(10);
        QString plain = text;
        plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = plain.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(lines[i], format);
        }
    }
    doc->clearUndoRedoStacks();
    TextControl1->setSelStart(0);
    fitPageToText();
}

// The text's page is as wide as the control and as long as the text, so it reads as one sheet
// with no page breaks.
void Help::fitPageToText()
{
    const int dpi = TextControl1->logicalDpiX();
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // The control has its fixed size from the start (its view is laid out only when shown).
    // A few pixels to spare, so that rounding never brings the horizontal scroll bar.
    const int viewWidth = TextControl1->width() - frame - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int widthPixels = viewWidth - 2 * kViewGapPixels - 4;
    const int width = std::max(2880, widthPixels * 1440 / dpi);
    const int viewHeight = (TextControl1->height() - frame - 2 * kViewGapPixels - 4) * 1440 / dpi;
    textcore::PageSetup page = TextControl1->pageSetup();
    page.width = width;
    page.left = page.right = kMarginSide;
    page.top = page.bottom = kMarginTop;
    // Measured on the control's longest page (22 in); a longer text goes on to a second sheet.
    page.height = 31680;
    TextControl1->setPageSetup(page);
    TextControl1->ensureLayout();
    QTextDocument *doc = TextControl1->document();
    const QRectF last = doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    const int textHeight = int(textcore::layoutToTwips(last.bottom())) + 1;
    page.height = std::max(viewHeight, textHeight + 2 * kMarginTop + 60);
    TextControl1->setPageSetup(page);
    TextControl1->ensureLayout();
    for (QAbstractScrollArea *view : TextControl1->findChildren<QAbstractScrollArea *>())
        view->verticalScrollBar()->setValue(0);
    TextControl1->update();
}

void Help::mnu_qt_Click()
{
    close();
}

void Help::Data1_Validate(int &action, int &save)
{
    (void)action;
    (void)save;
}

void Help::closeEvent(QCloseEvent *event)
{
    // A close request from the window manager acts as Quit: the window unloads.
    QMainWindow::closeEvent(event);
}

bool Help::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll))
            return false;
        switch (key->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt:
            return false;
        default:
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

Help *helpWindow()
{
    return theHelp.data();
}

Help *showHelp()
{
    const QString page = sharedState().aide.Caption();
    if (theHelp) {
        theHelp->showPage(page);
    } else {
        QWidget *owner = QApplication::activeWindow();
        auto *w = new Help;
        if (!w->Form_Load()) {
            delete w;
            return nullptr;
        }
        theHelp = w;
        // Centred on its owner (the window that asked), else on the screen.
        QRect around = owner ? owner->frameGeometry() : QRect();
        if (around.isEmpty())
            if (QScreen *screen = QGuiApplication::primaryScreen())
                around = screen->availableGeometry();
        QRect frame = w->frameGeometry();
        frame.moveCenter(around.center());
        w->move(frame.topLeft());
    }
    theHelp->show();
    theHelp->raise();
    theHelp->activateWindow();
    return theHelp;
}

void registerHelpCommand()
{
    setCommand(QStringLiteral("Help"), [] { showHelp(); });
}

} // namespace workspace
