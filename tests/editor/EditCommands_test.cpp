// Edit commands on the active document.
#include "EditorFixture.h"

#include "editor/ActiveDocument.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace editor;

// Needs nothing beyond the shared fixture; the name only groups the tests.
class EditCommands : public EditorFixture {};

TEST_F(EditCommands, SelectAllOnAnEmptyDocumentRestoresThePointer)
{
    showFrame();
    TextControl *text = activeTextControl();
    ASSERT_EQ(text, active()->TextControl1());
    // A value set by hand, so the last check can tell a restored pointer from one that was reset
    // to a default.
    text->setMousePointer(3);
    EditSelectAll();
    EXPECT_EQ(text->SelStart(), 0);
    EXPECT_EQ(text->SelLength(), 0);
    EXPECT_EQ(text->MousePointer(), 3);
}

TEST_F(EditCommands, SelectAllThenAFontAppliesToTheWholeDocument)
{
    showFrame();
    TextControl *text = active()->TextControl1();
    // Holds a paragraph break and a form feed, so the selection has to reach across both.
    text->setSelText(QStringLiteral("first paragraph\r\nsecond\fthird page"));
    text->setSelStart(3);
    EditSelectAll();
    EXPECT_EQ(text->SelStart(), 0);
    // Qt counts the final paragraph separator as a character, but it can't be selected, hence one
    // less.
    EXPECT_EQ(text->SelLength(), text->document()->characterCount() - 1);
    text->setFontName(QStringLiteral("Liberation Serif"));
    // Samples the first paragraph, the second one and the text after the form feed.
    for (int pos : {0, 5, 20, 30}) {
        text->setSelStart(pos);
        text->setSelLength(1);
        EXPECT_EQ(text->FontName(), QStringLiteral("Liberation Serif")) << pos;
    }
}

TEST_F(EditCommands, ClipboardCommandsActOnTheActiveWindowOnly)
{
    showFrame();
    frmMDIChild *first = active();
    first->TextControl1()->setSelText(QStringLiteral("kept"));
    NewDocument();
    TextControl *text = active()->TextControl1();
    text->setSelText(QStringLiteral("abc def"));
    text->setSelStart(0);
    // Four characters take in the space, so "def" remains, and pasting at its end gives "defabc ".
    text->setSelLength(4);
    EditCut();
    EXPECT_EQ(text->document()->toPlainText(), QStringLiteral("def"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc "));
    text->setSelStart(3);
    EditPaste();
    EXPECT_EQ(text->document()->toPlainText(), QStringLiteral("defabc "));
    text->setSelStart(0);
    text->setSelLength(3);
    // Copying must leave the selection in place, because the delete that follows acts on it.
    EditCopy();
    EditDelete();
    EXPECT_EQ(text->document()->toPlainText(), QStringLiteral("abc "));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("def"));
    EXPECT_EQ(first->TextControl1()->document()->toPlainText(), QStringLiteral("kept"));
    EXPECT_TRUE(dirty(2));
}

TEST_F(EditCommands, NothingHappensWithoutADocumentWindow)
{
    showFrame();
    active()->close();
    // Lets the closing finish, so that the commands below really meet an editor without a document
    // window.
    flush();
    EditCut();
    EditCopy();
    EditPaste();
    EditDelete();
    EditFindReplace(1);
    EditFindReplace(2);
    EditSelectAll();
    EXPECT_TRUE(dialogs.asked().empty());
}
