// The menus of a document window: the tree, the refresh when a menu opens, the Insert key, the
// right click, the text colour and the bar toggles.
#include "EditorFixture.h"

#include "editor/ActiveDocument.h"
#include "editor/DialogTextControl.h"
#include "editor/ObjectCommands.h"
#include "editor/ViewCommands.h"
#include "editor/frmTableDlg.h"
#include "platform/text/view/ButtonBar.h"
#include "platform/text/view/PageView.h"
#include "platform/text/view/Ruler.h"
#include "platform/text/view/StatusBar.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextTable>

using namespace editor;

namespace {

QMenu *menuOf(frmMDIChild *w, const char *name)
{
    // Looks at each top menu itself and then at everything below it, so nested menus such as
    // mnuView_Zoom are found by name too. An unknown name gives null, which open() reports.
    for (QMenu *m : w->menus()) {
        if (m->objectName() == QLatin1String(name))
            return m;
        if (auto *sub = m->findChild<QMenu *>(QLatin1String(name)))
            return sub;
    }
    return nullptr;
}

// Opens a menu as far as its refresh goes.
void open(QMenu *menu)
{
    // On failure this leaves only the helper, and the calling test runs on.
    ASSERT_NE(menu, nullptr);
    // Sending the signal runs the refresh without popping up the menu, which would need a user to
    // close it.
    emit menu->aboutToShow();
}

// "caption|control|shortcut", "-" for a separator, "caption>" for a submenu.
QStringList itemsOf(QMenu *menu)
{
    // The object name stands for the control name. Shortcuts are written in Qt's portable form, so
    // "Ctrl+N" reads the same on each platform. A submenu shows the name of its menu in place of
    // control and shortcut.
    QStringList items;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            items << QStringLiteral("-");
        else if (a->menu())
            items << a->text() + u'>' + a->menu()->objectName();
        else
            items << a->text() + u'|' + a->objectName() + u'|' + a->shortcut().toString();
    }
    return items;
}

textview::PageView *pageView(TextControl *text) { return text->findChild<textview::PageView *>(); }

void rightClick(TextControl *text)
{
    // The view receives mouse events through its viewport, so they are sent there directly. On the
    // press the right button is part of the held buttons; on the release no button is held any
    // more, as Qt reports it.
    QWidget *viewport = pageView(text)->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &release);
}

void key(TextControl *text, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &chars = {})
{
    // Keys go to the page view itself, not its viewport, and no release follows. The characters
    // are what typing inserts, so a key such as Insert leaves them empty.
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, chars);
    QCoreApplication::sendEvent(pageView(text), &press);
}

QStringList zoomMarks(frmMDIChild *w)
{
    QStringList marked;
    // The zoom items are numbered from 1 to 5. All marked captions are collected, so two marks at
    // once would show up as a failure.
    for (int i = 1; i <= 5; ++i)
        if (w->mnuView_ZoomItem(i)->isChecked())
            marked << w->mnuView_ZoomItem(i)->text();
    return marked;
}

} // namespace

class Menus : public EditorFixture {};

TEST_F(Menus, EveryMenuWithItsCaptionsControlsAndShortcuts)
{
    showFrame();
    frmMDIChild *w = active();
    // These are the captions as built. Opening the Edit menu replaces "&Undo" and "&Redo" with
    // captions for the last step, so no menu is opened before the comparison.
    const struct {
        const char *menu;
        QStringList items;
    } menus[] = {
        {"mnuFile",
         {"&New|mnuFile_New|Ctrl+N", "&Open...|mnuFile_Open|Ctrl+O", "&Save|mnuFileSave|Ctrl+S",
          "Sa&ve As...|mnuFile_SaveAs|", "-", "&Print...|mnuFile_Print|Ctrl+P",
          "P&rint Preview...|mnuFile_PrintPreview|", "-", "E&xit|mnuFile_Exit|"}},
        {"mnuEdit",
         {"&Undo|mnuUndo|", "&Redo|mnuRedo|", "-", "Cu&t|mnuEdit_Cut|", "&Copy|mnuEdit_Copy|",
          "&Paste|mnuEdit_Paste|", "&Delete|mnuEdit_Delete|", "-", "&Search...|mnuEdit_Search|Ctrl+F",
          "&Replace...|mnuEdit_Replace|", "-", "Select &All|mnuEdit_SelectAll|Ctrl+A"}},
        {"mnuView",
         {"&Tool Bar|mnuView_Toolbar|", "&Paragraph Bar|mnuView_ParagraphBar|", "&Ruler|mnuView_Ruler|",
          "&Status Bar|mnuView_StatusBar|", "-", "&Control Characters|mnuView_ControlChars|",
          "&Table Grid Lines|mnuView_TableGridLines|", "-", "&Zoom>mnuView_Zoom"}},
        {"mnuView_Zoom",
         {"&30%|mnuView_ZoomItem(1)|", "&50%|mnuView_ZoomItem(2)|", "&75%|mnuView_ZoomItem(3)|",
          "&100%|mnuView_ZoomItem(4)|", "&200%|mnuView_ZoomItem(5)|"}},
        {"mnuInsert",
         {"&Text...|mnuInsert_Text|", "&Image>mnuInsert_Image", "&Object>mnuInsert_Object",
          "T&able...|mnuInsert_Table|"}},
        {"mnuInsert_Image",
         {"&At caret position...|mnuInsert_ImageAtCaretPosition|",
          "As &fixed object...|mnuInsert_ImageAsFixedObject|"}},
        {"mnuInsert_Object",
         {"&At caret position...|mnuInsert_ObjectAtCaretPosition|",
          "As &fixed object...|mnuInsert_ObjectAsFixedObject|"}},
        {"mnuFormat",
         {"&Character...|mnuFormat_Character|", "&Text Color...|mnuFormat_TColor|",
          "&Background Color...|mnuFormat_BColor|", "-", "&Paragraph...|mnuFormat_Paragraph|",
          "&Paragraph Frames...|mnuFormat_Frames|", "&Table...|mnuFormat_Table|", "&Image...|mnuFormat_Image|",
          "-", "&Document...|mnuFormat_Document|"}},
        {"mnuWindow",
         {"&Cascade|mnuWindow_Cascade|", "Tile &Horizontal|mnuWindow_TileHorizontal|",
          "Tile &Vertical|mnuWindow_TileVertical|", "&Arrange Icons|mnuWindow_ArrangeIcons|"}},
    };
    for (const auto &m : menus)
        EXPECT_EQ(itemsOf(menuOf(w, m.menu)), m.items) << m.menu;

    // The four bars and 100% start marked; the view settings follow the control.
    for (const char *name : {"mnuView_Toolbar", "mnuView_ParagraphBar", "mnuView_Ruler", "mnuView_StatusBar"})
        EXPECT_TRUE(w->action(QLatin1String(name))->isChecked()) << name;
    // A single entry also proves that the other four zoom items are unmarked.
    EXPECT_EQ(zoomMarks(w), QStringList({"&100%"}));
}

TEST_F(Menus, WindowMenuListsTheOpenWindowsWithTheActiveOneMarked)
{
    showFrame();
    // The frame starts with one document; this adds a second, which becomes the active one.
    NewDocument();
    frmMDIChild *w = active();
    QMenu *window = menuOf(w, "mnuWindow");
    open(window);
    QStringList listed;
    // Window entries carry the windowList property, which tells them from the fixed items.
    // Separators are left out, and a star records the mark.
    for (QAction *a : window->actions())
        if (a->property("windowList").toBool() && !a->isSeparator())
            listed << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
    EXPECT_EQ(listed, QStringList({"&1 Untitled", "&2 Untitled:2 *"}));
    // Opening it again lists them once.
    open(window);
    // Four fixed items, one separator and two windows make 7; a refresh that kept the old entries
    // would give more. It also puts the first window at index 5, which is triggered below.
    EXPECT_EQ(window->actions().size(), 4 + 1 + 2);

    // Choosing the first one makes it active.
    window->actions()[5]->trigger();
    EXPECT_EQ(active()->Caption(), QStringLiteral("Untitled"));

    // The command is taken from the window that is no longer active, and it still arranges all
    // windows of the frame.
    w->action(QStringLiteral("mnuWindow_TileVertical"))->trigger();
    const QList<QMdiSubWindow *> shown = Zoder::existing()->mdiArea()->subWindowList();
    ASSERT_EQ(shown.size(), 2);
    // Side by side means equal heights and different left edges.
    EXPECT_EQ(shown[0]->height(), shown[1]->height());
    EXPECT_NE(shown[0]->x(), shown[1]->x());
}

TEST_F(Menus, UndoAndRedoCaptionsFollowTheLastStep)
{
    showFrame();
    frmMDIChild *w = active();
    TextControl *text = w->TextControl1();
    QMenu *edit = menuOf(w, "mnuEdit");
    QAction *undo = w->action(QStringLiteral("mnuUndo"));
    QAction *redo = w->action(QStringLiteral("mnuRedo"));
    // Opens the Edit menu before reading, since captions and enabled states are refreshed only
    // then. A disabled item is marked "(off)".
    auto shown = [&] {
        open(edit);
        return undo->text() + (undo->isEnabled() ? "" : " (off)") + " / " + redo->text()
               + (redo->isEnabled() ? "" : " (off)");
    };
    EXPECT_EQ(shown(), QStringLiteral("Undo (off) / Redo (off)"));

    // Each step starts from what the one before left, so their order matters. Typing "a" and "b"
    // makes one undo step: after the formatting and the deletion are undone, a third undo empties
    // the list. A new edit such as the cut throws away what could still be redone.
    const struct {
        const char *step;
        std::function<void()> act;
        const char *menu;
    } steps[] = {
        {"typing", [&] { key(text, Qt::Key_A, Qt::NoModifier, "a"); key(text, Qt::Key_B, Qt::NoModifier, "b"); },
         "Undo Input / Redo (off)"},
        {"backspace", [&] { key(text, Qt::Key_Backspace); }, "Undo Deletion / Redo (off)"},
        {"bold", [&] { text->setSelStart(0); text->setSelLength(1); text->setFontBold(true); },
         "Undo Formatting / Redo (off)"},
        {"undo bold", [&] { w->action(QStringLiteral("mnuUndo"))->trigger(); }, "Undo Deletion / Redo Formatting"},
        {"undo backspace", [&] { undo->trigger(); }, "Undo Input / Redo Deletion"},
        {"undo typing", [&] { undo->trigger(); }, "Undo (off) / Redo Input"},
        {"redo typing", [&] { redo->trigger(); }, "Undo Input / Redo Deletion"},
        {"cut", [&] { text->setSelStart(0); text->setSelLength(1); EditCut(); }, "Undo Deletion / Redo (off)"},
        {"paste", [&] { EditPaste(); }, "Undo Input / Redo (off)"},
        {"text colour", [&] { text->setSelStart(0); text->setSelLength(1); text->setForeColor(0xff0000); },
         "Undo Formatting / Redo (off)"},
    };
    for (const auto &s : steps) {
        // The paste inserts what the cut just before it put on the clipboard.
        s.act();
        EXPECT_EQ(shown(), QString::fromLatin1(s.menu)) << s.step;
    }
    // The captions change only when the menu opens.
    undo->trigger();
    // The formatting is already undone here, yet the caption still names it because the menu has
    // not been opened again.
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Formatting"));
}

TEST_F(Menus, RightClickZoomsBetweenHundredAndFiftyAndTheMarksFollow)
{
    showFrame();
    frmMDIChild *w = active();
    TextControl *text = w->TextControl1();
    QMenu *view = menuOf(w, "mnuView");
    // 75 is neither of the two values. The first right click goes to 100, and only from there do
    // the clicks alternate with 50.
    text->setZoomFactor(75);
    for (int expected : {100, 50, 100, 50}) {
        rightClick(text);
        EXPECT_EQ(text->ZoomFactor(), expected);
    }
    // The zoom changed without the menu, so the marks are read after a refresh. Four clicks end at
    // 50.
    open(view);
    EXPECT_EQ(zoomMarks(w), QStringList({"&50%"}));

    // A left click zooms nothing; a zoom that is none of the five marks nothing.
    QWidget *viewport = pageView(text)->viewport();
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &left);
    EXPECT_EQ(text->ZoomFactor(), 50);
    // The zoom must match a menu value exactly: 49 does not mark the 50% item, and 120 marks none.
    // After such a value the next one has to set its mark again.
    const struct {
        int zoom;
        QStringList marks;
    } zooms[] = {{30, {"&30%"}}, {120, {}}, {200, {"&200%"}}, {49, {}}, {75, {"&75%"}}};
    for (const auto &z : zooms) {
        text->setZoomFactor(z.zoom);
        open(view);
        EXPECT_EQ(zoomMarks(w), z.marks) << z.zoom;
    }

    // Choosing an item sets the zoom and marks that item alone, before the menu opens again.
    w->mnuView_ZoomItem(5)->trigger();
    // The menu is not opened between these checks, so the command itself has to move the mark and
    // clear the old one.
    EXPECT_EQ(text->ZoomFactor(), 200);
    EXPECT_EQ(zoomMarks(w), QStringList({"&200%"}));
    w->mnuView_ZoomItem(1)->trigger();
    EXPECT_EQ(text->ZoomFactor(), 30);
    EXPECT_EQ(zoomMarks(w), QStringList({"&30%"}));
    // The tool bar's combo does not follow.
    EXPECT_EQ(Zoder::existing()->cboZoom()->currentText(), QStringLiteral("100%"));
}

TEST_F(Menus, InsertAloneTogglesOverwriteTypingWhichReallyOverwrites)
{
    Zoder *frame = showFrame();
    TextControl *text = active()->TextControl1();
    text->setSelText(QStringLiteral("abcd"));
    text->setSelStart(1);
    // True means inserting, false overwriting. The presses below count on starting from inserting.
    ASSERT_TRUE(text->typingMode());
    // Only a press without modifiers toggles. The first three leave inserting on, the plain one
    // turns it off, Shift+Insert leaves it off, and two more plain presses turn it on and off
    // again, so the loop ends in overwriting.
    const struct {
        Qt::KeyboardModifiers modifiers;
        bool insertAfter;
    } presses[] = {
        {Qt::ShiftModifier, true}, {Qt::ControlModifier, true}, {Qt::AltModifier, true},
        {Qt::NoModifier, false},   {Qt::ShiftModifier, false},  {Qt::NoModifier, true},
        {Qt::NoModifier, false},
    };
    for (const auto &p : presses) {
        key(text, Qt::Key_Insert, p.modifiers);
        EXPECT_EQ(text->typingMode(), p.insertAfter) << int(p.modifiers);
    }
    ASSERT_FALSE(text->typingMode());
    // Shift+Insert pasted and Ctrl+Insert copied meanwhile, as they do: start the typing anew.
    text->document()->clear();
    text->setSelText(QStringLiteral("abcd"));
    text->setSelStart(1);
    // Lets pending updates reach the status bar before its panel is read.
    flush();
    EXPECT_EQ(frame->StatusBar1()->panelText(3), QStringLiteral("OVR"));

    key(text, Qt::Key_X, Qt::NoModifier, QStringLiteral("X"));
    key(text, Qt::Key_Y, Qt::NoModifier, QStringLiteral("Y"));
    // With the caret after "a", X takes the place of "b" and Y that of "c".
    EXPECT_EQ(text->document()->toPlainText(), QStringLiteral("aXYd"));
    // At the end of the paragraph overwriting appends.
    key(text, Qt::Key_Z, Qt::NoModifier, QStringLiteral("Z"));
    key(text, Qt::Key_W, Qt::NoModifier, QStringLiteral("W"));
    // Z replaces "d". For W there is no character left to replace, so the text grows to five.
    EXPECT_EQ(text->document()->toPlainText(), QStringLiteral("aXYZW"));

    key(text, Qt::Key_Insert);
    flush();
    // The panel is empty while inserting; only overwriting has a text.
    EXPECT_EQ(frame->StatusBar1()->panelText(3), QString());
    text->setSelStart(0);
    key(text, Qt::Key_Q, Qt::NoModifier, QStringLiteral("Q"));
    // Back in inserting mode, Q pushes the whole text along instead of replacing its first
    // character.
    EXPECT_EQ(text->document()->toPlainText(), QStringLiteral("QaXYZW"));
}

TEST_F(Menus, TextColourFromTheDialogWithItsRules)
{
    showFrame();
    TextControl *text = active()->TextControl1();
    // "red" covers 0 to 3 and "blue" 4 to 8. A selection of all eight characters therefore has
    // mixed colours, while the first three have one.
    text->setSelText(QStringLiteral("red blue"));
    text->setSelStart(0);
    text->setSelLength(3);
    text->setForeColor(0xff0000);
    text->setSelStart(4);
    text->setSelLength(4);
    text->setForeColor(0x0000ff);
    // A choice that changes nothing must not leave an undo step, so the depth tells whether the
    // document was touched.
    auto undoDepth = [&] { return text->document()->availableUndoSteps(); };

    // Later cases build on earlier ones: "same background" works only because the case before it
    // set yellow. For a mixed selection black is offered, and choosing that very black still
    // changes the text, since a mixed selection has no single colour it could equal.
    const struct {
        const char *what;
        int which, from, length;
        std::optional<QColor> answer; // none: cancelled
        QColor offered;
        bool changes;
        int after; // the colour read back afterwards
    } cases[] = {
        {"same colour", 1, 0, 3, QColor(0xff0000), QColor(0xff0000), false, 0xff0000},
        {"cancel", 1, 0, 3, std::nullopt, QColor(0xff0000), false, 0xff0000},
        {"new colour", 1, 0, 3, QColor(0x00ff00), QColor(0xff0000), true, 0x00ff00},
        {"mixed takes black", 1, 0, 8, QColor(Qt::black), QColor(Qt::black), true, 0x000000},
        {"background", 2, 0, 3, QColor(0xffff00), QColor(0xffffff), true, 0xffff00},
        {"same background", 2, 0, 3, QColor(0xffff00), QColor(0xffff00), false, 0xffff00},
        {"mixed background", 3, 0, 8, QColor(0x00ffff), QColor(Qt::black), true, 0x00ffff},
    };
    for (const auto &c : cases) {
        text->setSelStart(c.from);
        text->setSelLength(c.length);
        if (c.answer)
            dialogs.pushColor(*c.answer);
        else
            dialogs.pushCancel();
        // Empties the record of earlier dialogs so that the count below concerns this case. The
        // answer queued just above is kept.
        dialogs.clearAsked();
        const int before = undoDepth();
        ChooseTextColor(c.which);
        ASSERT_EQ(dialogs.asked().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.last().kind, ui::ScriptedDialogs::Kind::Color) << c.what;
        // The script records the offered colour by name in its text, for example "#ff0000" for
        // pure red.
        EXPECT_EQ(dialogs.last().text, c.offered.name()) << c.what;
        EXPECT_EQ(dialogs.last().flags, 5) << c.what;
        EXPECT_EQ(undoDepth() != before, c.changes) << c.what;
        // The read-back follows the case: 1 is checked against the text colour, 2 and 3 against
        // the background.
        EXPECT_EQ(c.which == 1 ? text->ForeColor() : text->TextBkColor(), c.after) << c.what;
    }
}

TEST_F(Menus, BarsBelongToTheFrameTheRulerToItsWindow)
{
    Zoder *frame = showFrame();
    frmMDIChild *first = active();
    NewDocument();
    frmMDIChild *second = active();
    flush();
    const auto toolbarAbove = [&] {
        // A strict comparison, so the two bars may not share even one row of pixels.
        return frame->picToolbar()->geometry().bottom() < frame->ButtonBar1()->geometry().top();
    };

    // Hide the tool bar, then the paragraph bar, then show both again.
    ToggleToolBar(second);
    // The command is given through one window, but the bar belongs to the frame and disappears for
    // both.
    EXPECT_TRUE(frame->picToolbar()->isHidden());
    EXPECT_FALSE(second->action(QStringLiteral("mnuView_Toolbar"))->isChecked());
    ToggleParagraphBar(second);
    EXPECT_TRUE(frame->ButtonBar1()->isHidden());
    ToggleParagraphBar(second);
    ToggleToolBar(second);
    // The layout moves the bars only when its pending events run, so their positions are read
    // after that.
    flush();
    EXPECT_FALSE(frame->picToolbar()->isHidden());
    EXPECT_FALSE(frame->ButtonBar1()->isHidden());
    EXPECT_TRUE(toolbarAbove());

    // The other order ends the same way.
    ToggleParagraphBar(second);
    ToggleToolBar(second);
    ToggleToolBar(second);
    ToggleParagraphBar(second);
    flush();
    EXPECT_TRUE(toolbarAbove());

    // The status bar hides for every window; the other window's marks follow when its menu opens.
    ToggleStatusBar(second);
    EXPECT_TRUE(frame->StatusBar1()->isHidden());
    EXPECT_FALSE(second->action(QStringLiteral("mnuView_StatusBar"))->isChecked());
    // The other window's mark is out of date at this point, as its menu has not been opened since
    // the bar went away.
    EXPECT_TRUE(first->action(QStringLiteral("mnuView_StatusBar"))->isChecked());
    open(menuOf(first, "mnuView"));
    EXPECT_FALSE(first->action(QStringLiteral("mnuView_StatusBar"))->isChecked());
    // Brings the status bar back before the heights of the window are measured.
    ToggleStatusBar(second);

    // The ruler is the window's own: the text control takes its height and gives it back.
    const int height = second->TextControl1()->height();
    const int ruler = second->Ruler1()->height();
    ToggleRuler(second);
    EXPECT_TRUE(second->Ruler1()->isHidden());
    EXPECT_FALSE(first->Ruler1()->isHidden());
    EXPECT_FALSE(second->action(QStringLiteral("mnuView_Ruler"))->isChecked());
    // The control gains exactly the height of the ruler and moves up to the top edge of the
    // window.
    EXPECT_EQ(second->TextControl1()->height(), height + ruler);
    EXPECT_EQ(second->TextControl1()->y(), 0);
    // Not refreshed when the menu opens.
    open(menuOf(second, "mnuView"));
    // Unlike the status bar's mark, this one is set by the toggle itself, so opening the menu
    // leaves it as it was.
    EXPECT_FALSE(second->action(QStringLiteral("mnuView_Ruler"))->isChecked());
    second->action(QStringLiteral("mnuView_Ruler"))->trigger();
    EXPECT_FALSE(second->Ruler1()->isHidden());
    EXPECT_TRUE(second->action(QStringLiteral("mnuView_Ruler"))->isChecked());
    EXPECT_EQ(second->TextControl1()->height(), height);
}

TEST_F(Menus, ItemsEnabledByWhatTheDocumentAndTheInstalledCommandsAllow)
{
    showFrame();
    frmMDIChild *w = active();
    TextControl *text = w->TextControl1();
    auto enabled = [&](const char *name) { return w->action(QLatin1String(name))->isEnabled(); };

    // The frame installs the frames dialog; without it the item is disabled.
    open(menuOf(w, "mnuFormat"));
    EXPECT_TRUE(enabled("mnuFormat_Frames"));
    // The commands are shared by the whole program, so a copy is kept to put back later.
    const ObjectCommands installed = objectCommands();
    // With no commands installed, the items that depend on them go off. Character and Table do not
    // depend on them and stay enabled.
    objectCommands() = ObjectCommands{};
    open(menuOf(w, "mnuFormat"));
    EXPECT_EQ(text->currentObjectId(), 0);
    EXPECT_FALSE(enabled("mnuFormat_Image"));
    EXPECT_FALSE(enabled("mnuFormat_Frames"));
    EXPECT_TRUE(enabled("mnuFormat_Character"));
    EXPECT_TRUE(enabled("mnuFormat_Table"));

    open(menuOf(w, "mnuInsert"));
    EXPECT_TRUE(enabled("mnuInsert_Table"));
    for (const char *name : {"mnuInsert_ImageAtCaretPosition", "mnuInsert_ImageAsFixedObject",
                             "mnuInsert_ObjectAtCaretPosition", "mnuInsert_ObjectAsFixedObject"})
        EXPECT_FALSE(enabled(name)) << name;

    // In a table no table can be inserted.
    ASSERT_TRUE(text->TableInsert(2, 2, -1));
    // Position 1 lies in the first cell of the table, which the next check makes sure of.
    text->setSelStart(1);
    ASSERT_FALSE(text->TableCanInsert());
    open(menuOf(w, "mnuInsert"));
    EXPECT_FALSE(enabled("mnuInsert_Table"));
    // The count includes the closing paragraph mark, so one less is the last caret position, in
    // the paragraph after the table.
    text->setSelStart(text->document()->characterCount() - 1);
    open(menuOf(w, "mnuInsert"));
    // Compared with the control's own answer, so the item has to agree with it whatever that
    // answer is.
    EXPECT_EQ(enabled("mnuInsert_Table"), text->TableCanInsert());

    // Installed commands enable their items and are called with the menu's values.
    std::vector<std::tuple<bool, int, int>> calls;
    objectCommands().insertObject = [&](TextControl &, bool fixed, int x, int y) { calls.emplace_back(fixed, x, y); };
    open(menuOf(w, "mnuInsert"));
    EXPECT_TRUE(enabled("mnuInsert_ObjectAtCaretPosition"));
    EXPECT_TRUE(enabled("mnuInsert_ObjectAsFixedObject"));
    w->action(QStringLiteral("mnuInsert_ObjectAsFixedObject"))->trigger();
    // Put back before the ASSERT below. If that left the test early, the installed command would
    // still refer to the local list of calls.
    objectCommands() = installed;
    ASSERT_EQ(calls.size(), 1u);
    // "As fixed object" passes true and a starting position of 1000 in both directions.
    EXPECT_EQ(calls[0], std::make_tuple(true, 1000, 1000));
}

TEST_F(Menus, ViewSettingsToggleAndTheirMarksFollow)
{
    showFrame();
    frmMDIChild *w = active();
    TextControl *text = w->TextControl1();
    QAction *chars = w->action(QStringLiteral("mnuView_ControlChars"));
    QAction *grid = w->action(QStringLiteral("mnuView_TableGridLines"));
    // The starting value is not assumed; the checks only ask for its opposite.
    const bool gridAtStart = text->tableGridLinesShown();
    EXPECT_FALSE(text->controlCharsShown());
    chars->trigger();
    EXPECT_TRUE(text->controlCharsShown());
    grid->trigger();
    EXPECT_EQ(text->tableGridLinesShown(), !gridAtStart);
    // Changed on the control, not through the menu. The mark has to follow it at the next opening,
    // while the untouched grid lines keep theirs.
    text->setControlCharsShown(false);
    open(menuOf(w, "mnuView"));
    EXPECT_FALSE(chars->isChecked());
    EXPECT_EQ(grid->isChecked(), !gridAtStart);
}

class TableDialog : public EditorFixture {};

TEST_F(TableDialog, OffersTwoByTwoAndInsertsAtTheCaret)
{
    showFrame();
    frmMDIChild *w = active();
    TextControl *text = w->TextControl1();
    text->setSelText(QStringLiteral("before\r\nafter"));
    // Position 6 is the end of "before", so the table has to come between the two words.
    text->setSelStart(6);
    QStringList seen;
    dialogs.pushModal([&](QDialog &d) {
        auto &dialog = dynamic_cast<frmTableDlg &>(d);
        // The values are collected here and compared after the dialog has closed. Entries 99 and
        // 11 are the last of the 100 rows and 12 columns.
        seen << dialog.windowTitle() << dialog.cboRows()->currentText() << dialog.cboColumns()->currentText()
             << QString::number(dialog.cboRows()->count()) << dialog.cboRows()->itemText(99)
             << QString::number(dialog.cboColumns()->count()) << dialog.cboColumns()->itemText(11)
             << dialog.btnOK()->text() << dialog.btnCancel()->text();
        EXPECT_TRUE(dialog.btnOK()->isDefault());
        dialog.btnOK()->click();
        return dialog.result();
    });
    w->action(QStringLiteral("mnuInsert_Table"))->trigger();
    EXPECT_EQ(seen, QStringList({"Table Attributes", "2", "2", "100", "100", "12", "12", "Ok", "Cancel"}));
    EXPECT_EQ(DialogTextControl(), text);
    const QList<QTextFrame *> frames = text->document()->rootFrame()->childFrames();
    ASSERT_EQ(frames.size(), 1);
    auto *table = qobject_cast<QTextTable *>(frames[0]);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_TRUE(text->document()->toPlainText().startsWith(QStringLiteral("before")));
    EXPECT_TRUE(text->document()->toPlainText().endsWith(QStringLiteral("after")));
    // The first cell begins after the six characters of "before", so that word stays outside the
    // table.
    EXPECT_GT(table->firstPosition(), 6);
}

TEST_F(TableDialog, TypedSizesAndTheSizesTheControlRefuses)
{
    showFrame();
    frmMDIChild *w = active();
    TextControl *text = w->TextControl1();
    // Typed sizes are read like the frame widths: "2.5" gives 2 and "3.5" gives 4, both rounded to
    // the even neighbour, and " 1 2" reads as 12. Sizes out of range are refused, not limited: 0
    // rows give no table instead of one row. 5000 by 30 would be 150000 cells, and 1e12 does not
    // even fit a 32-bit integer.
    const struct {
        const char *rows, *columns;
        int tableRows, tableColumns; // 0: no table, the document unchanged
    } cases[] = {
        {"2", "2", 2, 2},
        {"3 rows", "4", 3, 4},
        {" 1 2", "3", 12, 3},       // blanks are ignored
        {"2.5", "3.5", 2, 4},       // halves to even
        {"3,7", "2", 3, 2},         // a comma ends the number
        {"0", "2", 0, 0},
        {"2", "0", 0, 0},
        {"-1", "2", 0, 0},
        {"abc", "2", 0, 0},
        {"2", "65", 0, 0},          // more columns than a table can have
        {"100000", "2", 0, 0},      // more rows than a table can have
        {"5000", "30", 0, 0},       // more cells than a document can store
        {"1e12", "1e12", 0, 0},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty document, so a table left by the one before cannot be
        // counted. The undo steps are read only after clearing, as clear() also empties the undo
        // history.
        text->document()->clear();
        text->setSelStart(0);
        const int steps = text->document()->availableUndoSteps();
        dialogs.pushModal([&](QDialog &d) {
            auto &dialog = dynamic_cast<frmTableDlg &>(d);
            dialog.cboRows()->setEditText(QString::fromLatin1(c.rows));
            dialog.cboColumns()->setEditText(QString::fromLatin1(c.columns));
            dialog.btnOK()->click();
            // OK closes the dialog for refused sizes too; no question or second try follows.
            EXPECT_FALSE(dialog.isVisible());
            return dialog.result();
        });
        w->action(QStringLiteral("mnuInsert_Table"))->trigger();
        const QList<QTextFrame *> frames = text->document()->rootFrame()->childFrames();
        if (c.tableRows == 0) {
            EXPECT_TRUE(frames.isEmpty()) << c.rows << " x " << c.columns;
            // A refused size must not leave even an empty undo step behind.
            EXPECT_EQ(text->document()->availableUndoSteps(), steps) << c.rows << " x " << c.columns;
            continue;
        }
        ASSERT_EQ(frames.size(), 1) << c.rows << " x " << c.columns;
        auto *table = qobject_cast<QTextTable *>(frames[0]);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rows(), c.tableRows) << c.rows;
        EXPECT_EQ(table->columns(), c.tableColumns) << c.columns;
    }

    // Cancel changes nothing.
    text->document()->clear();
    // The boxes still offer two by two, so a table here could come only from Cancel being treated
    // like OK.
    dialogs.pushModal([](QDialog &d) {
        dynamic_cast<frmTableDlg &>(d).btnCancel()->click();
        return d.result();
    });
    w->action(QStringLiteral("mnuInsert_Table"))->trigger();
    EXPECT_TRUE(text->document()->rootFrame()->childFrames().isEmpty());
}
