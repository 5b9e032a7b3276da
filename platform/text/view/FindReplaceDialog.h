#pragma once
// The control's own search (mode 1) and replace (mode 2) dialog: modeless, owned by its
// control, searching from the caret forward and wrapping once at the end.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextControl;

namespace textview {

class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindReplaceDialog(TextControl *control);
    void setReplaceMode(bool replace);
    bool replaceMode() const { return m_replaceMode; }

    void setFindText(const QString &text);
    void setReplaceText(const QString &text);
    void setMatchCase(bool on);
    void setWholeWord(bool on);
    // Selects the next match; false (and "not found" shown) when there is none.
    bool findNext();
    // Replaces the selected match (if the selection is one) and finds the next.
    bool replaceOne();
    // Replaces every match in the document, as one undo step; returns the count.
    int replaceAll();
    QString message() const;

private:
    TextControl *m_control;
    bool m_replaceMode = false;
    QLineEdit *m_find, *m_replace;
    QLabel *m_replaceLabel, *m_message;
    QCheckBox *m_case, *m_word;
    QPushButton *m_next, *m_replaceButton, *m_replaceAll, *m_close;
};

} // namespace textview
