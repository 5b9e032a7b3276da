#pragma once
// The Table Attributes dialog: a new table of the chosen size at the caret of
// DialogTextControl().
#include <QDialog>

class QComboBox;
class QPushButton;

namespace editor {

// Shows the dialog modally on DialogTextControl().
void showTableDialog();

class frmTableDlg : public QDialog {
    Q_OBJECT
public:
    explicit frmTableDlg(QWidget *parent = nullptr);

    QComboBox *cboRows() const { return m_rows; }
    QComboBox *cboColumns() const { return m_columns; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    void Form_Load();
    void btnOk_Click();
    void btnCancel_Click();

protected:
    void reject() override;

private:
    QComboBox *m_rows = nullptr, *m_columns = nullptr;
    QPushButton *m_ok = nullptr, *m_cancel = nullptr;
};

// The whole number at the start of a text as the dialog reads it: blanks ignored, a comma
// ends the number, halves rounded to even, no number 0; far values saturate.
int tableDialogNumber(const QString &text);

} // namespace editor
