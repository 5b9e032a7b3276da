// The frame: its load, the command-line document, the tool bar and the zoom combo.
#include "EditorFixture.h"

#include "editor/DocumentFiles.h"
#include "editor/PictureButton.h"
#include "editor/ToolbarArt.h"

#include <QComboBox>
#include <QMdiArea>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QSet>
#include <QTemporaryFile>

using namespace editor;

// Adds nothing to the fixture; it names the suite for the tests that need a frame. The two plain
// TEST cases in this file call free functions and go without it.
class Frame : public EditorFixture {};

TEST(CommandLine, ArgumentsJoinedQuotesRemovedRelativeFromTheStartFolder)
{
    EXPECT_EQ(commandLineText({}), QString());
    // Arguments are joined with one space, so a path the shell split at a space becomes whole
    // again even without quotes.
    EXPECT_EQ(commandLineText({"my", "plan.txm"}), QStringLiteral("my plan.txm"));
    const QString start = QStringLiteral("/home/user/start");
    // Each row pairs a raw command line with the expected path. A quote at the start is removed,
    // and one at the end goes only together with it, so /a/b.txm" keeps its quote. What is left is
    // taken from the start folder unless it is absolute or empty: ""x"" loses one pair, becomes
    // "x", and ends as /home/user/start/"x".
    const struct {
        const char *text;
        const char *path;
    } cases[] = {
        {"", ""},
        {"\"/a/b c.txm\"", "/a/b c.txm"},
        {"/a/b.txm", "/a/b.txm"},
        {"\"/a/b.txm", "/a/b.txm"}, // a quote at the start only goes too
        {"\"b.txm", "/home/user/start/b.txm"},
        {"/a/b.txm\"", "/a/b.txm\""},
        {"b.txm", "/home/user/start/b.txm"},
        {"\"sub/b.rtf\"", "/home/user/start/sub/b.rtf"},
        {"\"\"", ""},
        {"\"", ""},
        {"\"\"x\"\"", "/home/user/start/\"x\""}, // one pair removed, no more
    };
    for (const auto &c : cases)
        EXPECT_EQ(commandLineDocument(QString::fromUtf8(c.text), start), QString::fromUtf8(c.path)) << c.text;
}

TEST_F(Frame, LoadPlacesTheFrameAndShowsWindowOneAndTheBars)
{
    Zoder *frame = showFrame();
    // A maximised document window adds its name to the frame's caption, as frames do.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Your Tessaro - [Untitled]"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    EXPECT_EQ(frame->width(), screen.width());
    // The cast drops the fraction: a screen 768 high gives 652.8, so the frame is 652 high.
    EXPECT_EQ(frame->height(), int(screen.height() * 0.85));
    EXPECT_TRUE(frame->picToolbar()->isVisible());
    EXPECT_EQ(frame->cboZoom()->currentText(), QStringLiteral("100%"));
    EXPECT_EQ(captions(), QStringList({"Untitled"}));
    // The canonical path is compared because the system reports the current folder with symbolic
    // links resolved, and a temporary folder may be reached through one.
    EXPECT_EQ(QDir::currentPath(), QDir(folder->path()).canonicalPath());

    // The active window's menus replace the frame's own File menu.
    QStringList bar;
    for (QAction *a : frame->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, QStringList({"&File", "&Edit", "&View", "&Insert", "F&ormat", "&Window"}));
    QStringList file;
    // Flattens each entry to text, bar and shortcut, with "-" for a separator. An entry without a
    // shortcut ends in the bar, as in "E&xit|", so a shortcut added by accident shows up as well.
    for (QAction *a : active()->menus().first()->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->shortcut().toString());
    EXPECT_EQ(file, QStringList({"&New|Ctrl+N", "&Open...|Ctrl+O", "&Save|Ctrl+S", "Sa&ve As...|", "-",
                                 "&Print...|Ctrl+P", "P&rint Preview...|", "-", "E&xit|"}));
    ASSERT_NE(active()->mnuFile_Print(), nullptr);
    EXPECT_EQ(active()->mnuFile_Print()->text(), QStringLiteral("&Print..."));

    // With the last document gone, its menus leave the bar, the frame's own short File menu
    // returns, and the title loses the bracketed name.
    active()->close();
    flush();
    bar.clear();
    for (QAction *a : frame->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, QStringList({"&File"}));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Your Tessaro"));
    QStringList own;
    for (QAction *a : frame->menuBar()->actions().first()->menu()->actions())
        own << a->text();
    EXPECT_EQ(own, QStringList({"&New", "&Open..."}));
}

TEST_F(Frame, AQuotedCommandLinePathOpensBesideWindowOne)
{
    TextControl source;
    source.setSelText(QStringLiteral("from the command line"));
    const QString file = path(QStringLiteral("My Plan.rtf"));
    ASSERT_TRUE(writeDocumentFile(source, file).ok);
    // Splits the quoted path at its first space, as a shell that passes quotes through would: one
    // argument ends in My, the next is Plan.rtf with the closing quote. The load must join them
    // and strip the pair. This has to come before showFrame(), since the frame's load reads the
    // arguments.
    setArguments({u'"' + file.section(u' ', 0, 0), file.section(u' ', 1) + u'"'});
    showFrame();
    EXPECT_EQ(captions(), QStringList({"Untitled", file.toUpper()}));
    EXPECT_EQ(active()->Caption(), file.toUpper());
    // The path keeps its own case; only the caption is put in upper case.
    EXPECT_EQ(active()->documentPath(), file);
    EXPECT_TRUE(active()->TextControl1()->document()->toPlainText().contains(QStringLiteral("from the command line")));
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(Frame, ARelativeCommandLinePathIsTakenFromTheStartFolder)
{
    // The file is made in the start folder under a generated name, and QTemporaryFile deletes it
    // when the object goes out of scope at the end of the test.
    QTemporaryFile file(QDir(startupFolder()).filePath(QStringLiteral("XXXXXX.txt")));
    ASSERT_TRUE(file.open());
    file.write("relative");
    // Closing writes out the buffered text before the frame reads the file; the file itself stays
    // on disk until the object is destroyed.
    file.close();
    // Passes the bare name without a folder, so the document is found only if the name is resolved
    // against the start folder.
    setArguments({QFileInfo(file.fileName()).fileName()});
    showFrame();
    ASSERT_EQ(captions().size(), 2);
    EXPECT_EQ(active()->documentPath(), QDir(startupFolder()).filePath(QFileInfo(file.fileName()).fileName()));
    EXPECT_EQ(active()->TextControl1()->document()->toPlainText(), QStringLiteral("relative"));
}

TEST_F(Frame, ACommandLineDocumentThatCannotBeReadLeavesWindowOne)
{
    const QString missing = path(QStringLiteral("missing.rtf"));
    // Has an opening quote and no closing one; the message below shows the path without it.
    setArguments({u'"' + missing});
    showFrame();
    EXPECT_EQ(captions(), QStringList({"Untitled"}));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Can't load file: ") + missing);
    // Slot 2 was taken for the document before the read failed, and was then given back, so it is
    // marked free and window one is the only caption.
    EXPECT_TRUE(DocumentStates()[2].Deleted);
}

TEST(ToolbarArt, SixteenDistinctPicturesInTheSixteenColours)
{
    const QSet<QRgb> palette{0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                             0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // Holds the raw bytes of each picture. The images have one size, so two equal pictures give
    // equal bytes and collapse into a single entry.
    QSet<QByteArray> seen;
    for (int kind = 0; kind < 8; ++kind) {
        for (bool pressed : {false, true}) {
            const QImage image = toolButtonPicture(ToolPicture(kind), pressed).toImage();
            ASSERT_EQ(image.size(), QSize(24, 22));
            // Checks each pixel with the alpha byte masked off, because the palette lists plain
            // colour values.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_TRUE(palette.contains(image.pixel(x, y) & 0xFFFFFF)) << kind << " " << x << "," << y;
            seen.insert(QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
    }
    // Eight kinds in two states make sixteen; a smaller count means that two pictures are
    // identical.
    EXPECT_EQ(seen.size(), 16);
}

namespace {

// Compares pixels, not a state flag. It can tell the two looks apart because the pressed and
// released pictures differ, which the art test above proves.
bool showsDown(const PictureButton &b) { return b.picture().toImage() == b.downPicture().toImage(); }
bool showsUp(const PictureButton &b) { return b.picture().toImage() == b.upPicture().toImage(); }

} // namespace

TEST_F(Frame, ButtonPicturesFollowTheLeftButtonWithTheEdgeRules)
{
    Zoder *frame = showFrame();
    PictureButton *b = frame->button(QStringLiteral("imgCopyButton"));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->size(), QSize(24, 22));
    // Integer division: 1740 / 15 is 116.
    EXPECT_EQ(b->pos(), QPoint(1740 / 15, 2));
    EXPECT_TRUE(showsUp(*b));
    const int w = b->width(), h = b->height();

    b->MouseDown(1, 0, 5, 5);
    EXPECT_TRUE(showsDown(*b));
    // x, y, shows the pressed look
    const struct {
        int x, y;
        bool down;
    } moves[] = {
        {0, 5, false}, {1, 5, true},  {5, 0, true},   {5, -1, false}, {w, h, true},
        {w + 1, 5, false}, {5, h + 1, false}, {-3, -3, false}, {12, 11, true},
    };
    // The button stays held through all the moves, so leaving and coming back changes the picture
    // each time. The last row ends inside, which leaves the pressed look for the next check.
    for (const auto &m : moves) {
        b->MouseMove(1, 0, m.x, m.y);
        EXPECT_EQ(showsDown(*b), m.down) << m.x << "," << m.y;
    }
    // The point (0, 5) showed the released look in the table above, so a pressed picture here
    // proves that the move was ignored.
    b->MouseMove(3, 0, 0, 5); // not the left button alone: nothing changes
    EXPECT_TRUE(showsDown(*b));
    b->MouseUp(1, 0, 12, 11);
    EXPECT_TRUE(showsUp(*b));

    // A right-button press shows the pressed look until released; moving changes nothing.
    b->MouseDown(2, 0, 5, 5);
    EXPECT_TRUE(showsDown(*b));
    // Far outside the button, where a move with the left button held would show the released look.
    b->MouseMove(2, 0, -10, -10);
    EXPECT_TRUE(showsDown(*b));
    b->MouseUp(2, 0, -10, -10);
    EXPECT_TRUE(showsUp(*b));
}

TEST_F(Frame, AClickRepaintsTheButtonBeforeItsCommand)
{
    Zoder *frame = showFrame();
    PictureButton *b = frame->button(QStringLiteral("imgFileNewButton"));
    QStringList order;
    // Both handlers write to one list, so it records the order of the two signals and not just
    // that they came.
    QObject::connect(b, &PictureButton::repainted, [&] { order << QStringLiteral("repaint"); });
    QObject::connect(b, &PictureButton::clicked, [&] { order << QStringLiteral("command"); });

    // Real mouse events: press, release inside.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns after the event has been handled, so the picture can be checked at once
    // without running the event loop.
    QCoreApplication::sendEvent(b, &press);
    EXPECT_TRUE(showsDown(*b));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &release);
    EXPECT_TRUE(showsUp(*b));
    // The whole click gives one repaint, and it comes first, so the button already looks released
    // while its command runs.
    EXPECT_EQ(order, QStringList({"repaint", "command"}));
    EXPECT_EQ(captions(), QStringList({"Untitled", "Untitled:2"}));
}

TEST_F(Frame, TheZoomComboSetsTheActiveDocumentsZoom)
{
    Zoder *frame = showFrame();
    frame->cboZoom()->setCurrentText(QStringLiteral("200%"));
    // The handler is called directly after the index is set. Entry 4 gives a zoom of 200 and entry
    // 0 gives 30.
    frame->cboZoom()->setCurrentIndex(4);
    frame->cboZoom_Click();
    EXPECT_EQ(active()->TextControl1()->ZoomFactor(), 200);
    frame->cboZoom()->setCurrentIndex(0);
    frame->cboZoom_Click();
    EXPECT_EQ(active()->TextControl1()->ZoomFactor(), 30);
}

TEST_F(Frame, ButtonsAndComboDoNothingWithoutADocument)
{
    Zoder *frame = showFrame();
    active()->close();
    flush();
    ASSERT_EQ(ActiveForm(), nullptr);
    // The commands here act on a document. With none open, each must return without a dialog and
    // without opening a window.
    for (const char *name : {"imgFileSaveButton", "imgCutButton", "imgCopyButton", "imgPasteButton",
                             "imgPrintButton", "imgPrintpreButton"})
        frame->button(QString::fromLatin1(name))->Click();
    frame->cboZoom()->setCurrentIndex(4);
    frame->cboZoom_Click();
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_EQ(captions(), QStringList());

    frame->button(QStringLiteral("imgFileNewButton"))->Click();
    // Here the first window is captioned "Untitled:1", though its slot is 1 as well; the plain
    // "Untitled" is what window one gets when the frame loads.
    EXPECT_EQ(captions(), QStringList({"Untitled:1"}));
    EXPECT_EQ(ActiveForm()->Tag(), QStringLiteral("1"));
}

TEST_F(Frame, ArrangeTilesInStripsOrColumns)
{
    Zoder *frame = showFrame();
    frame->resize(900, 700);
    NewDocument();
    flush();
    // The viewport is the space the windows can fill, without the frame's bars, so the sizes below
    // are measured against it.
    const QRect area = frame->mdiArea()->viewport()->rect();
    frame->Arrange(1);
    QList<QRect> strips;
    for (frmMDIChild *w : openWindows())
        strips << w->geometry();
    ASSERT_EQ(strips.size(), 2);
    for (const QRect &r : strips)
        EXPECT_EQ(r.width(), area.width());
    // Both strips have the full width and their heights add up to the area's height, so rounding
    // leaves no row of pixels over.
    EXPECT_EQ(strips[0].height() + strips[1].height(), area.height());
    frame->Arrange(2);
    for (frmMDIChild *w : openWindows())
        EXPECT_EQ(w->height(), area.height());
    // For modes 0 and 3 the test checks just that both windows are still open afterwards, not
    // where they are placed.
    frame->Arrange(0);
    frame->Arrange(3);
    EXPECT_EQ(captions().size(), 2);
}
