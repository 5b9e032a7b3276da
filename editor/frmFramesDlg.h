#pragma once
// The Paragraph Frames dialog: the lines around the selected paragraphs of
// DialogTextControl(), their width and their distance from the text, in points.
#include <QDialog>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace editor {

// Shows the dialog modally on DialogTextControl().
void showFramesDialog();

class frmFramesDlg : public QDialog {
    Q_OBJECT
public:
    explicit frmFramesDlg(QWidget *parent = nullptr);

    QCheckBox *chkLeft() const { return m_left; }
    QCheckBox *chkRight() const { return m_right; }
    QCheckBox *chkTop() const { return m_top; }
    QCheckBox *chkBottom() const { return m_bottom; }
    QCheckBox *chkTabLines() const { return m_tabLines; }
    QCheckBox *chkConnectedFrames() const { return m_connected; }
    QCheckBox *chkDoubleLines() const { return m_double; }
    QComboBox *cboLineWidth() const { return m_lineWidth; }
    QComboBox *cboTextDistance() const { return m_distance; }
    QPushButton *cmdOK() const { return m_ok; }
    QPushButton *cmdCancel() const { return m_cancel; }
    // The boxes the user has clicked since the load, by their frame style values.
    std::uint16_t FramePartsTouched() const { return m_touched; }

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void reject() override;

private:
    QCheckBox *m_left, *m_right, *m_top, *m_bottom, *m_tabLines, *m_connected, *m_double;
    QComboBox *m_lineWidth, *m_distance;
    QPushButton *m_ok, *m_cancel;
    std::uint16_t m_touched = 0;
};

// Points as the dialog shows twips: "1 pt", "1.5 pt" (the locale's separator); -1 is empty.
QString framePointsText(int twips);

} // namespace editor
