/*
 * Builds the character, paragraph and table format dialogs of TextControl and writes their results
 * back to its document. Each dialog fills its fields from the current selection when it is created
 * and remembers what it showed; apply() then touches only what differs from that, so attributes
 * the user left alone stay as they are, even where they vary within the selection. The control's
 * own members run a dialog and call apply() once it is accepted. Lengths pass through a
 * replaceable set of functions for text, value and unit, and the changes of one dialog form one
 * undo step.
 */
#include "platform/text/view/ControlDialogs.h"

#include "platform/text/core/PageSetup.h"
#include "platform/ui/Dialogs.h"
#include "platform/text/view/TextControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextTable>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace textcore;

namespace textview {

namespace {

// Inches with two decimals until the program installs its own unit.
DialogLengths &lengths()
{
    // Created on first use and kept until setDialogLengths replaces it. The three functions belong
    // together: the text made by the first must be readable by the second, in the unit named by
    // the third.
    static DialogLengths l{
        [](int twips) { return QLocale().toString(twips / 1440.0, 'f', 2); },
        [](const QString &text) {
            // Accepts a comma or a dot as the decimal sign and stops at the first character that
            // fits no number, so "1,5 in" is read as 1.5 and gives 2160 twips. A minus counts only
            // at the start.
            QString t = text.trimmed();
            t.replace(u',', u'.');
            qsizetype n = 0;
            while (n < t.size() && (t[n].isDigit() || t[n] == u'.' || (n == 0 && t[n] == u'-')))
                ++n;
            // Text without a usable number, an empty field included, converts to 0.
            const double v = t.left(n).toDouble() * 1440;
            // Limited before the conversion, because turning a double outside the range of int
            // into an int is undefined.
            return int(std::clamp(std::nearbyint(v), -2147483647.0, 2147483647.0));
        },
        [] { return QStringLiteral("in"); }};
    return l;
}

// Lengths a paragraph can take: within the largest page side.
constexpr int MaxLength = 31680;

// Rounds to whole twips for display.
int layoutTwips(double units) { return int(std::lround(layoutToTwips(units))); }

// The buttons only end the dialog with a result. Nothing is written to the document here; that is
// left to the caller, which runs apply() after acceptance.
QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

void fixedDialog(QDialog *dialog, const char *name, const QString &caption)
{
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setWindowTitle(caption);
    // Replaces the window flags as a whole, which leaves a title bar with a close button and no
    // means of resizing.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
}

QLineEdit *lengthEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(70);
    return edit;
}

// The edits of one dialog run as one undo step of formatting.
class FormatStep {
public:
    // Takes a copy of the control's cursor and opens an edit block on it. The block counts for the
    // whole document, so changes made through the control's own setters while this object lives
    // join the same undo step as those made through cursor().
    explicit FormatStep(TextControl &control)
        : m_control(control), m_cursor(control.textCursor()),
          m_kind(control.setEditKind(TextControl::EditFormatting))
    {
        m_cursor.beginEditBlock();
    }
    ~FormatStep()
    {
        // The block is closed first, while the formatting kind is still set, as the document
        // reports the collected changes at that point. Then the earlier kind is put back.
        m_cursor.endEditBlock();
        m_control.setEditKind(m_kind);
    }
    QTextCursor &cursor() { return m_cursor; }

private:
    TextControl &m_control;
    QTextCursor m_cursor;
    int m_kind;
};

// A rectangle of table cells, given as first row and column with counts. A null table means that
// there are no cells to work on, and the other fields then mean nothing.
struct CellRange {
    QTextTable *table = nullptr;
    int row = 0, rows = 0, column = 0, columns = 0;
};

// The selected cells, or the cell of the caret.
CellRange selectedCells(const QTextCursor &cursor)
{
    CellRange r;
    r.table = cursor.currentTable();
    if (!r.table)
        return r;
    cursor.selectedTableCells(&r.row, &r.rows, &r.column, &r.columns);
    // selectedTableCells() reports -1 when the selection does not span cells, also when text
    // inside a single cell is selected. The cell at the caret is used then.
    if (r.row < 0) {
        const QTextTableCell cell = r.table->cellAt(cursor.position());
        if (!cell.isValid()) {
            r.table = nullptr;
            return r;
        }
        r.row = cell.row();
        // A merged cell gives a range as large as its spans. Loops over the range must therefore
        // skip the positions it covers.
        r.rows = cell.rowSpan();
        r.column = cell.column();
        r.columns = cell.columnSpan();
    }
    return r;
}

// The three tables share the order left, top, right, bottom with the check boxes of
// TableFormatDialog; one index picks the width, style and brush of the same side.
const int BorderWidth[4] = {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellTopBorder,
                            QTextFormat::TableCellRightBorder, QTextFormat::TableCellBottomBorder};
const int BorderStyle[4] = {QTextFormat::TableCellLeftBorderStyle, QTextFormat::TableCellTopBorderStyle,
                            QTextFormat::TableCellRightBorderStyle, QTextFormat::TableCellBottomBorderStyle};
const int BorderBrush[4] = {QTextFormat::TableCellLeftBorderBrush, QTextFormat::TableCellTopBorderBrush,
                            QTextFormat::TableCellRightBorderBrush, QTextFormat::TableCellBottomBorderBrush};

bool hasBorder(const QTextTable *table, const QTextTableCell &cell, int side)
{
    const QTextTableFormat tf = table->format();
    const QTextCharFormat cf = cell.format();
    // A cell's own border settings count only while the table collapses its borders and the cell
    // has a width for that side. In all other cases the frame of the whole table decides.
    if (tf.borderCollapse() && cf.hasProperty(BorderWidth[side]))
        return cf.doubleProperty(BorderWidth[side]) > 0
               && cf.intProperty(BorderStyle[side]) != QTextFrameFormat::BorderStyle_None;
    return tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
}

} // namespace

// Taken over as a whole or not at all: a set with one function missing would fail when a dialog
// calls it, so it is ignored and the present one stays.
void setDialogLengths(DialogLengths l)
{
    if (l.text && l.twips && l.unit)
        lengths() = std::move(l);
}

const DialogLengths &dialogLengths() { return lengths(); }

// ---------------------------------------------------------------- ColourButton

ColourButton::ColourButton(const QString &caption, QWidget *parent) : QWidget(parent)
{
    m_button = new QPushButton(caption, this);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // With no colour chosen yet, the colour dialog starts at black.
        const QColor start = m_colour < 0 ? QColor(Qt::black) : QColor::fromRgb(QRgb(m_colour));
        // An empty result means that the choice was cancelled, and the present colour stays.
        if (auto chosen = ui::dialogs().showColor(ui::ColorRequest{start, ui::cdlCCRGBInit}))
            setColour(int(chosen->rgb() & 0xffffff));
    });
    // Draws the empty swatch, so that the button has an icon from the start.
    setColour(-1);
}

void ColourButton::setColour(int rgb)
{
    // Colours are plain 0xRRGGBB values. Any negative number becomes -1, the mark for no colour,
    // so that comparisons with a remembered value work.
    m_colour = rgb < 0 ? -1 : (rgb & 0xffffff);
    QPixmap swatch(16, 12);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setPen(Qt::black);
    // Without a colour only the black outline is drawn, with a transparent middle.
    p.setBrush(m_colour < 0 ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgb(QRgb(m_colour))));
    p.drawRect(0, 0, 15, 11);
    p.end();
    m_button->setIcon(QIcon(swatch));
    // Sent on each call, also when the value is the same and when code sets it. CharacterDialog
    // therefore connects only after it has filled its fields.
    emit colourChanged();
}

// ---------------------------------------------------------------- CharacterDialog

CharacterDialog::CharacterDialog(TextControl &control, QWidget *parent) : QDialog(parent), m_control(control)
{
    fixedDialog(this, "FontDialog", QStringLiteral("Character"));
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("cboFont"));
    m_font->setMinimumWidth(220);
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("cboSize"));
    m_size->setEditable(true);
    // A size typed by the user stays in the edit field and is not added to the list.
    m_size->setInsertPolicy(QComboBox::NoInsert);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_size->addItem(QString::number(s));
    m_bold = new QCheckBox(QStringLiteral("&Bold"), this);
    m_bold->setObjectName(QStringLiteral("chkBold"));
    m_italic = new QCheckBox(QStringLiteral("&Italic"), this);
    m_italic->setObjectName(QStringLiteral("chkItalic"));
    m_underline = new QCheckBox(QStringLiteral("&Underline"), this);
    m_underline->setObjectName(QStringLiteral("chkUnderline"));
    m_colour = new ColourButton(QStringLiteral("Co&lor..."), this);
    m_colour->setObjectName(QStringLiteral("btnColor"));
    m_preview = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_preview->setObjectName(QStringLiteral("lblPreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setFixedHeight(60);
    m_preview->setAutoFillBackground(true);
    // The preview gets a white background regardless of the desktop's colours, to look like paper.
    QPalette pal = m_preview->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_preview->setPalette(pal);

    auto *grid = new QGridLayout;
    auto *fontLabel = new QLabel(QStringLiteral("&Font:"), this);
    fontLabel->setBuddy(m_font);
    auto *sizeLabel = new QLabel(QStringLiteral("&Size:"), this);
    sizeLabel->setBuddy(m_size);
    grid->addWidget(fontLabel, 0, 0);
    grid->addWidget(m_font, 0, 1);
    grid->addWidget(sizeLabel, 1, 0);
    grid->addWidget(m_size, 1, 1, Qt::AlignLeft);
    auto *style = new QGroupBox(QStringLiteral("Style"), this);
    auto *styleLay = new QHBoxLayout(style);
    styleLay->addWidget(m_bold);
    styleLay->addWidget(m_italic);
    styleLay->addWidget(m_underline);
    styleLay->addWidget(m_colour);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(style);
    lay->addWidget(m_preview);
    lay->addWidget(okCancel(this));
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // The document's own name, also for a font shown through a substitute (Arial as Liberation Sans).
    m_font->setCurrentFont(QFont(control.FontName()));
    m_font->setEditText(control.FontName());
    // Written in the C locale with up to four digits, such as 10.5; showPreview and apply() read
    // it back in the same locale, so the decimal sign agrees.
    m_size->setCurrentText(QLocale::c().toString(control.FontSize(), 'g', 4));
    m_bold->setChecked(control.FontBold());
    m_italic->setChecked(control.FontItalic());
    m_underline->setChecked(control.FontUnderline());
    m_colour->setColour(control.ForeColor());
    // Taken from the widgets and not from the control, so that a value a widget shows in a
    // slightly different form is not mistaken for a change by the user.
    m_fontShown = m_font->currentText();
    m_sizeShown = m_size->currentText();
    m_boldShown = m_bold->isChecked();
    m_italicShown = m_italic->isChecked();
    m_underlineShown = m_underline->isChecked();
    m_colourShown = m_colour->colour();

    // Connected after the fields are filled, so that setting them up does not redraw the preview
    // each time; the single call at the end does it.
    for (QCheckBox *box : {m_bold, m_italic, m_underline})
        connect(box, &QCheckBox::toggled, this, [this] { showPreview(); });
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this] { showPreview(); });
    connect(m_size, &QComboBox::currentTextChanged, this, [this] { showPreview(); });
    connect(m_colour, &ColourButton::colourChanged, this, [this] { showPreview(); });
    showPreview();
}

void CharacterDialog::showPreview()
{
    QFont f(m_font->currentText().trimmed());
    bool ok = false;
    const double size = QLocale::c().toDouble(m_size->currentText().trimmed(), &ok);
    // Sizes that cannot be read or lie outside 0 to 72 are shown as 12 points, since the preview
    // has a fixed height. This affects the preview alone; apply() passes on the size as typed.
    f.setPointSizeF(ok && size > 0 && size <= 72 ? size : 12);
    f.setBold(m_bold->isChecked());
    f.setItalic(m_italic->isChecked());
    f.setUnderline(m_underline->isChecked());
    m_preview->setFont(f);
    QPalette pal = m_preview->palette();
    // No colour is previewed as black text.
    pal.setColor(QPalette::WindowText, m_colour->colour() < 0 ? QColor(Qt::black) : QColor::fromRgb(QRgb(m_colour->colour())));
    m_preview->setPalette(pal);
}

// Calls a setter only for attributes whose widget has changed. Setting them all would give a mixed
// selection one font and size, though the user may have meant just to make it bold.
void CharacterDialog::apply()
{
    FormatStep step(m_control);
    if (m_font->currentText() != m_fontShown)
        m_control.setFontName(m_font->currentText().trimmed());
    if (m_size->currentText() != m_sizeShown) {
        bool ok = false;
        const double size = QLocale::c().toDouble(m_size->currentText().trimmed(), &ok);
        // Text that is not a number leaves the size as it was.
        if (ok)
            m_control.setFontSize(size); // the control refuses sizes out of its range
    }
    if (m_bold->isChecked() != m_boldShown)
        m_control.setFontBold(m_bold->isChecked());
    if (m_italic->isChecked() != m_italicShown)
        m_control.setFontItalic(m_italic->isChecked());
    if (m_underline->isChecked() != m_underlineShown)
        m_control.setFontUnderline(m_underline->isChecked());
    if (m_colour->colour() != m_colourShown)
        m_control.setForeColor(m_colour->colour());
}

// ---------------------------------------------------------------- ParagraphDialog

ParagraphDialog::ParagraphDialog(TextControl &control, QWidget *parent) : QDialog(parent), m_control(control)
{
    fixedDialog(this, "ParagraphDialog", QStringLiteral("Paragraph"));
    // The index in these lists is used throughout: for the edits, the values read from the
    // paragraph, the remembered texts and the calls in apply(). The orders must agree.
    const char *names[5] = {"txtLeftIndent", "txtRightIndent", "txtFirstLine", "txtSpaceBefore", "txtSpaceAfter"};
    const char *captions[5] = {"&Left:", "&Right:", "&First Line:", "&Before:", "&After:"};
    const QString unit = dialogLengths().unit();
    auto *indents = new QGroupBox(QStringLiteral("Indents"), this);
    auto *indentGrid = new QGridLayout(indents);
    auto *spacing = new QGroupBox(QStringLiteral("Spacing"), this);
    auto *spacingGrid = new QGridLayout(spacing);
    for (int i = 0; i < 5; ++i) {
        // The first three fields go to the indents and the last two to the spacing, where indexes
        // 3 and 4 become rows 0 and 1.
        QGridLayout *grid = i < 3 ? indentGrid : spacingGrid;
        const int row = i < 3 ? i : i - 3;
        m_edits[i] = lengthEdit(this, names[i]);
        auto *label = new QLabel(QString::fromLatin1(captions[i]), this);
        label->setBuddy(m_edits[i]);
        m_units[i] = new QLabel(unit, this);
        m_units[i]->setObjectName(QStringLiteral("lblMeasurement%1").arg(i));
        grid->addWidget(label, row, 0);
        grid->addWidget(m_edits[i], row, 1);
        grid->addWidget(m_units[i], row, 2);
    }
    m_spacing = new QComboBox(this);
    m_spacing->setObjectName(QStringLiteral("cboLineSpacing"));
    // Each entry carries its line height in percent as data, which is what apply() and the search
    // below work with.
    m_spacing->addItem(QStringLiteral("Single"), 100);
    m_spacing->addItem(QStringLiteral("1.5 Lines"), 150);
    m_spacing->addItem(QStringLiteral("Double"), 200);
    auto *spacingLabel = new QLabel(QStringLiteral("Li&ne Spacing:"), this);
    spacingLabel->setBuddy(m_spacing);
    spacingGrid->addWidget(spacingLabel, 2, 0);
    spacingGrid->addWidget(m_spacing, 2, 1, 1, 2);

    m_alignment = new QComboBox(this);
    m_alignment->setObjectName(QStringLiteral("cboAlignment"));
    // The position in the list is passed to the control as the alignment, so the order must stay
    // left, right, centred, justified.
    m_alignment->addItems({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Centred"),
                           QStringLiteral("Justified")});
    auto *alignmentLabel = new QLabel(QStringLiteral("Ali&gnment:"), this);
    alignmentLabel->setBuddy(m_alignment);
    auto *alignmentRow = new QHBoxLayout;
    alignmentRow->addWidget(alignmentLabel);
    alignmentRow->addWidget(m_alignment);
    alignmentRow->addStretch(1);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(indents);
    boxes->addWidget(spacing);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(boxes);
    lay->addLayout(alignmentRow);
    lay->addWidget(okCancel(this));
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // The first paragraph of the selection.
    const QTextBlockFormat f = control.textCursor().blockFormat();
    const double values[5] = {f.leftMargin(), f.rightMargin(), f.textIndent(), f.topMargin(), f.bottomMargin()};
    for (int i = 0; i < 5; ++i) {
        m_edits[i]->setText(dialogLengths().text(layoutTwips(values[i])));
        // Read back after being set, as the text to compare with in apply().
        m_shown[i] = m_edits[i]->text();
    }
    int percent = 100;
    // Other kinds of line height are shown as Single. They are kept in the document unless another
    // entry is picked.
    if (f.lineHeightType() == QTextBlockFormat::ProportionalHeight)
        percent = int(std::lround(f.lineHeight()));
    int index = m_spacing->findData(percent);
    // A percentage that is not in the list, such as 115, gets an entry of its own, so that the box
    // shows the real value and does not change it.
    if (index < 0) {
        m_spacing->addItem(QStringLiteral("%1%").arg(percent), percent);
        index = m_spacing->count() - 1;
    }
    m_spacing->setCurrentIndex(index);
    m_spacingShown = index;
    m_alignment->setCurrentIndex(control.Alignment()); // -1, mixed paragraphs, shows none
    m_alignmentShown = m_alignment->currentIndex();
}

void ParagraphDialog::apply()
{
    // Starts empty and collects only the changed properties; merging it leaves all the others of
    // each selected paragraph alone.
    QTextBlockFormat f;
    auto changed = [&](int i, auto set, int min) {
        // Compares the texts and not the lengths, because the display rounds: 1000 twips show as
        // 0.69 inches, which would read back as 994 and shift an untouched indent.
        if (m_edits[i]->text() == m_shown[i])
            return;
        // Limits what was typed to the given minimum and the largest page side before it is
        // converted to layout units.
        const int twips = std::clamp(dialogLengths().twips(m_edits[i]->text()), min, MaxLength);
        (f.*set)(twipsToLayout(twips));
    };
    changed(0, &QTextBlockFormat::setLeftMargin, 0);
    changed(1, &QTextBlockFormat::setRightMargin, 0);
    // Only the first line may be negative, for a hanging indent.
    changed(2, &QTextBlockFormat::setTextIndent, -MaxLength);
    changed(3, &QTextBlockFormat::setTopMargin, 0);
    changed(4, &QTextBlockFormat::setBottomMargin, 0);
    if (m_spacing->currentIndex() != m_spacingShown) {
        const int percent = m_spacing->currentData().toInt();
        // Single spacing is stored as its own kind with the height 0, not as 100 percent. The
        // constructor shows both as Single.
        if (percent == 100)
            f.setLineHeight(0, QTextBlockFormat::SingleHeight);
        else
            f.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    }
    // Opened before both changes, so that the block format and the alignment, which goes through
    // the control, are undone together.
    FormatStep step(m_control);
    if (!f.properties().isEmpty())
        step.cursor().mergeBlockFormat(f);
    // No entry is selected for mixed paragraphs, and that index of -1 must not reach the control.
    if (m_alignment->currentIndex() != m_alignmentShown && m_alignment->currentIndex() >= 0)
        m_control.setAlignment(m_alignment->currentIndex());
}

// ---------------------------------------------------------------- TableFormatDialog

TableFormatDialog::TableFormatDialog(TextControl &control, QWidget *parent) : QDialog(parent), m_control(control)
{
    fixedDialog(this, "TableAttrDialog", QStringLiteral("Table Format"));
    m_width = lengthEdit(this, "txtColumnWidth");
    m_unit = new QLabel(dialogLengths().unit(), this);
    m_unit->setObjectName(QStringLiteral("lblMeasurement0"));
    auto *widthLabel = new QLabel(QStringLiteral("Column &Width:"), this);
    widthLabel->setBuddy(m_width);
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(widthLabel);
    widthRow->addWidget(m_width);
    widthRow->addWidget(m_unit);
    widthRow->addStretch(1);

    auto *borders = new QGroupBox(QStringLiteral("Cell Borders"), this);
    auto *borderLay = new QGridLayout(borders);
    const char *names[4] = {"chkLeftBorder", "chkTopBorder", "chkRightBorder", "chkBottomBorder"};
    const char *captions[4] = {"&Left", "&Top", "&Right", "&Bottom"};
    for (int i = 0; i < 4; ++i) {
        m_borders[i] = new QCheckBox(QString::fromLatin1(captions[i]), this);
        m_borders[i]->setObjectName(QString::fromLatin1(names[i]));
        // Two to a row: left and top in the first, right and bottom in the second.
        borderLay->addWidget(m_borders[i], i / 2, i % 2);
    }
    auto *shading = new QGroupBox(QStringLiteral("Cell Shading"), this);
    auto *shadingLay = new QHBoxLayout(shading);
    m_shading = new QCheckBox(QStringLiteral("S&haded"), this);
    m_shading->setObjectName(QStringLiteral("chkShading"));
    m_shade = new ColourButton(QStringLiteral("&Color..."), this);
    m_shade->setObjectName(QStringLiteral("btnShading"));
    shadingLay->addWidget(m_shading);
    shadingLay->addWidget(m_shade);
    shadingLay->addStretch(1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(widthRow);
    lay->addWidget(borders);
    lay->addWidget(shading);
    lay->addWidget(okCancel(this));
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // The first selected cell shows what the others get.
    const CellRange cells = selectedCells(control.textCursor());
    if (cells.table) {
        const QTextTableCell cell = cells.table->cellAt(cells.row, cells.column);
        const QList<QTextLength> widths = cells.table->format().columnWidthConstraints();
        // Only a fixed width can be shown as a length. For a column with a percentage or no
        // constraint the field stays empty, and apply() leaves the widths alone as long as it
        // does.
        if (cells.column < widths.size() && widths[cells.column].type() == QTextLength::FixedLength)
            m_width->setText(dialogLengths().text(layoutTwips(widths[cells.column].rawValue())));
        for (int i = 0; i < 4; ++i)
            m_borders[i]->setChecked(hasBorder(cells.table, cell, i));
        const QBrush background = cell.format().background();
        m_shading->setChecked(background.style() != Qt::NoBrush);
        // An unshaded cell offers light grey, so that ticking the box gives a visible shade
        // without choosing a colour first.
        m_shade->setColour(background.style() != Qt::NoBrush ? int(background.color().rgb() & 0xffffff) : 0xC0C0C0);
    }
    // Remembered after the fields are filled, also when there is no table; apply() compares
    // against these values.
    m_widthShown = m_width->text();
    for (int i = 0; i < 4; ++i)
        m_bordersShown[i] = m_borders[i]->isChecked();
    m_shadingShown = m_shading->isChecked();
    m_shadeShown = m_shade->colour();
    m_shade->setEnabled(m_shading->isChecked());
    // The colour can be changed only while shading is on. The line before sets the first state, as
    // the signal comes only with a change.
    connect(m_shading, &QCheckBox::toggled, m_shade, &QWidget::setEnabled);
}

void TableFormatDialog::apply()
{
    FormatStep step(m_control);
    // Looks up the cells again from the cursor of this step. If there are none, it returns and the
    // step closes without any change.
    const CellRange cells = selectedCells(step.cursor());
    if (!cells.table)
        return;
    QTextTable *table = cells.table;
    // A copy that collects the changes to widths and border mode; it is written back once, further
    // down, if tableChanged is set.
    QTextTableFormat tf = table->format();
    bool tableChanged = false;

    if (m_width->text() != m_widthShown && !m_width->text().trimmed().isEmpty()) {
        // At least 144 twips, a tenth of an inch, so that a column cannot vanish when 0 or
        // unreadable text is entered.
        const int twips = std::clamp(dialogLengths().twips(m_width->text()), 144, MaxLength);
        QList<QTextLength> widths = tf.columnWidthConstraints();
        // The table may have fewer constraints than columns. The gaps are filled with the default,
        // a variable length, so that the selected columns can be reached by index.
        while (widths.size() < table->columns())
            widths.append(QTextLength());
        // All columns of the selection get the same width, whatever they had before.
        for (int c = cells.column; c < cells.column + cells.columns && c < widths.size(); ++c)
            widths[c] = QTextLength(QTextLength::FixedLength, twipsToLayout(twips));
        tf.setColumnWidthConstraints(widths);
        tableChanged = true;
    }

    bool borders = false;
    // True as soon as one side differs from what was shown.
    for (int i = 0; i < 4; ++i)
        borders |= m_borders[i]->isChecked() != m_bordersShown[i];
    if (borders && !tf.borderCollapse()) {
        // Cell borders of their own need collapsed borders; every other cell keeps the lines it
        // had from the table.
        const bool lined = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
        for (int r = 0; r < table->rows(); ++r)
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                // A merged cell is returned for each position it covers. Handling it only at its
                // top left does the work once.
                if (cell.row() != r || cell.column() != c)
                    continue;
                QTextTableCellFormat cf = cell.format().toTableCellFormat();
                for (int i = 0; i < 4; ++i)
                    if (!cf.hasProperty(BorderWidth[i])) {
                        // Sides that already have a width of their own are kept. With a table
                        // border of 1 the others get a solid line of width 1 in the table's brush,
                        // without one they get width 0.
                        cf.setProperty(BorderWidth[i], lined ? tf.border() : 0.0);
                        cf.setProperty(BorderStyle[i], int(QTextFrameFormat::BorderStyle_Solid));
                        cf.setProperty(BorderBrush[i], tf.borderBrush());
                    }
                cell.setFormat(cf);
            }
        tf.setBorderCollapse(true);
        tableChanged = true;
    }
    // Done before the selected cells are changed below, so that their new borders meet a table
    // whose borders are already collapsed.
    if (tableChanged)
        table->setFormat(tf);

    // A new colour counts only while the box is ticked; turning shading on or off counts in either
    // case.
    const bool shading = m_shading->isChecked() != m_shadingShown
                         || (m_shading->isChecked() && m_shade->colour() != m_shadeShown);
    if (!borders && !shading)
        return;
    // Runs over the selection only, after the preparation above has dealt with the whole table.
    for (int r = cells.row; r < cells.row + cells.rows; ++r)
        for (int c = cells.column; c < cells.column + cells.columns; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            for (int i = 0; i < 4; ++i)
                if (m_borders[i]->isChecked() != m_bordersShown[i]) {
                    // A removed line is stored as width 0, which hasBorder reads as no border. It
                    // is not cleared, as hasBorder would then go by the table's frame for that
                    // side.
                    cf.setProperty(BorderWidth[i], m_borders[i]->isChecked() ? 1.0 : 0.0);
                    cf.setProperty(BorderStyle[i], int(QTextFrameFormat::BorderStyle_Solid));
                    cf.setProperty(BorderBrush[i], QBrush(Qt::black));
                }
            if (shading) {
                // Turning shading off removes the background property altogether instead of
                // painting the cell white.
                if (m_shading->isChecked())
                    cf.setBackground(QColor::fromRgb(QRgb(m_shade->colour())));
                else
                    cf.clearBackground();
            }
            cell.setFormat(cf);
        }
}

} // namespace textview

// ---------------------------------------------------------------- the control's members

void TextControl::FontDialog()
{
    // The dialog reads the selection while it is built, and apply() runs only after OK, so
    // cancelling changes nothing. The other two members work the same way.
    textview::CharacterDialog dialog(*this, ui::dialogParent());
    if (ui::dialogs().runModal(dialog) == QDialog::Accepted)
        dialog.apply();
}

void TextControl::ParagraphDialog()
{
    textview::ParagraphDialog dialog(*this, ui::dialogParent());
    if (ui::dialogs().runModal(dialog) == QDialog::Accepted)
        dialog.apply();
}

void TextControl::TableAttrDialog()
{
    // Outside a table there is nothing to format, so no dialog appears.
    if (!textCursor().currentTable())
        return;
    textview::TableFormatDialog dialog(*this, ui::dialogParent());
    if (ui::dialogs().runModal(dialog) == QDialog::Accepted)
        dialog.apply();
}
