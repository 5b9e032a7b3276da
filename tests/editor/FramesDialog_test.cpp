// The Paragraph Frames dialog on a text control: what it shows, what OK sends, the limits.
#include "EditorFixture.h"

#include "platform/text/core/ParagraphFrames.h"
#include "editor/DialogTextControl.h"
#include "editor/frmFramesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QMenu>
#include <QPushButton>

using namespace editor;
using namespace textcore;

namespace {

// Works on a bare text control made the dialog's target through setDialogTextControl(), so no
// frame or document window is needed.
class FramesDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        text.setSelText(QStringLiteral("one\r\ntwo\r\nthree"));
        text.setSelStart(0);
        setDialogTextControl(&text);
    }
    // The target is a global pointer to a member of this fixture, so it is cleared before that
    // member is destroyed.
    void TearDown() override { setDialogTextControl(nullptr); }
    // Selects paragraph one and two.
    void selectFirstTwo()
    {
        text.setSelStart(0);
        // Five characters from the start reach into "two". Frames belong to whole paragraphs, so
        // this partial selection covers both.
        text.setSelLength(5);
    }
    TextControl text;
};

TEST_F(FramesDialog, ControlsAndLoadFromTheSelection)
{
    selectFirstTwo();
    // The dialog reads the selection when it is constructed, so style, width and distance must be
    // set first. A point is 20 twips: 30 shows as 1.5 pt and 40 as 2 pt.
    text.setFrameStyle(FrameLeft | FrameTop | FrameDouble | FrameConnected);
    text.setFrameLineWidth(30);
    text.setFrameDistance(40);
    frmFramesDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Paragraph Frames");
    EXPECT_EQ(dialog.chkLeft()->text(), "&Left");
    EXPECT_EQ(dialog.chkRight()->text(), "&Right");
    EXPECT_EQ(dialog.chkTop()->text(), "&Top");
    EXPECT_EQ(dialog.chkBottom()->text(), "&Bottom");
    EXPECT_EQ(dialog.chkTabLines()->text(), "T&ab Lines");
    EXPECT_EQ(dialog.chkConnectedFrames()->text(), "Connected &Frames");
    EXPECT_EQ(dialog.chkDoubleLines()->text(), "&Double Lines");
    EXPECT_EQ(dialog.cmdOK()->text(), "OK");
    EXPECT_TRUE(dialog.cmdOK()->isDefault());
    EXPECT_EQ(dialog.cmdCancel()->text(), "Cancel");
    EXPECT_TRUE(dialog.chkLeft()->isChecked());
    EXPECT_FALSE(dialog.chkRight()->isChecked());
    EXPECT_TRUE(dialog.chkTop()->isChecked());
    EXPECT_FALSE(dialog.chkBottom()->isChecked());
    EXPECT_TRUE(dialog.chkDoubleLines()->isChecked());
    EXPECT_TRUE(dialog.chkConnectedFrames()->isChecked());
    // Filling the boxes while loading must not count as touching them, or an untouched OK would
    // send parts.
    EXPECT_EQ(dialog.FramePartsTouched(), 0);
    // Widths run from 1 to 12 pt, so entry i is i + 1 points; distances also offer 0 and have 13
    // entries. List entries carry a leading blank that the current text does not have.
    ASSERT_EQ(dialog.cboLineWidth()->count(), 12);
    EXPECT_EQ(dialog.cboLineWidth()->itemText(0), " 1 pt");
    EXPECT_EQ(dialog.cboLineWidth()->itemText(11), " 12 pt");
    ASSERT_EQ(dialog.cboTextDistance()->count(), 13);
    EXPECT_EQ(dialog.cboTextDistance()->itemText(0), " 0 pt");
    // 1.5 pt is not in the list, so the box shows it as free text, with the decimal sign of the
    // default locale.
    EXPECT_EQ(dialog.cboLineWidth()->currentText(), QStringLiteral("1%1").arg(QLocale().decimalPoint()) + "5 pt");
    EXPECT_EQ(dialog.cboTextDistance()->currentText(), "2 pt");
    dialog.show();
    // The result of save() is not checked, so a missing folder costs the picture but does not fail
    // the test.
    dialog.grab().save(QStringLiteral("/tmp/shots-frames/frames-dialog.png"));
}

TEST_F(FramesDialog, PointsTextOfTwips)
{
    EXPECT_EQ(framePointsText(20), "1 pt");
    EXPECT_EQ(framePointsText(240), "12 pt");
    EXPECT_EQ(framePointsText(0), "0 pt");
    EXPECT_EQ(framePointsText(30), QStringLiteral("1%1").arg(QLocale().decimalPoint()) + "5 pt");
    // A negative width is what the control reports for a mixed selection, and it becomes an empty
    // text.
    EXPECT_EQ(framePointsText(-1), "");
}

// Each case: the paragraphs' frame before (and what paragraph one has besides), the clicks,
// and what OK leaves on paragraph one.
TEST_F(FramesDialog, OkSendsOnlyTheTouchedParts)
{
    const int box = FrameLeft | FrameRight | FrameTop | FrameBottom;
    const struct {
        const char *name;
        // setFrameStyle() adds to the lines already there, so paragraph one ends up with before
        // and firstBesides together, while the other paragraphs have before alone.
        int before, firstBesides;
        std::function<void(frmFramesDlg &)> act;
        int after;
    } cases[] = {
        {"untouched OK sends 0 and changes nothing", box, FrameDouble, [](frmFramesDlg &) {}, box | FrameDouble},
        {"unticking Left sends 256: only the left line goes", box, 0,
         [](frmFramesDlg &d) { d.chkLeft()->click(); }, box & ~FrameLeft},
        {"ticking Double Lines sends 64", box, 0, [](frmFramesDlg &d) { d.chkDoubleLines()->click(); },
         box | FrameDouble},
        {"Double Lines clicked twice sends 32", box, FrameDouble,
         [](frmFramesDlg &d) { d.chkDoubleLines()->click(); d.chkDoubleLines()->click(); }, box},
        {"a box clicked twice still counts", box & ~FrameTop, FrameTop,
         [](frmFramesDlg &d) { d.chkTop()->click(); d.chkTop()->click(); }, box & ~FrameTop},
        {"ticking parts on a plain paragraph", 0, 0,
         [](frmFramesDlg &d) { d.chkTop()->click(); d.chkTabLines()->click(); }, FrameTop | FrameTabLines},
        {"Connected Frames ticked adds 128", FrameLeft, 0,
         [](frmFramesDlg &d) { d.chkConnectedFrames()->click(); }, FrameLeft | FrameConnected},
        {"Connected Frames cleared adds nothing", FrameLeft | FrameConnected, 0,
         [](frmFramesDlg &d) { d.chkConnectedFrames()->click(); }, FrameLeft | FrameConnected},
    };
    // In the "clicked twice" cases the two clicks still mark the part as touched. With Top on
    // paragraph one only, OK therefore takes that line away instead of leaving the mixed state
    // alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        text.setSelStart(0);
        // A length of -1 takes in all the text, including the third paragraph that is checked at
        // the end.
        text.setSelLength(-1);
        // The high byte removes lines. Without this step the lines of the previous case would
        // stay, because the next call only adds.
        text.setFrameStyle(0xff00);
        text.setFrameStyle(c.before);
        // Setting the start drops the selection, so the extra style reaches paragraph one alone.
        text.setSelStart(0);
        text.setFrameStyle(c.firstBesides);
        selectFirstTwo();
        frmFramesDlg dialog;
        c.act(dialog);
        dialog.cmdOK()->click();
        // OK accepts even when no part was touched.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        text.setSelStart(0);
        EXPECT_EQ(text.FrameStyle(), c.after);
        text.setSelStart(10);
        EXPECT_EQ(text.FrameStyle(), c.before) << "the paragraph outside the selection";
    }
}

TEST_F(FramesDialog, WidthAndDistanceLimitsAndRounding)
{
    const struct {
        const char *width, *distance;
        int twips, distanceTwips;
    } cases[] = {
        {"20", "-3", 240, 0},      // 12 pt at most, 0 at least
        {"0", "13 pt", 20, 240},   // 1 pt at least
        {"2.5 pt", "3.5", 40, 80}, // halves to the even neighbour
        {"abc", "x", 20, 0},       // no number reads 0
        {" 7 pt", "1,9", 140, 20}, // a comma ends the number
    };
    // Twips are whole points times 20: "2.5 pt" becomes 2 and gives 40, "3.5" becomes 4 and gives
    // 80. "abc" reads 0, which the width raises to 1 pt, or 20 twips, while the distance keeps 0.
    // "1,9" stops at the comma and gives 20.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        selectFirstTwo();
        text.setFrameStyle(FrameLeft);
        frmFramesDlg dialog;
        dialog.cboLineWidth()->setEditText(QString::fromLatin1(c.width));
        dialog.cboTextDistance()->setEditText(QString::fromLatin1(c.distance));
        dialog.cmdOK()->click();
        EXPECT_EQ(text.FrameLineWidth(), c.twips);
        EXPECT_EQ(text.FrameDistance(), c.distanceTwips);
    }
}

TEST_F(FramesDialog, MixedWidthShowsEmptyAndOkLeavesIt)
{
    text.setSelStart(0);
    text.setFrameStyle(FrameLeft);
    text.setFrameLineWidth(40);
    text.setSelStart(5);
    text.setFrameStyle(FrameLeft);
    text.setFrameLineWidth(100);
    selectFirstTwo();
    // Widths of 40 and 100 in one selection have no common value, which the control reports as -1.
    ASSERT_EQ(text.FrameLineWidth(), -1);
    frmFramesDlg dialog;
    EXPECT_EQ(dialog.cboLineWidth()->currentText(), "");
    // An empty width has to be left out of what OK sends. Read as a number it would be 0, raised
    // to 1 pt, and both paragraphs would end up at 20.
    dialog.cmdOK()->click();
    text.setSelStart(0);
    EXPECT_EQ(text.FrameLineWidth(), 40);
    text.setSelStart(5);
    EXPECT_EQ(text.FrameLineWidth(), 100);
}

TEST_F(FramesDialog, CancelChangesNothing)
{
    selectFirstTwo();
    text.setFrameStyle(FrameLeft);
    // Counted after the set-up, so a difference at the end can come only from the dialog.
    const int steps = text.document()->availableUndoSteps();
    frmFramesDlg dialog;
    dialog.chkLeft()->click();
    dialog.cboLineWidth()->setEditText(QStringLiteral("5"));
    dialog.cmdCancel()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(text.FrameStyle(), FrameLeft);
    EXPECT_EQ(text.FrameLineWidth(), DefaultFrameLineWidth);
    EXPECT_EQ(text.document()->availableUndoSteps(), steps);
}

// The menu item belongs to a document window, so these tests need the whole frame.
class FramesMenu : public EditorFixture {};

TEST_F(FramesMenu, FormatMenuShowsTheDialogOnTheActiveDocument)
{
    showFrame();
    frmMDIChild *w = active();
    TextControl *text = w->TextControl1();
    text->setSelText(QStringLiteral("framed"));
    ui::ScopedScriptedDialogs dialogs;
    // The script is queued before the trigger because the dialog runs modally inside it. The cast
    // to a reference throws if some other dialog opens.
    dialogs.pushModal([&](QDialog &d) {
        auto &dialog = dynamic_cast<frmFramesDlg &>(d);
        for (QCheckBox *box : {dialog.chkLeft(), dialog.chkRight(), dialog.chkTop(), dialog.chkBottom()})
            box->click();
        dialog.cmdOK()->click();
        return dialog.result();
    });
    QAction *item = w->action(QStringLiteral("mnuFormat_Frames"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // The menu command itself points the dialog at the active document; nothing in this test sets
    // the target.
    EXPECT_EQ(DialogTextControl(), text);
    EXPECT_EQ(text->FrameStyle(), FrameLeft | FrameRight | FrameTop | FrameBottom);
    EXPECT_EQ(text->pendingUndoKind(), TextControl::EditFormatting);
}

} // namespace
