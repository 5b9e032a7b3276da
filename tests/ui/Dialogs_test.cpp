/*
 * Checks the dialog service without opening a real window. The pure helpers that split a message
 * box style and convert file filters are called directly. The rest goes through dialogs(), which a
 * ScopedScriptedDialogs replaces with itself for as long as it lives: a test first queues answers,
 * then asks the questions, then looks at what was recorded. The answers are used in the order they
 * were pushed, so the pushes must match the order of the calls.
 */
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace ui;

TEST(Dialogs, ButtonsAndDefaultsOfEachStyle)
{
    // A style combines a button set, an icon and a default button in one number. For vbYesNo |
    // vbDefaultButton2 the buttons are Yes and No and the default is the second, vbNo; an icon
    // such as vbQuestion must not change either result.
    struct Case {
        int style;
        std::vector<int> buttons;
        int enter;
    } cases[] = {
        {vbOKOnly, {vbOK}, vbOK},
        {vbOKCancel, {vbOK, vbCancel}, vbOK},
        {vbYesNo, {vbYes, vbNo}, vbYes},
        {vbYesNo | vbDefaultButton2, {vbYes, vbNo}, vbNo},
        {vbYesNoCancel | vbQuestion | vbDefaultButton3, {vbYes, vbNo, vbCancel}, vbCancel},
        {vbRetryCancel | vbExclamation, {vbRetry, vbCancel}, vbRetry},
        {vbAbortRetryIgnore | vbDefaultButton3, {vbAbort, vbRetry, vbIgnore}, vbIgnore},
        // A default button beyond the style's buttons falls back to the first.
        {vbOKOnly | vbDefaultButton3, {vbOK}, vbOK},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(buttonsOf(c.style), c.buttons) << c.style;
        EXPECT_EQ(defaultButtonOf(c.style), c.enter) << c.style;
    }
}

TEST(Dialogs, FilterTextBecomesQtNameFilters)
{
    // A description that shows its patterns already keeps them once.
    EXPECT_EQ(qtNameFilters("Business plan (*.pag)|*.pag|"), QStringList{"Business plan (*.pag)"});
    // Descriptions and patterns alternate, separated by bars. A closing bar, as in the check
    // above, adds no empty filter.
    EXPECT_EQ(qtNameFilters("Text (*.txt)|*.txt|RTF Format (*.rtf)|*.rtf"),
              (QStringList{"Text (*.txt)", "RTF Format (*.rtf)"}));
    // Qt separates patterns with spaces, so the semicolons are replaced even inside a description
    // that already shows its patterns.
    EXPECT_EQ(qtNameFilters("HTML (*.htm;*.html)|*.htm;*.html"), QStringList{"HTML (*.htm *.html)"});
    // Other parentheses, or patterns that differ, still get the patterns added.
    EXPECT_EQ(qtNameFilters("Plans (old)|*.pag"), QStringList{"Plans (old) (*.pag)"});
    EXPECT_EQ(qtNameFilters("Text (*.txt)|*.txt;*.asc"), QStringList{"Text (*.txt) (*.txt *.asc)"});
    EXPECT_EQ(qtNameFilters("Pictures|*.png;*.jpg"), QStringList{"Pictures (*.png *.jpg)"});
    EXPECT_TRUE(qtNameFilters("").isEmpty());
    // A description without a pattern is half a pair and is dropped.
    EXPECT_TRUE(qtNameFilters("Lonely description").isEmpty());
}

TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryQuestion)
{
    ScopedScriptedDialogs d;
    d.pushButton(vbNo);
    d.pushText("abc");
    d.pushFile("/p/x.pag", 2);
    // A cancel fits any kind of question. Here it meets showSave, which then returns an empty
    // optional, and it still counts as an answer: unanswered() stays 0.
    d.pushCancel();

    EXPECT_EQ(dialogs().msgBox("Sure?", vbYesNo | vbQuestion, "T"), vbNo);
    EXPECT_EQ(dialogs().inputBox("Name?", "T2", "def"), "abc");
    FileRequest open;
    open.title = "Open";
    open.initDir = "/p";
    open.filter = "Plans|*.pag";
    open.flags = 6148;
    auto chosen = dialogs().showOpen(open);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fileName, "/p/x.pag");
    EXPECT_EQ(chosen->filterIndex, 2);
    EXPECT_FALSE(dialogs().showSave(open));

    ASSERT_EQ(d.asked().size(), 4u);
    EXPECT_EQ(d.asked()[0].kind, ScriptedDialogs::Kind::MsgBox);
    EXPECT_EQ(d.asked()[0].text, "Sure?");
    EXPECT_EQ(d.asked()[0].title, "T");
    EXPECT_EQ(d.asked()[0].buttons(), vbYesNo);
    EXPECT_EQ(d.asked()[0].icon(), vbQuestion);
    EXPECT_EQ(d.asked()[1].defaultText, "def");
    EXPECT_EQ(d.asked()[2].kind, ScriptedDialogs::Kind::Open);
    EXPECT_EQ(d.asked()[2].initDir, "/p");
    EXPECT_EQ(d.asked()[2].flags, 6148);
    EXPECT_EQ(d.asked()[2].filter, "Plans|*.pag");
    EXPECT_EQ(d.asked()[3].kind, ScriptedDialogs::Kind::Save);
    EXPECT_EQ(d.unanswered(), 0);
}

TEST(ScriptedDialogs, UnansweredQuestionsGetTheCancelAnswerAndAreCounted)
{
    ScopedScriptedDialogs d;
    // With nothing queued a message box returns its default button, here the second one, and not a
    // fixed value.
    EXPECT_EQ(dialogs().msgBox("x", vbYesNo | vbDefaultButton2), vbNo);
    EXPECT_EQ(dialogs().inputBox("x"), "");
    EXPECT_FALSE(dialogs().showOpen({}));
    EXPECT_FALSE(dialogs().showColor({}));
    EXPECT_FALSE(dialogs().showPrinter({}));
    d.pushText("wrong kind");
    // A queued text cannot answer a message box, so the default vbOK comes back and the miss is
    // counted: five questions before this one make six. The text must not block the cancel that is
    // pushed next.
    EXPECT_EQ(dialogs().msgBox("y", vbOKCancel), vbOK);
    EXPECT_EQ(d.unanswered(), 6);
    // Cancel on a message box presses its Cancel button.
    d.pushCancel();
    EXPECT_EQ(dialogs().msgBox("z", vbYesNoCancel), vbCancel);
}

TEST(ScriptedDialogs, ModalWindowsRunThroughTheHandler)
{
    ScopedScriptedDialogs d;
    QDialog window;
    window.setWindowTitle("Profile");
    d.pushModal([](QDialog &w) {
        EXPECT_EQ(w.windowTitle(), "Profile");
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(dialogs().runModal(window), QDialog::Accepted);
    EXPECT_EQ(dialogs().runModal(window), QDialog::Rejected); // nothing queued
    // The second call had no handler, yet it was recorded too.
    EXPECT_EQ(d.asked().back().windowTitle, "Profile");
}

TEST(ScriptedDialogs, InstallsAndRestoresTheService)
{
    Dialogs *before = &dialogs();
    {
        ScopedScriptedDialogs d;
        EXPECT_EQ(&dialogs(), &d);
        {
            ScopedScriptedDialogs inner;
            EXPECT_EQ(&dialogs(), &inner);
        }
        // The inner object must put back the one it replaced, not the original service, so nested
        // objects have to end in reverse order.
        EXPECT_EQ(&dialogs(), &d);
    }
    EXPECT_EQ(&dialogs(), before);
}

TEST(BusyPointer, NestsAndRestores)
{
    ScopedScriptedDialogs d;
    {
        BusyPointer outer;
        {
            BusyPointer inner;
            EXPECT_EQ(d.busyDepth(), 2);
        }
        EXPECT_EQ(d.busyDepth(), 1);
    }
    EXPECT_EQ(d.busyDepth(), 0);
    // busyDepth falls back as the objects end, while busyCount keeps the total that were started.
    EXPECT_EQ(d.busyCount(), 2);
}

TEST(CommonDialog, ReadsBackTheChoiceAndKeepsItsPropertiesOnCancel)
{
    ScopedScriptedDialogs d;
    CommonDialog cd;
    cd.DialogTitle = "Save as";
    cd.Filter = "A|*.a|B|*.b";
    cd.FilterIndex = 1;
    cd.DefaultExt = "a";
    cd.Flags = 2054;
    d.pushFile("/tmp/f.b", 2);
    ASSERT_TRUE(cd.ShowSave());
    EXPECT_EQ(cd.Filename, "/tmp/f.b");
    EXPECT_EQ(cd.FilterIndex, 2);
    EXPECT_EQ(d.last().defaultExt, "a");
    EXPECT_EQ(d.last().flags, 2054);

    d.pushCancel();
    EXPECT_FALSE(cd.ShowOpen());
    // A cancelled dialog must leave the earlier choice in place, so the file name and filter index
    // from ShowSave are still there.
    EXPECT_EQ(cd.Filename, "/tmp/f.b");
    EXPECT_EQ(cd.FilterIndex, 2);

    cd.Flags = 0x100004;
    cd.Min = 1;
    cd.Max = 3;
    cd.FromPage = 1;
    cd.ToPage = 3;
    d.pushPrinter(PrinterAnswer{2, 2, 3, cdlPDPageNums});
    ASSERT_TRUE(cd.ShowPrinter());
    EXPECT_EQ(cd.Copies, 2);
    EXPECT_EQ(cd.FromPage, 2);
    EXPECT_TRUE(cd.Flags & cdlPDPageNums);
    // The answer carries just cdlPDPageNums. Finding this flag as well shows that the answer's
    // flags do not simply overwrite the property.
    EXPECT_TRUE(cd.Flags & cdlPDHidePrintToFile);

    d.pushColor(QColor(10, 20, 30));
    ASSERT_TRUE(cd.ShowColor());
    EXPECT_EQ(cd.Color, QColor(10, 20, 30));
}
