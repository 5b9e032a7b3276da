#pragma once
// The about box: the version, a description, and a button that starts the system-information
// program named by two registry keys (read from the program folder's stand-in, Registry.h).
#include "platform/ui/Registry.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace workspace {

// "Version 1.0.165": each number in decimal, no padding.
QString versionText(int major, int minor, int revision);

// The message shown whenever the system-information program cannot be started.
QString sysInfoUnavailableText();

class About : public QDialog {
    Q_OBJECT
public:
    explicit About(QWidget *parent = nullptr);

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    // Starts the program of the first key, else MSINFO32.EXE in the folder of the second key;
    // every failure on the way ends in sysInfoUnavailableText().
    void StartSysInfo();

    // Raised by GetKeyValue for a value of size 0; StartSysInfo turns it into its message.
    struct KeyValueError {};
    // Reads one value: a string as its text (a trailing zero dropped), a double word as "&h"
    // and its bytes from the last to the first, each in hexadecimal without a leading zero;
    // another type leaves KeyVal as it was. False, with KeyVal empty, when the key or the value
    // cannot be read. The key is closed in every case.
    static bool GetKeyValue(ui::registry::HKEY KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                            QString &KeyVal);

    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    QLabel *lblDisclaimer;
    QFrame *Line1[2];
    QPushButton *cmdOK;
    QPushButton *cmdSysInfo;
};

// Shows the about box modally.
void showAbout();
// Registers the "About" command (showAbout).
void registerAboutCommand();

} // namespace workspace
