/*
 * Checks the About box: its texts and controls, its opening from the main menu, and its system
 * button, which looks up a program in a registry kept as an ini file. The fixture rewrites that
 * file for each case, so a test picks exactly which keys the lookup finds. The outcome is seen in
 * one of two ways: a message recorded by the dialog stub, or a marker file left by a small script
 * started as the program. The recorded messages build up, so they are cleared before a case that
 * expects one.
 */
#include "WorkspaceFixture.h"
#include "workspace/About.h"
#include "workspace/Commands.h"
#include "workspace/PagePr.h"
#include "platform/ui/Settings.h"
#include "platform/ui/Version.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>

using namespace workspace;
using namespace ui::registry;

namespace {

// Section headers of the registry file. Each ends in a newline so that a test can append its
// "NAME=TYPE:data" lines directly; the code under test names the same key with backslashes.
const char *const kMsinfo = "[HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Shared Tools/MSINFO]\n";
const char *const kLocation = "[HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Shared Tools Location]\n";

} // namespace

class AboutTest : public WorkspaceTest {
protected:
    // Replaces the whole file, so no entry of an earlier case remains. The ASSERT leaves only this
    // helper, not the test that called it.
    void writeRegistry(const QByteArray &ini)
    {
        QFile f(folder.file(settings::kRegistryFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
    }
    // An executable shell script that leaves a marker file when it runs.
    QString stubProgram(const QString &path, const QString &marker)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8());
        // The file is closed before anything runs it: the text must be on disk, and Linux refuses
        // to execute a file still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // The stub runs detached: wait for its marker (a few seconds at most).
    static bool appears(const QString &path)
    {
        // Looks every 20 ms and returns as soon as the marker exists; only a program that does not
        // start costs the full 10 seconds.
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(path) && t.elapsed() < 10000)
            QThread::msleep(20);
        return QFile::exists(path);
    }
    // True when the latest message is the French one with a lone OK button and no title. The check
    // for an empty list comes first, so last() is not asked when nothing was shown.
    bool showedUnavailable()
    {
        return !dialogs.asked().empty() && dialogs.last().text == QString::fromUtf8("Les informations système ne sont pas disponibles actuellement")
               && dialogs.last().buttons() == ui::vbOKOnly && dialogs.last().title.isEmpty();
    }
};

TEST_F(AboutTest, VersionTextHasNoPadding)
{
    // Each part is written as it is, so revision 7 gives "1.0.7" and not a padded form. The checks
    // on the label below tie the three numbers to the ready-made text, so neither can change
    // alone.
    EXPECT_EQ(versionText(1, 0, 7), "Version 1.0.7");
    EXPECT_EQ(versionText(1, 0, 165), "Version 1.0.165");
    EXPECT_EQ(versionText(12, 3, 0), "Version 12.3.0");
    About box;
    EXPECT_EQ(box.lblVersion->text(), versionText(version::kMajor, version::kMinor, version::kRevision));
    EXPECT_EQ(QString("Version ") + version::kText, box.lblVersion->text());
}

TEST_F(AboutTest, WindowAndControls)
{
    About box;
    EXPECT_EQ(box.windowTitle(), "About Tessaro (desktop version)");
    EXPECT_TRUE(box.isModal());
    EXPECT_EQ(box.lblTitle->text(), "Business plan software for the Self-employed");
    EXPECT_FALSE(box.lblDescription->text().isEmpty());
    EXPECT_FALSE(box.lblDisclaimer->text().isEmpty());
    EXPECT_EQ(box.picIcon->size(), QSize(32, 32));
    EXPECT_FALSE(box.picIcon->pixmap().isNull());
    EXPECT_EQ(box.Line1[0]->height(), 1);
    EXPECT_EQ(box.Line1[1]->height(), 2);
    EXPECT_EQ(box.Line1[1]->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(box.cmdOK->text(), "OK");
    EXPECT_TRUE(box.cmdOK->isDefault());
    EXPECT_EQ(box.cmdSysInfo->text(), "&System...");

    // show() returns at once even for a modal dialog, so the test can go on to click. The same box
    // is then shown again to check that Escape closes it too.
    box.show();
    box.cmdOK->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
    box.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the box and handled before the call returns, so no keyboard focus or event
    // loop is needed.
    QApplication::sendEvent(&box, &esc);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutTest, MainMenuShowsTheBoxModally)
{
    registerAboutCommand();
    storeProfile("Ann", "Ann's Bakery");
    PagePr main;
    ASSERT_TRUE(main.Form_Load());
    QString title;
    // Answers in place of the user when the box opens modally: it notes the title and returns at
    // once, where a real modal loop would wait for a click.
    dialogs.pushModal([&](QDialog &d) {
        title = d.windowTitle();
        return int(QDialog::Accepted);
    });
    main.action("mnu_about")->trigger();
    EXPECT_EQ(title, "About Tessaro (desktop version)");
    // Puts an empty command in place of the one registered above, so that it does not carry over
    // into other tests.
    setCommand("About", {});
}

// Three outcomes are told apart: a value found gives true and its text, a failed lookup gives
// false and empties the result, and an unsupported type gives true but leaves the result
// untouched.
TEST_F(AboutTest, GetKeyValueOverRegistryFiles)
{
    const QString key = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    // A string loses one trailing zero. A double word is written byte by byte from the highest,
    // without padding: 0a 00 0b 0c gives A, 0, B, C, while a zero top byte vanishes, so 00 01 e2
    // 40 gives 1E240. The 1100-character string does not fit the buffer and counts as a failure.
    struct Case {
        const char *name;
        QByteArray ini;
        const char *value;
        bool ok;
        const char *result; // the text before the call is "before"
    } cases[] = {
        {"missing key", QByteArray(kLocation) + "PATH=REG_SZ:/x\n", "PATH", false, ""},
        {"no file section at all", "", "PATH", false, ""},
        {"missing value", QByteArray(kMsinfo) + "OTHER=REG_SZ:/x\n", "PATH", false, ""},
        {"string with its trailing 0", QByteArray(kMsinfo) + "PATH=REG_SZ:C:\\Tools\\info.exe\\0\n", "PATH", true, "C:\\Tools\\info.exe"},
        {"string without it", QByteArray(kMsinfo) + "PATH=REG_SZ:/usr/bin/info\n", "PATH", true, "/usr/bin/info"},
        {"value name in another case", QByteArray(kMsinfo) + "path=REG_SZ:/usr/bin/info\n", "PATH", true, "/usr/bin/info"},
        {"string of only its 0", QByteArray(kMsinfo) + "PATH=REG_SZ:\\0\n", "PATH", true, ""},
        {"double word", QByteArray(kMsinfo) + "PATH=REG_DWORD:0x0001e240\n", "PATH", true, "&h1E240"},
        {"double word, inner zero bytes", QByteArray(kMsinfo) + "PATH=REG_DWORD:0x0a000b0c\n", "PATH", true, "&hA0BC"},
        {"another type", QByteArray(kMsinfo) + "PATH=REG_BINARY:01 02 03\n", "PATH", true, "before"},
        {"longer than the buffer", QByteArray(kMsinfo) + "PATH=REG_SZ:" + QByteArray(1100, 'a') + "\n", "PATH", false, ""},
    };
    for (const Case &c : cases) {
        writeRegistry(c.ini);
        // Set again for each case, so that an emptied result can be told from one left alone.
        QString result = "before";
        EXPECT_EQ(About::GetKeyValue(HKEY_LOCAL_MACHINE, key, QString::fromLatin1(c.value), result), c.ok) << c.name;
        EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.name;
    }

    // A size of 0 is an error, not a result.
    writeRegistry(QByteArray(kMsinfo) + "PATH=REG_SZ:\n");
    // Nothing at all after the type is a size of 0 and throws; the table's string holding only its
    // zero has a size of 1 and succeeds with empty text.
    QString result = "before";
    EXPECT_THROW(About::GetKeyValue(HKEY_LOCAL_MACHINE, key, "PATH", result), About::KeyValueError);
}

TEST_F(AboutTest, SystemButtonShowsTheFrenchMessageWithoutAProgram)
{
    // The shipped file's contents are read while this table is built, before the loop overwrites
    // the file. The cases end in the same message whether a key is missing, the lookup throws on a
    // size of 0, or the program is not there.
    struct Case {
        const char *name;
        QByteArray ini;
    } cases[] = {
        {"shipped file", folder.read(settings::kRegistryFile)},
        {"neither key", "; nothing here\n"},
        {"size 0 in the first key", QByteArray(kMsinfo) + "PATH=REG_SZ:\n"},
        {"first key names a missing program", QByteArray(kMsinfo) + "PATH=REG_SZ:/nonexistent/sysinfo\n"},
        {"second key's folder lacks the program", QByteArray(kLocation) + "MSINFO=REG_SZ:" + folder.path().toUtf8() + "\n"},
    };
    ASSERT_FALSE(cases[0].ini.isEmpty()); // the build ships the file
    for (const Case &c : cases) {
        writeRegistry(c.ini);
        // Otherwise the message left by the previous case would satisfy the check.
        dialogs.clearAsked();
        About box;
        box.cmdSysInfo->click();
        EXPECT_TRUE(showedUnavailable()) << c.name;
    }
    // The last case removes the file altogether and calls StartSysInfo directly, without the
    // button.
    QFile::remove(folder.file(settings::kRegistryFile));
    dialogs.clearAsked();
    About box;
    box.StartSysInfo();
    EXPECT_TRUE(showedUnavailable()) << "no file";
}

TEST_F(AboutTest, SystemButtonStartsTheProgramThatAKeyNames)
{
    // First key: the program path itself.
    const QString marker1 = folder.file("started-1");
    const QString program = stubProgram(folder.file("sysinfo.sh"), marker1);
    // The stored path ends in a zero, which must be dropped before the path can be run.
    writeRegistry(QByteArray(kMsinfo) + "PATH=REG_SZ:" + program.toUtf8() + "\\0\n");
    About box;
    box.StartSysInfo();
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_TRUE(appears(marker1));

    // Second key: a folder holding MSINFO32.EXE.
    QDir(folder.path()).mkdir("tools");
    const QString marker2 = folder.file("started-2");
    stubProgram(folder.file("tools/MSINFO32.EXE"), marker2);
    // The first section is present but has no PATH, so the search must move on to the second key.
    // That one names only the folder, and the program's file name is added to it.
    writeRegistry(QByteArray(kMsinfo) + QByteArray(kLocation) + "MSINFO=REG_SZ:" + folder.file("tools").toUtf8() + "\n");
    box.StartSysInfo();
    // The list has not been cleared since the start, so this covers both launches.
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_TRUE(appears(marker2));
}
