/*
 * Builds the modal about box, fills in its version line and starts the system-information program
 * on request. The constructor creates the widgets and the layout, then calls Form_Load, which sets
 * the title and version and centres the finished box. The system button leads through StartSysInfo
 * to GetKeyValue, which reads a registry value into a string; the program path taken from it goes
 * to ui::startProgram, and failures share one message. registerAboutCommand puts showAbout in the
 * command table under "About", the name the main window's menu runs.
 */
#include "workspace/About.h"

#include "workspace/Commands.h"
#include "workspace/ProgramIcon.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Version.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace workspace {

using namespace ui::registry;

namespace {

// Query, set, create subkey, enumerate, notify, create link and read control.
constexpr std::uint32_t kKeyAllAccess = 0x2003F;
// The first key and value name the program itself; the second pair names a folder, to which
// kSysInfoProgram is added.
const QString kSysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString kSysInfoValue = QStringLiteral("PATH");
const QString kSysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString kSysInfoLocationValue = QStringLiteral("MSINFO");
const QString kSysInfoProgram = QStringLiteral("MSINFO32.EXE");

// The palette colour shows on a plain QFrame because autoFillBackground is on. The height is fixed
// here and the width is left to the layout; the parent owns the frame.
QFrame *line(QWidget *parent, const QString &name, const QColor &colour, int height)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    f->setFixedHeight(height);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, colour);
    f->setPalette(p);
    return f;
}

} // namespace

// An arg call fills the lowest-numbered marker still left, so the calls must stay in the order
// major, minor, revision.
QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

// Not passed through tr, so the text stays in French whatever translation is loaded.
QString sysInfoUnavailableText()
{
    return QString::fromUtf8("Les informations système ne sont pas disponibles actuellement");
}

About::About(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(programIcon().pixmap(32, 32));
    picIcon->setFixedSize(32, 32);
    lblTitle = new QLabel(tr("Business plan software for the Self-employed"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblDescription = new QLabel(tr("Tessaro guides you through your business plan: questions for each section, "
                                   "workbooks for your background, your market and your financial forecast, "
                                   "and one document that gathers it all, ready to edit and print."),
                                this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDisclaimer = new QLabel(tr("Copyright \u00a9 the Tessaro authors. All rights reserved. The figures and texts "
                                  "this program produces are a planning aid, not financial, legal or tax advice: "
                                  "have your plan reviewed before you commit money to it."),
                               this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    // The etched separator: a white line 2 pixels high under a grey one.
    Line1[0] = line(this, QStringLiteral("Line1_0"), QColor(128, 128, 128), 1);
    Line1[1] = line(this, QStringLiteral("Line1_1"), Qt::white, 2);
    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(tr("&System..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Without this the button would become the default one when it gets the focus, and Enter would
    // start the program instead of pressing OK.
    cmdSysInfo->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    // The icon spans rows 0 to 2, beside title, version and description; the alignment holds it at
    // the top however tall the description grows.
    grid->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->setRowMinimumHeight(3, 8);
    auto *separator = new QVBoxLayout;
    separator->setSpacing(0);
    separator->addWidget(Line1[0]);
    separator->addWidget(Line1[1]);
    grid->addLayout(separator, 4, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    bottom->addSpacing(12);
    bottom->addLayout(buttons);
    grid->addLayout(bottom, 5, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 340);
    // The layout holds the box at its size hint: the user cannot resize it, and longer translated
    // texts make it larger.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &About::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &About::cmdSysInfo_Click);
    // Comes last because it writes to lblVersion and measures the box, which needs the complete
    // layout.
    Form_Load();
}

void About::Form_Load()
{
    setWindowTitle(tr("About Tessaro (desktop version)"));
    lblVersion->setText(versionText(version::kMajor, version::kMinor, version::kRevision));
    // Centred on the screen.
    adjustSize();
    // The box has its final size by now, so the centre is computed from the right frame. With no
    // screen the box is not moved.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void About::cmdOK_Click()
{
    accept();
}

void About::cmdSysInfo_Click()
{
    StartSysInfo();
}

void About::StartSysInfo()
{
    try {
        QString path;
        // The second key is tried when this one cannot be read. A path that was read but does not
        // start goes straight to the message.
        if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoValue, path)) {
            if (ui::startProgram(path))
                return;
        } else if (GetKeyValue(HKEY_LOCAL_MACHINE, kSysInfoLocationKey, kSysInfoLocationValue, path)) {
            // On Windows a value of C:\Info gives C:\Info\MSINFO32.EXE, which must exist before a
            // start is tried.
            const QString program = path + QDir::separator() + kSysInfoProgram;
            if (QFileInfo::exists(program) && ui::startProgram(program))
                return;
        }
    } catch (const KeyValueError &) {
    }
    // A successful start has returned above, so this line means that nothing was started, whether
    // by a false result or by KeyValueError.
    ui::dialogs().msgBox(sysInfoUnavailableText(), ui::vbOKOnly);
}

bool About::GetKeyValue(HKEY KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal)
{
    HKEY hKey = 0;
    if (RegOpenKeyExA(KeyRoot, KeyName, 0, kKeyAllAccess, &hKey) != ERROR_SUCCESS) {
        KeyVal.clear();
        return false;
    }
    std::uint32_t KeyValType = 0;
    // Goes into the query as the room offered, in bytes, and comes back as the size of the value
    // read.
    std::uint32_t KeyValSize = 1024;
    QByteArray tmpVal;
    if (RegQueryValueExA(hKey, SubKeyRef, &KeyValType, &tmpVal, &KeyValSize) != ERROR_SUCCESS) {
        RegCloseKey(hKey);
        KeyVal.clear();
        return false;
    }
    // An empty value has no last byte for the test below to look at. The key is closed before the
    // throw, which skips the RegCloseKey at the end.
    if (KeyValSize == 0) {
        RegCloseKey(hKey);
        throw KeyValueError{};
    }
    tmpVal.truncate(int(KeyValSize));
    // A stored string usually counts its final zero in the size: "C:\A" arrives as 5 bytes and
    // leaves as 4. The test runs before the type is looked at, so a double word ending in a zero
    // byte is shortened too.
    if (tmpVal.at(tmpVal.size() - 1) == '\0')
        tmpVal.chop(1);
    switch (KeyValType) {
    case REG_SZ:
        KeyVal = QString::fromLocal8Bit(tmpVal);
        break;
    case REG_DWORD: {
        // The bytes 2A 01 00 00 lose one zero above, are then taken from the end as 0, 1 and 2A,
        // and give "&h012A".
        QString hex;
        for (int i = tmpVal.size() - 1; i >= 0; --i)
            hex += QString::number(static_cast<unsigned char>(tmpVal.at(i)), 16).toUpper();
        KeyVal = QStringLiteral("&h") + hex;
        break;
    }
    default:
        break;
    }
    RegCloseKey(hKey);
    return true;
}

void showAbout()
{
    // Built anew for this call and destroyed on return, so nothing of the box is kept between two
    // showings.
    About box(ui::dialogParent());
    ui::dialogs().runModal(box);
}

void registerAboutCommand()
{
    setCommand(QStringLiteral("About"), [] { showAbout(); });
}

} // namespace workspace
