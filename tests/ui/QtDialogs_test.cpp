// The Qt implementation as the user meets it: the boxes are answered by a timer that looks at
// the modal window and presses one of its buttons.
#include "platform/ui/Dialogs.h"
#include "platform/ui/Settings.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `answer` on the next modal window that appears.
void whenModal(std::function<void(QWidget *)> answer)
{
    // The call that opens a dialog blocks in its own event loop, so the answer must be arranged
    // beforehand and run from inside that loop. The timer is on the heap because it has to outlive
    // this function.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopping first keeps the answer from running twice if it lets events through.
            // deleteLater is needed because the timer is still emitting its signal, and the lambda
            // with its copy of the answer goes away with it.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

} // namespace

TEST(QtDialogs, MessageBoxShowsTextTitleIconAndButtonsAndReturnsThePressedOne)
{
    ui::QtDialogs qt;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    // Capturing locals by reference works because msgBox does not return until the box is closed.
    // The properties are read before the click for the same reason: afterwards the box may be
    // gone.
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(qt.msgBox("Do you really want to quit?", ui::vbYesNo, "Tessaro (desktop)"), ui::vbNo);
    EXPECT_EQ(title, "Tessaro (desktop)");
    EXPECT_EQ(text, "Do you really want to quit?");
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons.size(), 2);
    // Looks for a part of the text only, since a button label can contain a mnemonic mark such as
    // "&Yes".
    EXPECT_TRUE(defaultButton.contains("Yes"));

    // No title of its own: the application title; the information icon.
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        title = box->windowTitle();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(qt.msgBox("Name already used", ui::vbOKOnly | ui::vbInformation, ""), ui::vbOK);
    EXPECT_EQ(title, settings::kApplicationTitle);
    EXPECT_EQ(icon, QMessageBox::Information);
}

TEST(QtDialogs, InputBoxGivesTheTextOrTheEmptyTextOnCancel)
{
    ui::QtDialogs qt;
    QString prompt;
    whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(box, nullptr);
        prompt = box->labelText();
        box->setTextValue("abc");
        box->accept();
    });
    EXPECT_EQ(qt.inputBox("How will you name this plan?", "Tessaro (desktop)", ""), "abc");
    EXPECT_EQ(prompt, "How will you name this plan?");

    whenModal([](QWidget *w) {
        // Text is entered before the cancel, so the test would notice if the typed words were
        // returned anyway.
        qobject_cast<QInputDialog *>(w)->setTextValue("typed then cancelled");
        qobject_cast<QInputDialog *>(w)->reject();
    });
    EXPECT_EQ(qt.inputBox("Name?", "T", ""), "");
}
