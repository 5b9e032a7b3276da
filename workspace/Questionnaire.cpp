/*
 * Runs the five question windows, which share one class and differ mainly by their row of
 * kConfigs. showQuestionnaire brings an open window forward or builds one, lets Form_Load attach
 * it to the plan's database, and registers it in g_open only if that worked. From then on Data1's
 * recordset holds the position: Next and Previous move it, and the bound labels and answer box are
 * attached to it. storeOpenAnswers goes through g_open to have pending answers written.
 */
#include "workspace/Questionnaire.h"

#include "workspace/Commands.h"
#include "workspace/SharedState.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <cmath>

namespace workspace {

namespace {

// Rows are reached both through int(QuestionList) and through the fixed indexes in the window
// constructors, so a change of order must be made in both places. Texts with accents are UTF-8 and
// have to be read with fromUtf8.
const QuestionnaireConfig kConfigs[kQuestionListCount] = {
    {"Entrevue", "Presenting the project", "Menu1", "Question", "Indice verbal", 7815, 4845,
     "&Back to the Main Screen", {1560, 120, 6135, 1095}, {1560, 1800, 6135, 2295}, 5160, 6480, 4320,
     {120, 0, 1335, 4815}, false},
    {"Marché", "Marketing", "Menu2", "Question", "Activité", 8280, 4845, "&Back to the main screen",
     {1560, 120, 6615, 1215}, {1560, 1920, 6615, 2295}, 5640, 6960, 4320, {120, 120, 1335, 4575}, true},
    {"Production", "Your production activities", "Menu3", "question", "Indice verbal", 7875, 4845,
     "&Back to the main screen", {1560, 120, 6135, 975}, {1560, 1800, 6135, 2295}, 5040, 6480, 4320,
     {120, 120, 1335, 4575}, false},
    {"RH", "Human Resources", "Menu4", "question", "Indice verbal", 7935, 4845, "&Back to the main screen",
     {1680, 120, 6135, 975}, {1680, 1800, 6135, 2295}, 5280, 6600, 4320, {120, 120, 1335, 4575}, false},
    {"credibilite", "Credibility Factors", "Menu5", "question", "Inclusion au plan d'affaires", 7890, 4845,
     "&Back to the main screen", {1560, 120, 6135, 1215}, {1560, 1920, 6135, 2175}, 5160, 6480, 4320,
     {120, 120, 1335, 4575}, false},
};

// One slot for each list. A slot is null until its window has loaded, and becomes null again when
// the window is deleted on closing.
QPointer<Questionnaire> g_open[kQuestionListCount];

// The four numbers are left, top, width and height, in twips.
QRect twips(const int r[4])
{
    return ui::twipsRect(r[0], r[1], r[2], r[3]);
}

// Each window's own decorative strip: a vertical gradient with a motif drawn in white.
QPixmap decoration(const QString &name, const QSize &size)
{
    // A painter cannot work on a pixmap without area, so an empty size becomes one pixel.
    QPixmap pm(size.isEmpty() ? QSize(1, 1) : size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // These first colours serve "Entrevue" and any name not tested below.
    struct Palette {
        QColor top, bottom;
    } palette{QColor(40, 80, 200), QColor(10, 20, 90)};
    if (name == QStringLiteral("Marché"))
        palette = {QColor(30, 150, 110), QColor(5, 60, 50)};
    else if (name == QStringLiteral("Production"))
        palette = {QColor(210, 120, 30), QColor(100, 45, 10)};
    else if (name == QStringLiteral("RH"))
        palette = {QColor(150, 60, 170), QColor(60, 20, 80)};
    else if (name == QStringLiteral("credibilite"))
        palette = {QColor(180, 40, 50), QColor(80, 10, 20)};
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, palette.top);
    g.setColorAt(1, palette.bottom);
    p.fillRect(pm.rect(), g);

    const double w = pm.width();
    // The motif scales with the strip's width: at 90 pixels the centre is at x = 45, r is 28.8 and
    // the pen is 3 pixels wide. Narrow strips keep a pen of at least 2.
    const QPointF c(w / 2, pm.height() * 0.28);
    const double r = w * 0.32;
    p.setPen(QPen(QColor(255, 255, 255, 220), std::max(2.0, w / 30), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (name == QStringLiteral("Entrevue")) {
        // A light bulb: the idea of the project.
        p.drawEllipse(c, r, r);
        p.drawLine(QPointF(c.x() - r * 0.4, c.y() + r * 1.2), QPointF(c.x() + r * 0.4, c.y() + r * 1.2));
        p.drawLine(QPointF(c.x() - r * 0.3, c.y() + r * 1.45), QPointF(c.x() + r * 0.3, c.y() + r * 1.45));
        p.drawLine(QPointF(c.x(), c.y() + r * 0.2), QPointF(c.x(), c.y() + r));
    } else if (name == QStringLiteral("Marché")) {
        // Rising bars: the market.
        for (int i = 0; i < 3; ++i) {
            // The heights are 0.8, 1.4 and 2.0 times r. Subtracting h from the fixed bottom at c.y
            // + r makes the bars grow upwards.
            const double h = r * (0.8 + 0.6 * i);
            p.drawRect(QRectF(c.x() - r + i * r * 0.7, c.y() + r - h, r * 0.5, h));
        }
    } else if (name == QStringLiteral("Production")) {
        // A gear.
        p.drawEllipse(c, r * 0.55, r * 0.55);
        for (int i = 0; i < 8; ++i) {
            // Eight teeth stand 45 degrees apart, each running from 0.6 r, just outside the
            // circle, to r.
            const double a = i * M_PI / 4;
            p.drawLine(QPointF(c.x() + std::cos(a) * r * 0.6, c.y() + std::sin(a) * r * 0.6),
                       QPointF(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r));
        }
    } else if (name == QStringLiteral("RH")) {
        // Two people.
        for (int i = -1; i <= 1; i += 2) {
            const QPointF head(c.x() + i * r * 0.5, c.y() - r * 0.3);
            p.drawEllipse(head, r * 0.25, r * 0.25);
            // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half circle;
            // starting at 0 it gives the upper half, the shoulders.
            p.drawArc(QRectF(head.x() - r * 0.45, head.y() + r * 0.35, r * 0.9, r * 1.0), 0, 180 * 16);
        }
    } else {
        // A shield with a check mark: credibility.
        QPainterPath shield;
        shield.moveTo(c.x() - r, c.y() - r);
        shield.lineTo(c.x() + r, c.y() - r);
        shield.lineTo(c.x() + r, c.y());
        // The two curves meet at the shield's tip, 1.3 r below the centre.
        shield.quadTo(c.x() + r, c.y() + r, c.x(), c.y() + r * 1.3);
        shield.quadTo(c.x() - r, c.y() + r, c.x() - r, c.y());
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawPolyline(QPolygonF{QPointF(c.x() - r * 0.5, c.y()), QPointF(c.x() - r * 0.1, c.y() + r * 0.4),
                                 QPointF(c.x() + r * 0.55, c.y() - r * 0.45)});
    }
    // Faint lines below the motif, like the lines of a form being filled in.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    // Lines are a twentieth of the height apart, but never closer than 8 pixels. A strip 300 high
    // starts at 165 with steps of 15 and ends at 285, which makes nine lines.
    for (double y = pm.height() * 0.55; y < pm.height() - 10; y += std::max(8.0, pm.height() / 20.0))
        p.drawLine(QPointF(w * 0.15, y), QPointF(w * 0.85, y));
    return pm;
}

} // namespace

const QuestionnaireConfig &questionnaireConfig(QuestionList which)
{
    return kConfigs[int(which)];
}

Questionnaire::Questionnaire(const QuestionnaireConfig &config) : m_config(config)
{
    // The name must be set before the picture is made, since decoration chooses its colours and
    // motif by objectName.
    setObjectName(QString::fromUtf8(config.name));
    // Closing frees the window, which is also what empties its slot in g_open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(config.caption));
    // Sizable, a close box, no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);

    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("client"));
    setCentralWidget(area);

    Data1 = new db::DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setConnect(QStringLiteral("Desktop"));

    Picture1 = new QLabel(area);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The geometry comes before the pixmap because the strip is drawn at the label's current size.
    Picture1->setGeometry(twips(config.picture));
    Picture1->setFrameShape(QFrame::NoFrame);
    Picture1->setPixmap(decoration(objectName(), Picture1->size()));

    Label1 = new db::BoundLabel(area);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont questionFont(QStringLiteral("Arial"));
    questionFont.setPointSizeF(9.75);
    questionFont.setBold(true);
    Label1->setFont(questionFont);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setGeometry(twips(config.question));
    Label1->setDataField(QString::fromUtf8(config.questionField));

    Text1 = new db::BoundTextBox(true, area);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twips(config.answer));
    Text1->setDataField(QStringLiteral("reponse"));

    Command1 = addButton(QStringLiteral("Command1"), tr("Previous"), config.previousLeft, config.buttonsTop, 1215);
    Command1->setEnabled(false);
    Command2 = addButton(QStringLiteral("Command2"), tr("Next"), config.nextLeft, config.buttonsTop, 1215);
    connect(Command1, &QPushButton::clicked, this, &Questionnaire::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Questionnaire::Command2_Click);

    // Hidden labels serve as readers of the current record: they are bound like the visible one,
    // and mnu_sugg_Click takes the help page from Label2.
    auto hidden = [&](const char *objectName, const QString &field) {
        auto *label = new db::BoundLabel(area);
        label->setObjectName(QLatin1String(objectName));
        label->hide();
        label->setDataField(field);
        return label;
    };
    Label2 = hidden("Label2", QStringLiteral("pagedelaide"));
    Label3 = hidden("Label3", QStringLiteral("pagedelaide"));
    Label4 = hidden("Label4", QString::fromUtf8(config.secondField));
    Label5 = hidden("Label5", QStringLiteral("Référence au fichier d'aide"));

    mnu_retour = menuBar()->addAction(QString::fromUtf8(config.backCaption));
    mnu_retour->setObjectName(QStringLiteral("mnu_retour"));
    connect(mnu_retour, &QAction::triggered, this, &Questionnaire::mnu_retour_Click);
    mnu_sugg = menuBar()->addAction(tr("&Help"));
    mnu_sugg->setObjectName(QStringLiteral("mnu_sugg"));
    connect(mnu_sugg, &QAction::triggered, this, &Questionnaire::mnu_sugg_Click);

    // The client area as laid out, the menu bar above it; centred on the screen.
    const QSize client = ui::twipsSize(config.clientWidth, config.clientHeight);
    // The minimum holds the laid-out client size only while the window gets its first size; it is
    // cleared afterwards so that the user can make the window smaller.
    area->setMinimumSize(client);
    // The menu bar takes its height from the window, so that height is added to keep the client
    // area whole.
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    area->setMinimumSize(0, 0);
    // Half the window's size is taken from the screen's centre: with the centre at x = 960, a
    // window 520 wide starts at 700. Without a primary screen the position is left alone.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

Questionnaire::~Questionnaire() = default;

QPushButton *Questionnaire::addButton(const QString &objectName, const QString &caption, int left, int top, int width)
{
    // The central widget becomes the parent and owner, so this works only after setCentralWidget.
    // Marché may call it because the base constructor has already finished.
    auto *button = new QPushButton(caption, centralWidget());
    button->setObjectName(objectName);
    button->setGeometry(ui::twipsRect(left, top, width, 495));
    return button;
}

bool Questionnaire::Form_Load()
{
    // The database path comes from the shared Label5, not from this window's hidden label of the
    // same name.
    Data1->setDatabaseName(sharedState().Label5.Caption());
    Data1->setRecordSource(QString::fromUtf8(m_config.recordSource));
    const bool ok = Data1->Refresh();
    for (db::BoundLabel *label : {Label1, Label2, Label3, Label4, Label5})
        label->setDataSource(Data1);
    Text1->setDataSource(Data1);
    // The result of Refresh is acted on only after the controls are bound. On failure the user is
    // told here, and the caller has to delete the window.
    if (!ok) {
        ui::dialogs().msgBox(tr("The questions of \"%1\" cannot be shown.\n%2")
                                 .arg(QString::fromUtf8(m_config.caption), Data1->LastError()),
                             ui::vbOKOnly | ui::vbExclamation);
        return false;
    }
    Command1->setEnabled(false);
    Command2->setEnabled(true);
    // A list without questions leaves nothing to answer or to move to.
    if (Data1->Recordset().RecordCount() == 0) {
        Text1->setEnabled(false);
        Command2->setEnabled(false);
    }
    return true;
}

void Questionnaire::Command2_Click()
{
    db::Recordset &rs = Data1->Recordset();
    if (!rs.MoveNext())
        return; // the answer could not be stored: the user was told, nothing moved
    // The end is noticed only by stepping past it. With three questions, Next is still enabled on
    // the third; clicking it reaches Eof, steps back to the third and disables the button.
    if (rs.Eof()) {
        Command2->setEnabled(false);
        rs.MovePrevious();
    }
    Command1->setEnabled(true);
}

void Questionnaire::Command1_Click()
{
    db::Recordset &rs = Data1->Recordset();
    // Next is enabled before the move, so it stays enabled even if MovePrevious refuses.
    Command2->setEnabled(true);
    if (!rs.MovePrevious())
        return;
    // Mirror of the end case: stepping before the first question disables Previous and returns to
    // the first.
    if (rs.Bof()) {
        Command1->setEnabled(false);
        rs.MoveNext();
    }
}

void Questionnaire::mnu_retour_Click()
{
    close();
}

void Questionnaire::mnu_sugg_Click()
{
    // The current question's help page is put in the shared label before the help window opens.
    sharedState().aide.setCaption(Label2->Caption());
    showHelpWindow();
}

Entrevue::Entrevue() : Questionnaire(kConfigs[0]) {}

Marché::Marché() : Questionnaire(kConfigs[1])
{
    // The button sits on the row of Previous and Next: it ends at 3840 + 1695 = 5535, just left of
    // Previous at 5640.
    Command3 = addButton(QStringLiteral("Command3"), tr("Spreadsheets"), 3840, 4320, 1695);
    connect(Command3, &QPushButton::clicked, this, &Marché::Command3_Click);
}

void Marché::Command3_Click()
{
    runCommand(QStringLiteral("Gril"));
}

Production::Production() : Questionnaire(kConfigs[2]) {}
RH::RH() : Questionnaire(kConfigs[3]) {}
credibilite::credibilite() : Questionnaire(kConfigs[4]) {}

Questionnaire *openQuestionnaire(QuestionList which)
{
    // Null when the list's window was never opened or has been closed.
    return g_open[int(which)].data();
}

Questionnaire *showQuestionnaire(QuestionList which)
{
    // An open window is only brought forward, without Form_Load, so it keeps its current question.
    if (Questionnaire *open = openQuestionnaire(which)) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    Questionnaire *w = nullptr;
    switch (which) {
    case QuestionList::Entrevue: w = new Entrevue; break;
    case QuestionList::Marché: w = new Marché; break;
    case QuestionList::Production: w = new Production; break;
    case QuestionList::RH: w = new RH; break;
    case QuestionList::credibilite: w = new credibilite; break;
    }
    if (!w->Form_Load()) {
        // The window was never shown or closed, so delete-on-close has not applied and it must be
        // deleted here. It is not in g_open yet, so no slot refers to it.
        delete w;
        return nullptr;
    }
    g_open[int(which)] = w;
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

bool storeOpenAnswers()
{
    // Empty slots are skipped, so the result is true when no window is open. The first failure
    // ends the loop: windows earlier in the order have been handled by then, later ones are not
    // tried.
    for (const QPointer<Questionnaire> &w : g_open)
        if (w && !w->Data1->UpdateRecord())
            return false;
    return true;
}

} // namespace workspace
