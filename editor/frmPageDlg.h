#pragma once
// The Page Setup dialog: paper size and margins in the editor's measure unit.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextControl;

namespace editor {

// Runs the dialog for a text control: its page goes into the shared record, the dialog edits
// the record, and the record goes back to the control (unchanged after Cancel).
void PageSetup(TextControl &control);

class frmPageDlg : public QDialog {
    Q_OBJECT
public:
    explicit frmPageDlg(QWidget *parent = nullptr);

    QComboBox *cboPaperSize() const { return m_paper; }
    QLineEdit *txtPaperWidth() const { return m_width; }
    QLineEdit *txtPaperHeight() const { return m_height; }
    QLineEdit *txtLeftMargin() const { return m_left; }
    QLineEdit *txtTopMargin() const { return m_top; }
    QLineEdit *txtRightMargin() const { return m_right; }
    QLineEdit *txtBottomMargin() const { return m_bottom; }
    QLabel *lblMeasurement(int index) const { return m_units[index]; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    void Form_Load();
    void SelectPaperSize();
    void cboPaperSize_click();
    bool ValidatePageValues() const;
    void txtPaperWidth_LostFocus() { SelectPaperSize(); }
    void txtPaperHeight_LostFocus() { SelectPaperSize(); }
    void btnOk_Click();
    void btnCancel_Click();

protected:
    void reject() override;

private:
    QComboBox *m_paper = nullptr;
    QLineEdit *m_width = nullptr, *m_height = nullptr;
    QLineEdit *m_left = nullptr, *m_top = nullptr, *m_right = nullptr, *m_bottom = nullptr;
    QLabel *m_units[6] = {};
    QPushButton *m_ok = nullptr, *m_cancel = nullptr;
};

} // namespace editor
