#pragma once
// Paragraph bar: font name, size, bold, italic, underline and alignment at the caret of the
// text control that drives it; changing them sets the same on that control. Several controls
// may link one bar: the one that last had the focus (or last linked it) drives it.
#include <QPointer>
#include <QWidget>

class QFontComboBox;
class QComboBox;
class QToolButton;
class TextControl;

class ButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBar(QWidget *parent = nullptr);
    void setControl(TextControl *control);
    TextControl *control() const { return m_control; }
    // Refresh the shown state from the driving control.
    void refresh();

    QString shownFontName() const;
    double shownFontSize() const;
    bool shownBold() const;
    bool shownItalic() const;
    bool shownUnderline() const;
    int shownAlignment() const; // as TextControl::Alignment, -1 none checked

private:
    QPointer<TextControl> m_control;
    QFontComboBox *m_font = nullptr;
    QComboBox *m_size = nullptr;
    QToolButton *m_bold = nullptr, *m_italic = nullptr, *m_underline = nullptr;
    QToolButton *m_align[4] = {};
    bool m_updating = false;
};
