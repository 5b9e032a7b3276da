/*
 * Works the registration dialog directly, without the main window that shows it at start. OK needs
 * both boxes filled and stores them in the Usager table of zv.tpl. When it cannot, the dialog
 * stays open, which shows as result() remaining 0.
 */
#include "WorkspaceFixture.h"
#include "workspace/Inscription.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using workspace::Inscription;

class InscriptionTest : public WorkspaceTest {};

TEST_F(InscriptionTest, ControlsAsTheUserSeesThem)
{
    Inscription w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.windowTitle(), "User registration");
    EXPECT_EQ(w.lblLabels[0]->text(), "Your name");
    EXPECT_EQ(w.lblLabels[1]->text(), "Name of your business");
    EXPECT_EQ(w.cmdOK->text(), "OK");
    EXPECT_TRUE(w.cmdOK->isDefault());
    EXPECT_EQ(w.cmdCancel->text(), "Quit");
    EXPECT_EQ(w.txtUserName->MaxLength(), 99);
    EXPECT_EQ(w.txtPassword->MaxLength(), 99);
    EXPECT_EQ(w.txtPassword->lineEdit()->echoMode(), QLineEdit::Normal);
}

TEST_F(InscriptionTest, OkWithOnlyOneBoxFilledDoesNothing)
{
    // Each pass leaves the other box empty.
    for (int which = 0; which < 2; ++which) {
        Inscription w;
        ASSERT_TRUE(w.Form_Load());
        (which == 0 ? w.txtUserName : w.txtPassword)->setText("only one");
        w.cmdOK_Click();
        EXPECT_EQ(w.result(), 0);
        EXPECT_TRUE(dialogs.asked().empty());
        // Joining the columns lets one query read both names.
        EXPECT_EQ(sql("zv.tpl", "SELECT \"Nom de l'utilisateur\" || \"Nom de l'entreprise\" FROM Usager").toString(), "");
    }
}

TEST_F(InscriptionTest, EscapeQuits)
{
    Inscription w;
    ASSERT_TRUE(w.Form_Load());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    // The fixture's ended holds -1 until the program is told to end, then the exit code.
    EXPECT_EQ(ended, 0);
}

TEST_F(InscriptionTest, AReadOnlyReferenceDatabaseKeepsTheWindowWithItsText)
{
    Inscription w;
    ASSERT_TRUE(w.Form_Load());
    QFile::setPermissions(folder.file("zv.tpl"), QFile::ReadOwner);
    w.txtUserName->setText("Dee");
    w.txtPassword->setText("Dee Ltd");
    w.cmdOK_Click();
    // Write permission comes back before the checks, because a failing ASSERT leaves the test at
    // once and would otherwise leave the file read-only.
    QFile::setPermissions(folder.file("zv.tpl"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(w.result(), 0);
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains("read-only"));
    EXPECT_EQ(w.txtUserName->Text(), "Dee");
}
