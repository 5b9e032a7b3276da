#pragma once
// The text control's own dialogs: character, paragraph and table cell format. Each reads the
// selection when made and, through apply(), sets on it what the user changed (fields left as
// they were shown are not set, so a mixed selection keeps what it has) as one undo step of
// formatting. Lengths are shown in the unit that dialogLengths() gives.
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TextControl;

namespace textview {

// Dialog text to twips and back, and the unit's label; the program installs its own, the
// default shows inches.
struct DialogLengths {
    std::function<QString(int twips)> text;
    std::function<int(const QString &text)> twips;
    std::function<QString()> unit;
};
void setDialogLengths(DialogLengths lengths);
const DialogLengths &dialogLengths();

// A push button showing a colour; a click asks for another through the colour dialog.
class ColourButton : public QWidget {
    Q_OBJECT
public:
    explicit ColourButton(const QString &caption, QWidget *parent = nullptr);
    int colour() const { return m_colour; } // 0xRRGGBB, -1 none
    void setColour(int rgb);
    QPushButton *button() const { return m_button; }

signals:
    void colourChanged();

private:
    QPushButton *m_button;
    int m_colour = -1;
};

class CharacterDialog : public QDialog {
    Q_OBJECT
public:
    explicit CharacterDialog(TextControl &control, QWidget *parent = nullptr);
    QFontComboBox *cboFont() const { return m_font; }
    QComboBox *cboSize() const { return m_size; }
    QCheckBox *chkBold() const { return m_bold; }
    QCheckBox *chkItalic() const { return m_italic; }
    QCheckBox *chkUnderline() const { return m_underline; }
    ColourButton *btnColor() const { return m_colour; }
    void apply();

private:
    void showPreview();
    TextControl &m_control;
    QFontComboBox *m_font;
    QComboBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline;
    ColourButton *m_colour;
    QLabel *m_preview;
    QString m_fontShown, m_sizeShown;
    bool m_boldShown, m_italicShown, m_underlineShown;
    int m_colourShown;
};

class ParagraphDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParagraphDialog(TextControl &control, QWidget *parent = nullptr);
    QLineEdit *txtLeftIndent() const { return m_edits[0]; }
    QLineEdit *txtRightIndent() const { return m_edits[1]; }
    QLineEdit *txtFirstLine() const { return m_edits[2]; }
    QLineEdit *txtSpaceBefore() const { return m_edits[3]; }
    QLineEdit *txtSpaceAfter() const { return m_edits[4]; }
    QComboBox *cboLineSpacing() const { return m_spacing; }
    QComboBox *cboAlignment() const { return m_alignment; } // as TextControl::Alignment
    QLabel *lblMeasurement(int index) const { return m_units[index]; }
    void apply();

private:
    TextControl &m_control;
    QLineEdit *m_edits[5];
    QLabel *m_units[5];
    QString m_shown[5];
    QComboBox *m_spacing, *m_alignment;
    int m_spacingShown, m_alignmentShown;
};

class TableFormatDialog : public QDialog {
    Q_OBJECT
public:
    explicit TableFormatDialog(TextControl &control, QWidget *parent = nullptr);
    QLineEdit *txtColumnWidth() const { return m_width; }
    QLabel *lblMeasurement() const { return m_unit; }
    // Left, top, right, bottom.
    QCheckBox *chkBorder(int side) const { return m_borders[side]; }
    QCheckBox *chkShading() const { return m_shading; }
    ColourButton *btnShading() const { return m_shade; }
    void apply();

private:
    TextControl &m_control;
    QLineEdit *m_width;
    QLabel *m_unit;
    QCheckBox *m_borders[4];
    QCheckBox *m_shading;
    ColourButton *m_shade;
    QString m_widthShown;
    bool m_bordersShown[4];
    bool m_shadingShown;
    int m_shadeShown;
};

} // namespace textview
