// Control characters and table grid lines: drawn on screen only, never on a printed page.
#include "PrintedPage.h"
#include "platform/text/view/PageView.h"
#include "platform/text/view/TextControl.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// Grabs the viewport alone, so the scroll bars stay out of the picture. The fixed RGB32 format
// lets two grabs be compared pixel by pixel.
QImage screen(TextControl &c)
{
    // Pending layout and paint events run first, so the grab shows the setting the test has just
    // changed.
    QCoreApplication::processEvents();
    return c.findChild<textview::PageView *>()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ between two images of one size, and how many of them are of a colour.
int differing(const QImage &a, const QImage &b)
{
    int n = 0;
    // The bounds come from a alone, so b must be at least as large.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A new control for each case keeps text and settings from leaking into the next one. The fixed
// size gives grabs of equal dimensions.
struct Shown {
    TextControl control;
    Shown()
    {
        control.resize(900, 700);
        control.show();
    }
};

} // namespace

TEST(ViewMarks, ControlCharactersOnScreenOnly)
{
    const struct {
        const char *what;
        const char *text;
    } cases[] = {
        {"spaces", "a b c"},
        {"tab", "a\tb"},
        {"paragraph ends", "a\r\nb"},
        {"page break", "a\fb"},
        {"empty paragraph", ""},
    };
    for (const auto &c : cases) {
        Shown s;
        s.control.setSelText(QString::fromLatin1(c.text));
        s.control.setControlCharsShown(false);
        // Both baselines are taken while the marks are off, before the switch below.
        const QImage plainScreen = screen(s.control), plainPrint = printed(s.control);
        s.control.setControlCharsShown(true);
        const QImage marked = screen(s.control);
        // This holds for the empty text too: its single paragraph must still show a mark.
        EXPECT_GT(differing(plainScreen, marked), 4) << c.what;
        EXPECT_EQ(differing(plainPrint, printed(s.control)), 0) << c.what;
        // The document itself is untouched: same text, same pages.
        EXPECT_EQ(s.control.SelText(), QString());
        // The form feed in "a\fb" makes two pages; every other case stays on one.
        EXPECT_EQ(s.control.CurrentPages(), QString::fromLatin1(c.text).contains(u'\f') ? 2 : 1);
    }
}

TEST(ViewMarks, SpacesAddMarksWhereTheyStand)
{
    // One mark per space: more spaces, more marked pixels.
    auto marks = [](const char *text) {
        Shown s;
        s.control.setSelText(QString::fromLatin1(text));
        // No call hides the marks first, so this baseline relies on a new control starting without
        // them.
        const QImage plain = screen(s.control);
        s.control.setControlCharsShown(true);
        return differing(plain, screen(s.control));
    };
    // Other marks, such as the paragraph end, count in both totals, so only the order is tested:
    // 0, 1 and 4 spaces.
    EXPECT_LT(marks("ab"), marks("a b"));
    EXPECT_LT(marks("a b"), marks("a b c d e"));
}

TEST(ViewMarks, GridLinesOnlyForTablesWithoutBordersAndOnlyOnScreen)
{
    for (const bool border : {false, true}) {
        Shown s;
        ASSERT_TRUE(s.control.TableInsert(3, 3, -1));
        auto *table = qobject_cast<QTextTable *>(s.control.document()->rootFrame()->childFrames().first());
        ASSERT_NE(table, nullptr);
        if (!border) {
            QTextTableFormat f = table->format();
            f.setBorder(0);
            f.setBorderStyle(QTextFrameFormat::BorderStyle_None);
            // format() returned a copy, so the table changes only once it is set back.
            table->setFormat(f);
        }
        s.control.setTableGridLinesShown(false);
        const QImage plainScreen = screen(s.control), plainPrint = printed(s.control);
        s.control.setTableGridLinesShown(true);
        const QImage lined = screen(s.control);
        if (border)
            EXPECT_EQ(differing(plainScreen, lined), 0);
        else
            EXPECT_GT(differing(plainScreen, lined), 100); // cell edges, not a few dots
        EXPECT_EQ(differing(plainPrint, printed(s.control)), 0) << border;
    }
}

TEST(ViewMarks, GridLinesOfALongTableOnEveryPageItReaches)
{
    Shown s;
    ASSERT_TRUE(s.control.TableInsert(120, 3, -1));
    auto *table = qobject_cast<QTextTable *>(s.control.document()->rootFrame()->childFrames().first());
    QTextTableFormat f = table->format();
    f.setBorder(0);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    table->setFormat(f);
    // With a single page, the scroll positions below would prove nothing about later pages.
    ASSERT_GE(s.control.CurrentPages(), 2);
    auto *view = s.control.findChild<textview::PageView *>();
    for (const double at : {0.0, 0.5, 1.0}) {
        QScrollBar *bar = view->verticalScrollBar();
        // Top, middle and end of the scroll range: a maximum of 1001 gives 0, 500 and 1001.
        bar->setValue(int(bar->maximum() * at));
        // The previous pass left the lines on and the view has moved, so each position needs its
        // own baseline.
        s.control.setTableGridLinesShown(false);
        const QImage plain = screen(s.control);
        s.control.setTableGridLinesShown(true);
        EXPECT_GT(differing(plain, screen(s.control)), 100) << at;
    }
}
