#pragma once
// The Image Attributes dialog: distances between the selected picture of DialogTextControl()
// and the text, fast display and how the picture is saved.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace editor {

// Shows the dialog modally on DialogTextControl().
void showImageDialog();

class frmImageDlg : public QDialog {
    Q_OBJECT
public:
    explicit frmImageDlg(QWidget *parent = nullptr);

    QCheckBox *chkFastDisplay() const { return m_fast; }
    QCheckBox *chkSaveAsData() const { return m_saveAsData; }
    QLabel *lblSaveAsData() const { return m_saveNote; } // why the picture stays in the document
    QGroupBox *fraImageBorders() const { return m_borders; }
    QLineEdit *txtLeftBorder() const { return m_text[0]; }
    QLineEdit *txtTopBorder() const { return m_text[1]; }
    QLineEdit *txtRightBorder() const { return m_text[2]; }
    QLineEdit *txtBottomBorder() const { return m_text[3]; }
    QLabel *lblBorder(int i) const { return m_label[i]; }
    QLabel *lblMeasurement(int i) const { return m_unit[i]; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

    void Form_Load();
    void btnOk_Click();
    void btnCancel_Click();

protected:
    void reject() override;

private:
    QCheckBox *m_fast, *m_saveAsData;
    QLabel *m_saveNote;
    QGroupBox *m_borders;
    QLineEdit *m_text[4];
    QLabel *m_label[4], *m_unit[4];
    QPushButton *m_ok, *m_cancel;
};

} // namespace editor
