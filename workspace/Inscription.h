#pragma once
// The first-start user profile: the user's name and the business name, stored in the first
// record of Usager in the reference database.
#include "platform/data/DataControl.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace workspace {

class Inscription : public QDialog {
    Q_OBJECT
public:
    explicit Inscription(QWidget *parent = nullptr);

    // Opens the profile; false (after a message) when the reference database cannot be read.
    bool Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLabel *lblLabels[2];
    db::BoundTextBox *txtUserName;
    db::BoundTextBox *txtPassword; // the business-name box, shown in clear
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    db::DataControl *Data1;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace workspace
