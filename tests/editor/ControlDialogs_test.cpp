// The text control's own character, paragraph and table format dialogs, from the Format menu:
// what each shows, what OK sets on the selection, and one undo step taking it all back.
#include "EditorFixture.h"

#include "platform/text/core/NativeData.h"
#include "platform/text/core/PageSetup.h"
#include "editor/ActiveDocument.h"
#include "editor/PageSetup.h"
#include "platform/text/view/ControlDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextTable>

#include <cmath>

using namespace editor;
using namespace textview;

namespace {

// Turns a length of the document into whole twips, 1440 to the inch, so that small floating-point
// remainders do not fail a comparison.
int twipsOf(double layoutUnits) { return int(std::lround(textcore::layoutToTwips(layoutUnits))); }

// The character format as one value. The defaulted comparison covers all six fields, so a single
// check also catches a change to a field the test did not mean to touch.
struct Character {
    QString font;
    double size;
    bool bold, italic, underline;
    int colour;
    bool operator==(const Character &) const = default;
};

// Reads the format by selecting that one character, so it moves the selection. A test that needs
// its own selection afterwards has to set it again.
Character characterAt(TextControl *text, int pos)
{
    text->setSelStart(pos);
    text->setSelLength(1);
    return {text->FontName(), text->FontSize(), text->FontBold(), text->FontItalic(), text->FontUnderline(),
            text->ForeColor()};
}

// googletest prints both values with this when a comparison fails. It finds the operator because
// it is in the same namespace as the type.
std::ostream &operator<<(std::ostream &os, const Character &c)
{
    return os << c.font.toStdString() << ' ' << c.size << ' ' << c.bold << c.italic << c.underline << ' ' << c.colour;
}

} // namespace

class ControlDialogs : public EditorFixture {
protected:
    TextControl *text = nullptr;
    frmMDIChild *window = nullptr;
    void SetUp() override
    {
        EditorFixture::SetUp();
        showFrame();
        window = active();
        text = window->TextControl1();
        // Set before each test, because the paragraph test leaves it at 2. With 1 the dialogs
        // measure in inches.
        MeasureUnit = 1;
    }
    // The dialog opens and closes inside this call, so its answers must be pushed beforehand.
    void choose(const char *item) { window->action(QLatin1String(item))->trigger(); }
};

TEST_F(ControlDialogs, CharacterSetsWhatWasChangedOnTheSelectionInOneStep)
{
    text->setSelText(QStringLiteral("abc def"));
    const Character plain = characterAt(text, 4);
    // characterAt() left the selection on position 4, so "abc" has to be selected afresh.
    text->setSelStart(0);
    text->setSelLength(3);
    QStringList shown;
    // Runs while the dialog is open, inside choose(). The opening values are gathered before
    // anything is changed and are compared once the dialog has closed.
    dialogs.pushModal([&](QDialog &d) {
        auto &dialog = dynamic_cast<CharacterDialog &>(d);
        shown << dialog.windowTitle() << dialog.cboSize()->currentText()
              << QString::number(dialog.chkBold()->isChecked()) << QString::number(dialog.btnColor()->colour());
        dialog.cboFont()->setCurrentFont(QFont(QStringLiteral("Liberation Serif")));
        dialog.cboSize()->setCurrentText(QStringLiteral("20"));
        dialog.chkBold()->setChecked(true);
        dialog.chkItalic()->setChecked(true);
        dialog.chkUnderline()->setChecked(true);
        dialog.btnColor()->button()->click(); // the colour dialog answers below
        dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        return dialog.result();
    });
    // Queued before the menu is triggered, because the click inside the first dialog asks for it.
    // A pending() of 0 afterwards proves that both answers were used.
    dialogs.pushColor(QColor(0x00, 0x80, 0x00));
    choose("mnuFormat_Character");
    EXPECT_EQ(shown, QStringList({"Character", "12", "0", "0"}));
    EXPECT_EQ(dialogs.pending(), 0u);

    const Character set{QStringLiteral("Liberation Serif"), 20, true, true, true, 0x008000};
    // Positions 0 and 2 are the two ends of the selection; position 4 lies outside it and must
    // keep its old format.
    for (int pos : {0, 2})
        EXPECT_EQ(characterAt(text, pos), set) << pos;
    EXPECT_EQ(characterAt(text, 4), plain);
    // The dialog's changes form one pending step, so the single undoStep() below has to take back
    // font, size, colour and the three styles together.
    EXPECT_EQ(text->pendingUndoKind(), 3);

    text->undoStep();
    for (int pos : {0, 2, 4})
        EXPECT_EQ(characterAt(text, pos), plain) << pos;
    EXPECT_EQ(text->pendingUndoKind(), 1); // the typing before it
}

TEST_F(ControlDialogs, CharacterLeavesUnchangedFieldsAndCancelAlone)
{
    text->setSelText(QStringLiteral("red blue"));
    text->setSelStart(0);
    text->setSelLength(3);
    // Only "red" gets the colour and bold, so selecting all eight characters later gives a mixed
    // selection.
    text->setForeColor(0xff0000);
    text->setFontBold(true);
    // Only bold is changed on a selection of mixed colours: the colours stay.
    text->setSelStart(0);
    text->setSelLength(8);
    dialogs.pushModal([&](QDialog &d) {
        auto &dialog = dynamic_cast<CharacterDialog &>(d);
        // The selection holds both 0xff0000 and 0, and the button shows -1 for such a mix. As it
        // is left alone, OK must not write a colour: position 1 keeps 0xff0000 and position 5
        // keeps 0.
        EXPECT_EQ(dialog.btnColor()->colour(), -1);
        dialog.chkBold()->setChecked(false);
        dialog.accept();
        return dialog.result();
    });
    choose("mnuFormat_Character");
    EXPECT_EQ(characterAt(text, 1).colour, 0xff0000);
    EXPECT_FALSE(characterAt(text, 1).bold);
    EXPECT_EQ(characterAt(text, 5).colour, 0);
    text->undoStep();
    EXPECT_TRUE(characterAt(text, 1).bold);
    text->redoStep();
    // Counted after the redo, so that the cancelled dialog below has a fixed number to match: a
    // cancel must add no step, not even an empty one.
    const int redone = text->document()->availableUndoSteps();

    dialogs.pushModal([&](QDialog &d) {
        dynamic_cast<CharacterDialog &>(d).chkItalic()->setChecked(true);
        d.reject();
        return d.result();
    });
    choose("mnuFormat_Character");
    EXPECT_FALSE(characterAt(text, 1).italic);
    EXPECT_EQ(text->document()->availableUndoSteps(), redone);
}

TEST_F(ControlDialogs, ParagraphInTheMeasureUnitOnTheSelectedParagraphs)
{
    text->setSelText(QStringLiteral("one\r\ntwo\r\nthree"));
    // In inches, 0.5 gives 720 twips and -0,25 gives -360, so a decimal comma is read like a
    // point. The centimetre values fit 567 twips to the centimetre: 0.5 gives 283.5, rounded to
    // 284, and 2.54 gives 1440.18, rounded to 1440.
    const struct {
        int unit;
        const char *label;
        const char *left, *right, *first, *before, *after;
        int leftTwips, rightTwips, firstTwips, beforeTwips, afterTwips;
    } cases[] = {
        {1, "pouces", "1", "0.5", "-0,25", "0.1", "0.2", 1440, 720, -360, 144, 288},
        {2, "cm", "2.54", "1", "0.5", "0", "0.3", 1440, 567, 284, 0, 170},
    };
    for (const auto &c : cases) {
        MeasureUnit = std::int16_t(c.unit);
        // The selection starts inside "one" and ends inside "two", which shows that partly
        // selected paragraphs are formatted whole.
        text->setSelStart(1);
        text->setSelLength(5); // "one" and "two"
        QStringList shown;
        dialogs.pushModal([&](QDialog &d) {
            auto &dialog = dynamic_cast<ParagraphDialog &>(d);
            shown << dialog.windowTitle() << dialog.lblMeasurement(0)->text() << dialog.lblMeasurement(4)->text()
                  << dialog.cboLineSpacing()->currentText();
            dialog.txtLeftIndent()->setText(QString::fromLatin1(c.left));
            dialog.txtRightIndent()->setText(QString::fromLatin1(c.right));
            dialog.txtFirstLine()->setText(QString::fromLatin1(c.first));
            dialog.txtSpaceBefore()->setText(QString::fromLatin1(c.before));
            dialog.txtSpaceAfter()->setText(QString::fromLatin1(c.after));
            // Index 2 is double spacing, which the document keeps as a proportional height of 200
            // percent.
            dialog.cboLineSpacing()->setCurrentIndex(2);
            dialog.cboAlignment()->setCurrentIndex(2);
            dialog.accept();
            return dialog.result();
        });
        choose("mnuFormat_Paragraph");
        EXPECT_EQ(shown, QStringList({"Paragraph", c.label, c.label, "Single"})) << c.label;
        const QTextDocument *doc = text->document();
        for (int n : {0, 1}) {
            const QTextBlockFormat f = doc->findBlockByNumber(n).blockFormat();
            EXPECT_EQ(twipsOf(f.leftMargin()), c.leftTwips) << c.label << n;
            EXPECT_EQ(twipsOf(f.rightMargin()), c.rightTwips) << c.label << n;
            EXPECT_EQ(twipsOf(f.textIndent()), c.firstTwips) << c.label << n;
            EXPECT_EQ(twipsOf(f.topMargin()), c.beforeTwips) << c.label << n;
            EXPECT_EQ(twipsOf(f.bottomMargin()), c.afterTwips) << c.label << n;
            EXPECT_EQ(f.lineHeightType(), QTextBlockFormat::ProportionalHeight) << c.label;
            EXPECT_EQ(f.lineHeight(), 200) << c.label;
        }
        EXPECT_EQ(text->Alignment(), 2) << c.label;
        // The third paragraph lies outside the selection and must keep its single spacing and zero
        // margin.
        const QTextBlockFormat third = doc->findBlockByNumber(2).blockFormat();
        EXPECT_EQ(third.leftMargin(), 0) << c.label;
        EXPECT_EQ(third.lineHeightType(), QTextBlockFormat::SingleHeight) << c.label;
        EXPECT_EQ(text->pendingUndoKind(), 3);

        // Besides testing the undo, this puts the paragraphs back for the next case, which again
        // expects the dialog to open with "Single".
        text->undoStep();
        for (int n : {0, 1}) {
            const QTextBlockFormat f = doc->findBlockByNumber(n).blockFormat();
            EXPECT_EQ(f.leftMargin(), 0) << c.label << n;
            EXPECT_EQ(f.textIndent(), 0) << c.label << n;
            EXPECT_EQ(f.lineHeightType(), QTextBlockFormat::SingleHeight) << c.label << n;
        }
        // Alignment() reads at the selection, and an undo can move the cursor, so the same range
        // is selected again.
        text->setSelStart(1);
        text->setSelLength(5);
        EXPECT_NE(text->Alignment(), 2) << c.label;
    }

    // OK with nothing touched changes nothing.
    const int steps = text->document()->availableUndoSteps();
    dialogs.pushModal([](QDialog &d) {
        d.accept();
        return d.result();
    });
    choose("mnuFormat_Paragraph");
    EXPECT_EQ(text->document()->availableUndoSteps(), steps);
}

TEST_F(ControlDialogs, TableFormatOnTheSelectedCells)
{
    // Outside a table the dialog does not open.
    choose("mnuFormat_Table");
    EXPECT_TRUE(dialogs.asked().empty());

    ASSERT_TRUE(text->TableInsert(2, 3, -1));
    auto *table = qobject_cast<QTextTable *>(text->document()->rootFrame()->childFrames().first());
    ASSERT_NE(table, nullptr);
    // format() returns a copy, so this keeps the old values while the table changes.
    const QTextTableFormat before = table->format();
    // Cells (1,1) and (1,2) selected.
    QTextCursor c = text->textCursor();
    c.setPosition(table->cellAt(0, 0).firstPosition());
    // With its two ends in different cells of one table, a Qt cursor selects whole cells, so both
    // count as selected although they hold no text. Qt numbers cells from 0, hence row 0 with
    // columns 0 and 1.
    c.setPosition(table->cellAt(0, 1).firstPosition(), QTextCursor::KeepAnchor);
    text->setTextCursor(c);

    QStringList shown;
    dialogs.pushModal([&](QDialog &d) {
        auto &dialog = dynamic_cast<TableFormatDialog &>(d);
        shown << dialog.windowTitle() << dialog.txtColumnWidth()->text() << dialog.lblMeasurement()->text()
              << QString::number(dialog.chkBorder(3)->isChecked()) << QString::number(dialog.chkShading()->isChecked());
        dialog.txtColumnWidth()->setText(QStringLiteral("1.5"));
        // Border 3 is the bottom one, as the checks on the cells below show.
        dialog.chkBorder(3)->setChecked(false);
        dialog.chkShading()->setChecked(true);
        // The number holds red, green and blue from the high byte down, so this is yellow.
        dialog.btnShading()->setColour(0xffff00);
        dialog.accept();
        return dialog.result();
    });
    choose("mnuFormat_Table");
    EXPECT_EQ(shown, QStringList({"Table Format", "", "pouces", "1", "0"}));

    const QTextTableFormat after = table->format();
    ASSERT_EQ(after.columnWidthConstraints().size(), 3);
    for (int col : {0, 1}) {
        EXPECT_EQ(after.columnWidthConstraints()[col].type(), QTextLength::FixedLength);
        // 1.5 inches times 1440 is 2160 twips. The width applies to the two columns of the
        // selection, and the third keeps its old constraint.
        EXPECT_EQ(twipsOf(after.columnWidthConstraints()[col].rawValue()), 2160);
    }
    EXPECT_EQ(after.columnWidthConstraints()[2], before.columnWidthConstraints()[2]);
    EXPECT_TRUE(after.borderCollapse());
    for (int col = 0; col < 3; ++col) {
        const QTextTableCellFormat f = table->cellAt(0, col).format().toTableCellFormat();
        const bool selected = col < 2;
        // The borders now belong to the cells. The selected ones lose their bottom line, while the
        // other borders checked here, including those of the unselected third cell, carry the
        // table's former width.
        EXPECT_EQ(f.bottomBorder(), selected ? 0 : before.border()) << col;
        EXPECT_EQ(f.topBorder(), before.border()) << col;
        EXPECT_EQ(f.background().style() != Qt::NoBrush, selected) << col;
        // The colour is checked only where there is shading, since the colour of an empty brush
        // says nothing.
        if (selected) {
            EXPECT_EQ(f.background().color(), QColor(0xff, 0xff, 0x00)) << col;
        }
    }
    EXPECT_EQ(text->pendingUndoKind(), 3);

    // Native data keeps the widths, the cell borders and the shading.
    QTextDocument copy;
    ASSERT_TRUE(textcore::readNativeData(textcore::writeNativeData(text->document()), &copy));
    // value(0) gives a null pointer when no table was read, which the next check then reports.
    auto *read = qobject_cast<QTextTable *>(copy.rootFrame()->childFrames().value(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->format().columnWidthConstraints(), after.columnWidthConstraints());
    EXPECT_TRUE(read->format().borderCollapse());
    for (int col = 0; col < 3; ++col) {
        const QTextTableCellFormat f = read->cellAt(0, col).format().toTableCellFormat();
        EXPECT_EQ(f.bottomBorder(), col < 2 ? 0 : before.border()) << col;
        EXPECT_EQ(f.background().style() != Qt::NoBrush, col < 2) << col;
    }

    // One step must undo both levels: the width constraints and collapsed borders of the table,
    // and the borders and shading of its cells.
    text->undoStep();
    const QTextTableFormat undone = table->format();
    EXPECT_FALSE(undone.borderCollapse());
    EXPECT_EQ(undone.columnWidthConstraints(), before.columnWidthConstraints());
    for (int col = 0; col < 3; ++col) {
        const QTextTableCellFormat f = table->cellAt(0, col).format().toTableCellFormat();
        EXPECT_EQ(f.background().style(), Qt::NoBrush) << col;
        // The property has to be gone, not merely hold the old width, so its presence is tested
        // instead of its value.
        EXPECT_FALSE(f.hasProperty(QTextFormat::TableCellBottomBorder)) << col;
    }
    EXPECT_EQ(text->pendingUndoKind(), 1);
}
