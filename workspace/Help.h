#pragma once
// The help viewer: the title and the formatted text of one page of the table "help" of the
// reference database. Every Help command writes the page number into sharedState().aide and
// runs the "Help" command, which shows the one Help window on that page.
#include "platform/data/DataControl.h"

#include <QMainWindow>

class QAction;
class TextControl;

namespace workspace {

class Help : public QMainWindow {
    Q_OBJECT
public:
    Help();

    // Opens the help table and shows the page that aide names. False, after a message naming
    // the file, when the reference database or its help table cannot be read.
    bool Form_Load();
    void mnu_qt_Click();
    // The data control's validation event. Ours raises none on a read-only view, and moving on
    // to the next record here would show another page than the one asked for: the record stays.
    void Data1_Validate(int &action, int &save);

    // Finds the page by its number (the text of aide) and shows it; an empty, non-numeric or
    // unknown number shows the no-page text. Also used when a request comes while it is open.
    void showPage(const QString &page);
    // True when the last showPage found no page.
    bool showsNoPage() const { return m_noPage; }

    db::BoundLabel *Label2;
    TextControl *TextControl1;
    QAction *mnu_qt;
    db::DataControl *Data1;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showText(const QString &text);
    void fitPageToText();
    bool m_noPage = false;
};

// The open Help window, or null.
Help *helpWindow();
// Shows the Help window on the page that aide names: loads it when it is not open; when it is,
// shows the newly asked page and brings it forward. Null when it could not be loaded.
Help *showHelp();

// Registers the "Help" command (showHelp).
void registerHelpCommand();

// The texts shown when no page has the number asked for.
QString noPageTitle();
QString noPageText();

} // namespace workspace
