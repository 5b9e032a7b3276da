/*
 * Lets the user edit paper size and margins and applies the result to a text control. PageSetup
 * copies the control's page into the shared pageSetupRecord(), the dialog shows that record as
 * text in the current unit, and OK converts the text back to twips in the record. PageSetup then
 * compares record and control and sets only what differs. The dialog itself never touches the
 * control, so cancelling leaves the two equal.
 */
#include "editor/frmPageDlg.h"
#include "editor/PageSetup.h"

#include "platform/ui/Dialogs.h"
#include "platform/text/view/TextControl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

frmPageDlg::frmPageDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPageDlg"));
    setWindowTitle(QStringLiteral("Page Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    int unit = 0;
    // edit is a reference to the member pointer, so the call fills m_left and the others. unit
    // counts across both groups: the margins get labels 0 to 3, width 4 and height 5, and m_units
    // must have room for all of them.
    auto row = [&](QGridLayout *grid, int r, const QString &caption, QLineEdit *&edit,
                   const char *name) {
        edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFixedWidth(70);
        auto *label = new QLabel(caption, this);
        label->setBuddy(edit);
        m_units[unit] = new QLabel(this);
        m_units[unit]->setObjectName(QStringLiteral("lblMeasurement%1").arg(unit));
        ++unit;
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(m_units[unit - 1], r, 2);
        // Each change of text, typed or set by program, checks all six fields again and enables OK
        // accordingly. This is why m_ok is created before the rows and why no text is set until
        // all six exist.
        connect(edit, &QLineEdit::textChanged, this, [this] { m_ok->setEnabled(ValidatePageValues()); });
    };

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));

    auto *paperBox = new QGroupBox(QStringLiteral("&Paper"), this);
    auto *paperGrid = new QGridLayout(paperBox);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("cboPaperSize"));
    paperGrid->addWidget(m_paper, 0, 0, 1, 3);
    // Margins first: the unit labels are numbered in the order the boxes are filled.
    auto *marginBox = new QGroupBox(QStringLiteral("Page Margins"), this);
    auto *marginGrid = new QGridLayout(marginBox);
    row(marginGrid, 0, QStringLiteral("&Left:"), m_left, "txtLeftMargin");
    row(marginGrid, 1, QStringLiteral("&Top:"), m_top, "txtTopMargin");
    row(marginGrid, 2, QStringLiteral("&Right:"), m_right, "txtRightMargin");
    row(marginGrid, 3, QStringLiteral("&Bottom:"), m_bottom, "txtBottomMargin");
    row(paperGrid, 1, QStringLiteral("&Width:"), m_width, "txtPaperWidth");
    row(paperGrid, 2, QStringLiteral("&Height:"), m_height, "txtPaperHeight");
    paperGrid->setRowStretch(3, 1);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(paperBox);
    boxes->addWidget(marginBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // activated is emitted only for a choice by the user, not for setCurrentIndex.
    // editingFinished, used for width and height below, is likewise not emitted by setText, so
    // filling those fields from a paper size does not start another round.
    connect(m_paper, &QComboBox::activated, this, [this] { cboPaperSize_click(); });
    connect(m_width, &QLineEdit::editingFinished, this, [this] { txtPaperWidth_LostFocus(); });
    connect(m_height, &QLineEdit::editingFinished, this, [this] { txtPaperHeight_LostFocus(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { btnOk_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });

    Form_Load();
}

// The paper names are added in the order of paperSizes(), because cboPaperSize_click uses the
// combo index directly as an index into that list. While the fields fill one by one, OK is judged
// on an incomplete set; the last text to change settles its state.
void frmPageDlg::Form_Load()
{
    const QString unit = MeasureUnit == 1 ? QStringLiteral("pouces") : QStringLiteral("cm");
    for (QLabel *label : m_units)
        label->setText(unit);
    m_paper->clear();
    for (const PaperSize &paper : paperSizes())
        m_paper->addItem(QString::fromLatin1(paper.name));
    const PageSetupRecord &record = pageSetupRecord();
    m_left->setText(Twips2DlgString(float(record.MarginLeft)));
    m_top->setText(Twips2DlgString(float(record.MarginTop)));
    m_right->setText(Twips2DlgString(float(record.MarginRight)));
    m_bottom->setText(Twips2DlgString(float(record.MarginBottom)));
    m_width->setText(Twips2DlgString(float(record.PageWidth)));
    m_height->setText(Twips2DlgString(float(record.PageHeight)));
    SelectPaperSize();
}

// The size is recognised from the displayed text, not from the record, so it includes the rounding
// of the chosen unit. If a known paper matches, the call below rewrites both fields with that
// paper's exact size.
void frmPageDlg::SelectPaperSize()
{
    const int index = recognisePaper(DlgString2Twips(m_width->text()), DlgString2Twips(m_height->text()));
    m_paper->setCurrentIndex(index);
    cboPaperSize_click(); // choosing by program acts like the user's choice
}

void frmPageDlg::cboPaperSize_click()
{
    const int index = m_paper->currentIndex();
    // No selection (-1) or the user-defined entry keeps the width and height as typed. The named
    // papers must therefore come before UserDefinedPaper in the list.
    if (index < 0 || index >= UserDefinedPaper)
        return;
    const PaperSize &paper = paperSizes()[index];
    m_width->setText(Twips2DlgString(float(paper.width)));
    m_height->setText(Twips2DlgString(float(paper.height)));
}

// Uses the same text-to-twips conversion as btnOk_Click, so the values checked are the ones
// stored.
bool frmPageDlg::ValidatePageValues() const
{
    return pageValuesValid(DlgString2Twips(m_left->text()), DlgString2Twips(m_top->text()),
                           DlgString2Twips(m_right->text()), DlgString2Twips(m_bottom->text()),
                           DlgString2Twips(m_width->text()), DlgString2Twips(m_height->text()));
}

void frmPageDlg::btnOk_Click()
{
    if (!ValidatePageValues())
        return; // the button is disabled then; Enter must not get past it either
    // Nothing is written before the check has passed, so the record holds either the old page or a
    // complete valid one.
    PageSetupRecord &record = pageSetupRecord();
    record.MarginLeft = DlgString2Twips(m_left->text());
    record.MarginTop = DlgString2Twips(m_top->text());
    record.MarginRight = DlgString2Twips(m_right->text());
    record.MarginBottom = DlgString2Twips(m_bottom->text());
    record.PageWidth = DlgString2Twips(m_width->text());
    record.PageHeight = DlgString2Twips(m_height->text());
    record.PaperSizeIndex = static_cast<std::int16_t>(m_paper->currentIndex());
    done(QDialog::Accepted);
}

void frmPageDlg::btnCancel_Click()
{
    done(QDialog::Rejected);
}

// Escape and the close box arrive here and end like the Cancel button, with the record unchanged.
void frmPageDlg::reject()
{
    btnCancel_Click();
}

// The copy must come before the dialog is constructed, since its constructor loads the fields from
// the record; it also replaces whatever an earlier call for another control left there. The
// dialog's result is not needed: after a cancel the record still equals the control, and the
// comparisons below find nothing to set.
void PageSetup(TextControl &control)
{
    PageSetupRecord &record = pageSetupRecord();
    copyPageOf(control, record);

    frmPageDlg dialog(ui::dialogParent());
    ui::dialogs().runModal(dialog);

    // Values the dialog left alone are not set again, so a cancelled dialog changes nothing.
    auto put = [&](int current, int value, void (TextControl::*set)(int)) {
        if (current != value)
            (control.*set)(value);
    };
    // The size first: the control holds each margin within its side, so margins set before
    // a larger paper would be cut to the old one.
    put(control.PageWidth(), record.PageWidth, &TextControl::setPageWidth);
    put(control.PageHeight(), record.PageHeight, &TextControl::setPageHeight);
    // Each getter is called after the sets above it, so a margin that the control has changed
    // along with the page size is compared as it now stands.
    put(control.PageMarginL(), record.MarginLeft, &TextControl::setPageMarginL);
    put(control.PageMarginT(), record.MarginTop, &TextControl::setPageMarginT);
    put(control.PageMarginR(), record.MarginRight, &TextControl::setPageMarginR);
    put(control.PageMarginB(), record.MarginBottom, &TextControl::setPageMarginB);
}

} // namespace editor
