/*
 * Asks for a row and a column count and inserts a table of that size through the text control. The
 * constructor builds two editable combo boxes and two buttons, then has Form_Load fill the lists.
 * OK turns both texts into whole numbers with tableDialogNumber before the control sees them, so
 * typed text needs no validator. The Cancel button and reject() share one handler, and both
 * handlers close the dialog through done().
 */
#include "editor/frmTableDlg.h"
#include "editor/DialogTextControl.h"
#include "editor/PageSetup.h"

#include "platform/ui/Dialogs.h"
#include "platform/text/view/TextControl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace editor {

frmTableDlg::frmTableDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTableDlg"));
    setWindowTitle(QStringLiteral("Table Attributes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // A typed number may lie outside the list; NoInsert keeps Enter from adding it as a new
        // item.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(80);
        return box;
    };
    m_rows = combo("cboRows");
    m_columns = combo("cboColumns");
    auto *grid = new QGridLayout;
    auto *rowsLabel = new QLabel(QStringLiteral("Rows:"), this);
    auto *columnsLabel = new QLabel(QStringLiteral("Columns:"), this);
    rowsLabel->setBuddy(m_rows);
    columnsLabel->setBuddy(m_columns);
    grid->addWidget(rowsLabel, 0, 0);
    grid->addWidget(m_rows, 0, 1);
    grid->addWidget(columnsLabel, 1, 0);
    grid->addWidget(m_columns, 1, 1);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_ok, &QPushButton::clicked, this, [this] { btnOk_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { btnCancel_Click(); });
    Form_Load();
}

void frmTableDlg::Form_Load()
{
    m_columns->clear();
    for (int i = 1; i <= 12; ++i)
        m_columns->addItem(QString::number(i));
    m_rows->clear();
    for (int i = 1; i <= 100; ++i)
        m_rows->addItem(QString::number(i));
    // Index 1 is the second item, so both boxes start at 2.
    m_columns->setCurrentIndex(1);
    m_rows->setCurrentIndex(1);
}

int tableDialogNumber(const QString &text)
{
    // Read as DlgString2Double does, but a comma is no decimal point here: it ends the number.
    const qsizetype comma = text.indexOf(u',');
    // "2,5" is cut to "2" first. In the default rounding mode halves go to the even neighbour: 2.5
    // gives 2 and 3.5 gives 4.
    const double value = std::nearbyint(DlgString2Double(comma < 0 ? text : text.left(comma)));
    // Casting a double outside the int range is undefined, so far values stop at the limits here.
    // The negated comparison also catches NaN.
    if (!(value < std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (!(value > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

void frmTableDlg::btnOk_Click()
{
    const int rows = tableDialogNumber(m_rows->currentText());
    const int columns = tableDialogNumber(m_columns->currentText());
    // A size the control refuses leaves the document as it was.
    if (TextControl *text = DialogTextControl())
        text->TableInsert(rows, columns, -1);
    done(QDialog::Accepted);
}

void frmTableDlg::btnCancel_Click()
{
    done(QDialog::Rejected);
}

void frmTableDlg::reject()
{
    // Escape arrives here without a button click. The handler calls done(), not reject(), so this
    // does not recurse.
    btnCancel_Click();
}

void showTableDialog()
{
    frmTableDlg dialog(ui::dialogParent());
    ui::dialogs().runModal(dialog);
}

} // namespace editor
