#pragma once
// Status bar with the three panels "Page", "Line" and "Col" for the caret of the text control
// that drives it, and the overwrite mark.
#include <QPointer>
#include <QWidget>

class QLabel;
class TextControl;

class StatusBar : public QWidget {
    Q_OBJECT
public:
    explicit StatusBar(QWidget *parent = nullptr);
    void setControl(TextControl *control);
    TextControl *control() const { return m_control; }
    void refresh();
    // Panel texts, e.g. "Page 2 of 5", "Line 3", "Col 14"; index 3 is "OVR" while the control
    // types over, else empty.
    QString panelText(int index) const;

private:
    QPointer<TextControl> m_control;
    QLabel *m_panels[3] = {};
    QLabel *m_mode = nullptr;
};
