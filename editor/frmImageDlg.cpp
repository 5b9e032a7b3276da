/*
 * Edits the distances, display mode and save mode of the picture in DialogTextControl(), reading
 * and writing that text control directly. The constructor builds the widgets and ends with
 * Form_Load, which copies the control's values into them; OK copies them back, while Cancel,
 * Escape and the close box leave the control untouched. The target control therefore has to be set
 * before the dialog is constructed. It is looked up again on OK and may be null, in which case the
 * border fields are empty and disabled and OK writes nothing.
 */
#include "editor/frmImageDlg.h"
#include "editor/DialogTextControl.h"
#include "editor/PageSetup.h"

#include "platform/ui/Dialogs.h"
#include "platform/text/view/TextControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

frmImageDlg::frmImageDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImageDlg"));
    setWindowTitle(QStringLiteral("Image Attributes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    m_fast = new QCheckBox(QStringLiteral("&Fast Display"), options);
    m_fast->setObjectName(QStringLiteral("chkFastDisplay"));
    m_saveAsData = new QCheckBox(QStringLiteral("&Save As Data"), options);
    m_saveAsData->setObjectName(QStringLiteral("chkSaveAsData"));
    m_saveNote = new QLabel(options);
    m_saveNote->setObjectName(QStringLiteral("lblSaveAsData"));
    m_saveNote->setWordWrap(true);
    m_saveNote->setMaximumWidth(220);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_fast);
    optionsLayout->addWidget(m_saveAsData);
    optionsLayout->addWidget(m_saveNote);
    optionsLayout->addStretch(1);

    m_borders = new QGroupBox(QStringLiteral("Image Borders"), this);
    m_borders->setObjectName(QStringLiteral("fraImageBorders"));
    auto *grid = new QGridLayout(m_borders);
    static const char *const labels[] = {"&Left:", "&Top:", "&Right:", "&Bottom:"};
    static const char *const names[] = {"txtLeftBorder", "txtTopBorder", "txtRightBorder", "txtBottomBorder"};
    // Row i serves distance i + 1 of the text control, here and in Form_Load and btnOk_Click. The
    // order of both arrays must therefore follow ObjectDistance: row 2, the right border, is
    // distance 3.
    for (int i = 0; i < 4; ++i) {
        m_label[i] = new QLabel(QString::fromLatin1(labels[i]), m_borders);
        m_label[i]->setObjectName(QStringLiteral("lblBorder%1").arg(i));
        m_text[i] = new QLineEdit(m_borders);
        m_text[i]->setObjectName(QString::fromLatin1(names[i]));
        m_text[i]->setMaximumWidth(70);
        m_label[i]->setBuddy(m_text[i]);
        m_unit[i] = new QLabel(m_borders);
        m_unit[i]->setObjectName(QStringLiteral("lblMeasurement%1").arg(i));
        grid->addWidget(m_label[i], i, 0);
        grid->addWidget(m_text[i], i, 1);
        grid->addWidget(m_unit[i], i, 2);
    }

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *groups = new QHBoxLayout;
    groups->addWidget(options);
    groups->addWidget(m_borders);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, [this] { btnOk_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    Form_Load();
}

void frmImageDlg::Form_Load()
{
    TextControl *text = DialogTextControl();
    // With text flow 0, or no control, there are no distances to edit: the border group is greyed
    // and its fields stay empty. With another flow, distances 1 to 4 are read in twips and shown
    // as text in the current unit.
    const bool inText = !text || text->ObjectTextflow() == 0;
    m_borders->setEnabled(!inText);
    for (int i = 0; i < 4; ++i) {
        m_text[i]->setEnabled(!inText);
        m_label[i]->setEnabled(!inText);
        m_unit[i]->setEnabled(!inText);
        m_text[i]->setText(inText ? QString() : Twips2DlgString(float(text->ObjectDistance(i + 1))));
        m_unit[i]->setText(MeasureUnit == 1 ? QStringLiteral("pouces") : QStringLiteral("cm"));
    }
    m_fast->setChecked(text && text->ImageDisplayMode() != 0);
    m_saveAsData->setChecked(text && text->ImageSaveMode() != 0);
    // No picture is linked to a file: it stays in the document, so that a document can never
    // reach for other files.
    m_saveAsData->setEnabled(!m_saveAsData->isChecked());
    m_saveNote->setText(m_saveAsData->isChecked() ? QStringLiteral("The picture is kept in the document.") : QString());
}

// The text flow is tested again so that the empty fields Form_Load leaves for flow 0 are not
// converted and stored as distances. The two check boxes are written whatever the flow, as 0 or 1,
// so a nonzero mode that Form_Load showed as a tick is stored as 1.
void frmImageDlg::btnOk_Click()
{
    TextControl *text = DialogTextControl();
    if (text && text->ObjectTextflow() != 0)
        for (int i = 0; i < 4; ++i)
            text->setObjectDistance(i + 1, DlgString2Twips(m_text[i]->text()));
    if (text) {
        text->setImageDisplayMode(m_fast->isChecked() ? 1 : 0);
        text->setImageSaveMode(m_saveAsData->isChecked() ? 1 : 0);
    }
    done(QDialog::Accepted);
}

void frmImageDlg::btnCancel_Click()
{
    done(QDialog::Rejected);
}

// Qt calls this for Escape and the close box. btnCancel_Click ends the dialog with done(), not
// reject(), since reject() would lead straight back here.
void frmImageDlg::reject()
{
    btnCancel_Click();
}

void showImageDialog()
{
    frmImageDlg dialog(ui::dialogParent());
    ui::dialogs().runModal(dialog);
}

} // namespace editor
