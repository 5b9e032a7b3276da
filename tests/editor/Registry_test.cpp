// Document windows and the window registry: slots, flags, the close question, closing the frame.
#include "EditorFixture.h"

#include "editor/DocumentCommands.h"
#include "editor/DocumentFiles.h"
#include "editor/PageSetup.h"
#include "platform/text/view/Ruler.h"

#include <QCoreApplication>
#include <QMdiArea>

using namespace editor;

namespace {

// Builds the expected close question around a caption. The break is a line feed followed by a
// carriage return, in that order, and the tests compare the whole string, so swapping the two
// characters would fail each test that checks the question's text.
QString question(const QString &caption)
{
    return QStringLiteral("The text in [") + caption + QStringLiteral("] has changed.") + QChar(10)
           + QChar(13) + QStringLiteral("Do you want to save the changes?");
}

} // namespace

// Adds nothing to the fixture; the separate class gives these tests their own suite name, and
// googletest builds a new fixture object for each test.
class Registry : public EditorFixture {};

TEST_F(Registry, NewTwiceThenCloseTheSecondAndNewTakesItsSlot)
{
    showFrame();
    EXPECT_EQ(captions(), QStringList({"Untitled"}));
    // One open window gives a size of 2 because numbering starts at 1: window one sits at index 1
    // and index 0 is no document. The number in Tag is therefore also the index into
    // DocumentWindows and DocumentStates.
    EXPECT_EQ(DocumentWindows().size(), 2u);
    NewDocument();
    NewDocument();
    EXPECT_EQ(captions(), QStringList({"Untitled", "Untitled:2", "Untitled:3"}));
    EXPECT_EQ(active()->Tag(), QStringLiteral("3"));

    // Closes the middle window, so a hole is left between slots 1 and 3. Closing the last one
    // would not tell reuse of a free slot apart from plain counting.
    DocumentWindows()[2]->close();
    flush();
    // A closed window's slot is marked Deleted rather than taken out of the list, so window three
    // keeps its number and caption.
    EXPECT_TRUE(DocumentStates()[2].Deleted);
    EXPECT_EQ(captions(), QStringList({"Untitled", "Untitled:3"}));

    NewDocument();
    frmMDIChild *again = active();
    EXPECT_EQ(again->Tag(), QStringLiteral("2"));
    EXPECT_EQ(again->Caption(), QStringLiteral("Untitled:2"));
    // Indexes 0 to 3: the new window went into slot 2, and the list did not grow to 5.
    EXPECT_EQ(DocumentWindows().size(), 4u);
    EXPECT_TRUE(again->close()); // unchanged: nothing asked
    flush();
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(Registry, AChangedWindowClosedWithNoLeavesACleanSlot)
{
    showFrame();
    NewDocument();
    frmMDIChild *w = active();
    type(w, QStringLiteral("draft"));
    EXPECT_TRUE(dirty(2));
    // The answer has to be queued before close(), because the question is put while close() is
    // still running.
    dialogs.pushButton(ui::vbNo);
    EXPECT_TRUE(w->close());
    flush();
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().text, question(QStringLiteral("Untitled:2")));

    NewDocument();
    EXPECT_EQ(active()->Tag(), QStringLiteral("2"));
    // The slot was dirty when its window was discarded with No. If that flag survived, the new
    // empty document would count as changed and ask on closing.
    EXPECT_FALSE(dirty(2));
    // A leftover skip flag would swallow the first change notice of the new document, and that
    // edit would pass as no change.
    EXPECT_FALSE(DocumentStates()[2].SkipNextChange);
    EXPECT_TRUE(active()->TextControl1()->document()->toPlainText().isEmpty());
    EXPECT_TRUE(active()->close());
    // Still the one question from before, so closing the reused window asked nothing.
    EXPECT_EQ(dialogs.asked().size(), 1u);
}

TEST_F(Registry, ALoadIsCleanTheFirstEditMarksItAndTheQuestionNamesThePath)
{
    // Writes a real file through a control that belongs to no window, so the load below starts
    // without any registry state of its own.
    TextControl source;
    source.setSelText(QStringLiteral("saved text"));
    const QString file = path(QStringLiteral("Plan.txm"));
    ASSERT_TRUE(writeDocumentFile(source, file).ok);

    showFrame();
    OpenDocument(file);
    frmMDIChild *w = active();
    ASSERT_EQ(w->Tag(), QStringLiteral("2"));
    // The caption is the path in upper case, and the question further down quotes that same form.
    EXPECT_EQ(w->Caption(), file.toUpper());
    EXPECT_FALSE(dirty(2));
    // the control's notice of the load is still to come, on the event loop, and is skipped
    EXPECT_TRUE(DocumentStates()[2].SkipNextChange);
    // Delivers the pending notice. It uses up the skip flag and leaves the document clean, so the
    // next change is the first one that counts.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dirty(2));
    EXPECT_FALSE(DocumentStates()[2].SkipNextChange);

    type(w, QStringLiteral("x"));
    EXPECT_TRUE(dirty(2));

    dialogs.pushCancel();
    // Cancel makes close() return false, and both windows stay open.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto &asked = dialogs.last();
    EXPECT_EQ(asked.text, question(file.toUpper()));
    EXPECT_EQ(asked.buttons(), ui::vbYesNoCancel);
    EXPECT_EQ(asked.icon(), ui::vbExclamation);
    EXPECT_EQ(asked.title, QStringLiteral("Your Tessaro"));
    EXPECT_EQ(captions().size(), 2);
}

TEST_F(Registry, YesForAWindowThatIsNotActiveWritesThatWindowsText)
{
    showFrame();
    type(active(), QStringLiteral("first window"));
    frmMDIChild *first = active();
    NewDocument();
    type(active(), QStringLiteral("second window"));
    // The test depends on this: with the first window active, writing the active window's text by
    // mistake would give the same file.
    ASSERT_NE(active(), first);

    const QString file = path(QStringLiteral("first.txt"));
    // Answers are taken in the order they are queued: Yes goes to the close question, then the
    // file name to the save dialog that follows it.
    dialogs.pushButton(ui::vbYes);
    dialogs.pushFile(file);
    EXPECT_TRUE(first->close());
    flush();
    // Entry 0 is the close question, entry 1 the save dialog that Yes led to.
    EXPECT_EQ(dialogs.asked()[1].kind, ui::ScriptedDialogs::Kind::Save);
    EXPECT_EQ(dialogs.asked()[1].title, QStringLiteral("Save as"));
    const QString written = QString::fromUtf8(readBytes(file));
    EXPECT_TRUE(written.contains(QStringLiteral("first window")));
    EXPECT_FALSE(written.contains(QStringLiteral("second window")));
    EXPECT_EQ(captions(), QStringList({"Untitled:2"}));
}

TEST_F(Registry, YesThenCancelOrAFailedWriteKeepsTheWindowAndItsText)
{
    showFrame();
    frmMDIChild *w = active();
    type(w, QStringLiteral("keep me"));

    dialogs.pushButton(ui::vbYes);
    dialogs.pushCancel(); // the save dialog
    EXPECT_FALSE(w->close());

    // The parent folder is missing, so the write itself fails after a file name was chosen, a
    // different way out from the cancelled dialog above.
    const QString bad = path(QStringLiteral("no such folder/plan.rtf"));
    dialogs.pushButton(ui::vbYes);
    dialogs.pushFile(bad);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Can't save file: ") + bad + QStringLiteral("\nthe folder ")
                                       + path(QStringLiteral("no such folder")) + QStringLiteral(" does not exist"));
    // After both failed attempts the document is still changed, untitled and open, so nothing
    // typed is lost and a later close will ask again.
    EXPECT_TRUE(dirty(1));
    EXPECT_EQ(w->Caption(), QStringLiteral("Untitled"));
    EXPECT_TRUE(w->TextControl1()->document()->toPlainText().contains(QStringLiteral("keep me")));
    EXPECT_EQ(captions(), QStringList({"Untitled"}));
}

TEST_F(Registry, ClosingTheFrameAsksEveryChangedWindowAndCancelKeepsAll)
{
    Zoder *frame = showFrame();
    type(active(), QStringLiteral("one"));
    NewDocument();
    NewDocument(); // unchanged: never asked
    type(active(), QStringLiteral("three"));

    // No for window one, Cancel for window three. Window two is unchanged and takes no answer from
    // the queue.
    dialogs.pushButton(ui::vbNo);
    dialogs.pushCancel();
    EXPECT_FALSE(frame->close());
    flush();
    ASSERT_EQ(dialogs.asked().size(), 2u);
    EXPECT_EQ(dialogs.asked()[0].text, question(QStringLiteral("Untitled")));
    EXPECT_EQ(dialogs.asked()[1].text, question(QStringLiteral("Untitled:3")));
    EXPECT_EQ(Zoder::existing(), frame);
    EXPECT_EQ(captions().size(), 3);
    // Window one was answered with No, yet it stays open and dirty: a later Cancel calls off the
    // whole close, including the discards already agreed to.
    EXPECT_TRUE(dirty(1));
    EXPECT_TRUE(dirty(3));

    // Yes for the first, then Cancel: the first is written and stays open, clean.
    const QString file = path(QStringLiteral("one.txm"));
    // Empties the record of earlier questions, so that the counts and indexes that follow start
    // from zero again.
    dialogs.clearAsked();
    dialogs.pushButton(ui::vbYes);
    dialogs.pushFile(file);
    dialogs.pushCancel();
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(dirty(1));
    EXPECT_EQ(captions().size(), 3);

    dialogs.clearAsked();
    // One answer is enough now: window one became clean when it was written, which leaves only
    // window three to ask about.
    dialogs.pushButton(ui::vbNo);
    EXPECT_TRUE(frame->close());
    flush();
    EXPECT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(Zoder::existing(), nullptr);
    EXPECT_EQ(ActiveForm(), nullptr);
}

TEST_F(Registry, EveryFrameLoadStartsAnew)
{
    showFrame();
    NewDocument();
    NewDocument();
    closeFrame();
    ASSERT_EQ(Zoder::existing(), nullptr);
    showFrame();
    EXPECT_EQ(captions(), QStringList({"Untitled"}));
    // Three windows had brought the list to 4 entries; after the reload it is back to 2, with
    // index 0 unused and window one at index 1.
    EXPECT_EQ(DocumentWindows().size(), 2u);
    EXPECT_FALSE(dirty(1));
    NewDocument();
    // Numbering restarts too: the next window is 2, not 4.
    EXPECT_EQ(active()->Caption(), QStringLiteral("Untitled:2"));
}

TEST_F(Registry, AWindowLoadSetsTheUnitAndDefaultPageFromTheLocale)
{
    showFrame();
    TextControl *text = active()->TextControl1();
    // The expected values follow the locale the control reports, so the test holds on machines of
    // either kind: code 49 gives unit 2 and a page of 11906 by 16837, any other code gives unit 1
    // and 12240 by 15840.
    const bool metric = text->localeCode() == 49;
    EXPECT_EQ(MeasureUnit, metric ? 2 : 1);
    EXPECT_EQ(text->PageWidth(), metric ? 11906 : 12240);
    EXPECT_EQ(text->PageHeight(), metric ? 16837 : 15840);
    // The ruler belongs to the document window itself, while the button bar and the status bar are
    // the frame's and are shared by its document windows.
    EXPECT_EQ(text->linkedRulerWindow(), active()->Ruler1());
    EXPECT_EQ(text->linkedButtonBarWindow(), Zoder::existing()->ButtonBar1());
    EXPECT_EQ(text->linkedStatusBarWindow(), Zoder::existing()->StatusBar1());
    EXPECT_TRUE(text->startupSettingA());
    EXPECT_EQ(text->startupSettingB(), 3);
    EXPECT_EQ(text->startupSettingC(), 1);
}

TEST_F(Registry, SizingGivesTheTextControlTheRoomBelowTheRuler)
{
    showFrame();
    NewDocument();
    frmMDIChild *w = active();
    // Leaves the maximised state first, so that the resize applies to the window's normal size.
    w->showNormal();
    w->resize(500, 400);
    SizeDocumentWindow(w);
    const int inner = w->content()->height();
    const int ruler = w->Ruler1()->height();
    EXPECT_EQ(w->TextControl1()->height(), inner - ruler);

    // A hidden ruler takes no room: the control gets the full inner height, though the ruler still
    // has a height of its own.
    w->Ruler1()->hide();
    SizeDocumentWindow(w);
    EXPECT_EQ(w->TextControl1()->height(), inner);
    w->Ruler1()->show();

    const int before = w->TextControl1()->height();
    // Sizing a minimised window must leave the control as it was; the height measured just before
    // is the reference.
    w->showMinimized();
    SizeDocumentWindow(w);
    EXPECT_EQ(w->TextControl1()->height(), before);
}
