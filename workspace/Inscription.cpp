/*
 * Asks for the user's name and business name and stores them through two text boxes bound to the
 * table Usager. Form_Load must run before the dialog is shown, since it opens the table and binds
 * the boxes. OK writes the record and accepts the dialog; Quit and the Escape key end the whole
 * program instead of just closing the window.
 */
#include "workspace/Inscription.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace workspace {

Inscription::Inscription(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Inscription"));
    setWindowTitle(tr("User registration"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    Data1 = new db::DataControl(this);
    lblLabels[0] = new QLabel(tr("Your name"), this);
    lblLabels[1] = new QLabel(tr("Name of your business"), this);
    txtUserName = new db::BoundTextBox(false, this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(99);
    txtPassword = new db::BoundTextBox(false, this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(99);
    txtPassword->lineEdit()->setEchoMode(QLineEdit::Normal);
    lblLabels[0]->setBuddy(txtUserName->lineEdit());
    lblLabels[1]->setBuddy(txtPassword->lineEdit());
    cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(tr("Quit"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Keeps Enter on OK when the focus is on Quit, so that the key does not end the program there.
    cmdCancel->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(lblLabels[0], 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblLabels[1], 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnMinimumWidth(1, 260);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &Inscription::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Inscription::cmdCancel_Click);
}

bool Inscription::Form_Load()
{
    Data1->setDatabaseName(ui::programFolder() + QStringLiteral("\\zv.tpl"));
    Data1->setRecordSource(QStringLiteral("Usager"));
    // The result is kept and tested after the binding, so the boxes are bound to Data1 whether or
    // not the table could be read.
    const bool ok = Data1->Refresh();
    txtUserName->setDataField(QStringLiteral("Nom de l'utilisateur"));
    txtPassword->setDataField(QStringLiteral("Nom de l'entreprise"));
    txtUserName->setDataSource(Data1);
    txtPassword->setDataSource(Data1);
    if (!ok) {
        ui::dialogs().msgBox(tr("Your profile cannot be recorded.\n%1").arg(Data1->LastError()),
                             ui::vbOKOnly | ui::vbExclamation);
        return false;
    }
    return true;
}

void Inscription::cmdOK_Click()
{
    // With either box empty the click does nothing: the window stays open and no message appears.
    if (txtUserName->Text().isEmpty() || txtPassword->Text().isEmpty())
        return;
    // A profile table without a record gets one, so that the profile is kept.
    if (!Data1->Recordset().hasCurrent() && Data1->isOpen()) {
        // Both texts are read before AddNew and written back after it, so whatever the new record
        // puts into the bound boxes cannot replace what was typed.
        const QString name = txtUserName->Text(), business = txtPassword->Text();
        if (!Data1->Recordset().AddNew()) {
            ui::dialogs().msgBox(tr("Your profile could not be saved.\n%1").arg(Data1->LastError()),
                                 ui::vbOKOnly | ui::vbExclamation);
            return;
        }
        txtUserName->setText(name);
        txtPassword->setText(business);
    }
    // The refresh stores both boxes in the current record; a failed store was shown and the
    // window stays with what was typed.
    if (!Data1->UpdateRecord())
        return;
    Data1->Refresh();
    accept();
}

void Inscription::cmdCancel_Click()
{
    ui::endProgram(0);
    // Only reached when a test replaced the end of the program.
    reject();
}

void Inscription::keyPressEvent(QKeyEvent *event)
{
    // QDialog would take a plain Escape as a reject and let the program go on without a profile;
    // here it takes the same path as Quit. Escape with a modifier goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace workspace
