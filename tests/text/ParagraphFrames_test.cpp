// Paragraph frames: style values, reading a selection, drawing, native and RTF round trips.
#include "PrintedPage.h"
#include "platform/text/TextFormats.h"
#include "platform/text/core/NativeData.h"
#include "platform/text/core/ParagraphFrames.h"
#include "platform/text/rtf/RtfReader.h"
#include "platform/text/rtf/RtfWriter.h"
#include "platform/text/view/TextControl.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <vector>

using namespace textcore;

namespace {

// The four outer sides together. Double, tab-line and connected flags are separate bits, so they
// can be ORed on and a side masked off.
constexpr int Box = FrameLeft | FrameRight | FrameTop | FrameBottom;

// The low byte of a style value names parts to add, the same bits times 256 name parts to remove,
// and a part in neither stays. FrameSingle differs: it adds nothing and takes FrameDouble away.
// Box with (FrameLeft | FrameRight) * 256 + FrameTabLines thus loses two sides, keeps top and
// bottom and gains the tab lines.
TEST(ParagraphFrames, StyleValuesSetAndRemoveParts)
{
    const struct {
        int state, style, after;
    } cases[] = {
        {0, 0, 0},
        {Box, 0, Box},                                   // nothing named keeps everything
        {0, FrameLeft | FrameTop, FrameLeft | FrameTop},
        {Box, FrameLeft * 256, Box & ~FrameLeft},        // removal bits
        {Box, (FrameLeft | FrameRight) * 256 + FrameTabLines, FrameTop | FrameBottom | FrameTabLines},
        {Box, FrameDouble, Box | FrameDouble},
        {Box | FrameDouble, FrameSingle, Box},
        {Box | FrameDouble, FrameDouble * 256, Box},
        {FrameLeft, FrameConnected, FrameLeft | FrameConnected},
        {FrameLeft | FrameConnected, FrameConnected * 256, FrameLeft},
        {Box | FrameTabLines | FrameDouble | FrameConnected, 0xff00, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(applyFrameStyleValue(c.state, c.style), c.after) << c.state << " " << c.style;
}

class FramedText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each paragraph end takes one position: "one" starts at 0, "two" at 4 and "three" at 8.
        text.setSelText(QStringLiteral("one\r\ntwo\r\nthree"));
    }
    void select(int from, int length)
    {
        text.setSelStart(from);
        text.setSelLength(length);
    }
    TextControl text;
};

// A style read over a selection is the intersection of its paragraphs' flags, and a width on which
// they differ reads as -1. Setters reach each paragraph the selection touches, even in part.
TEST_F(FramedText, SelectionReadsWhatAllParagraphsShare)
{
    select(0, 0);
    EXPECT_EQ(text.FrameStyle(), 0);
    EXPECT_EQ(text.FrameLineWidth(), DefaultFrameLineWidth);
    text.setFrameStyle(Box | FrameDouble);
    text.setFrameLineWidth(60);
    select(4, 0);
    text.setFrameStyle(FrameLeft | FrameTop);
    select(0, 5); // one and two
    EXPECT_EQ(text.FrameStyle(), FrameLeft | FrameTop);
    EXPECT_EQ(text.FrameLineWidth(), -1);
    EXPECT_EQ(text.FrameDistance(), DefaultFrameDistance);
    text.setFrameDistance(100);
    EXPECT_EQ(text.FrameDistance(), 100);
    select(0, -1);
    // The third paragraph has no frame, so nothing is shared over the whole text.
    EXPECT_EQ(text.FrameStyle(), 0);
    // one undo step per change, counted as formatting
    EXPECT_EQ(text.pendingUndoKind(), TextControl::EditFormatting);
    text.undoStep();
    select(0, 5);
    EXPECT_EQ(text.FrameDistance(), DefaultFrameDistance);
    text.setFrameLineWidth(-5); // refused
    select(0, 0);
    EXPECT_EQ(text.FrameLineWidth(), 60);
}

// Dark pixel runs down one column of a printed page.
int darkRuns(const QImage &img, int x, int fromY, int toY)
{
    int runs = 0;
    bool in = false;
    for (int y = fromY; y < toY; ++y) {
        const bool dark = qGray(img.pixel(x, y)) < 160;
        // Counts only the step from light to dark, so a line several pixels thick is one run. Row
        // toY itself is not looked at.
        runs += dark && !in;
        in = dark;
    }
    return runs;
}

TEST_F(FramedText, PrintedConnectedFramesAreOneBox)
{
    const int marginPx = text.PageMarginL() * 96 / 1440;
    const int topPx = text.PageMarginT() * 96 / 1440;
    const QImage plain = printed(text);
    // Without frames this column is blank, so the runs counted in it later come from the frames
    // alone.
    EXPECT_EQ(darkRuns(plain, marginPx - 1, 0, plain.height()), 0);

    select(0, 5);
    text.setFrameStyle(Box | FrameConnected);
    const QImage connected = printed(text);
    // just left of the text: the top and bottom lines only
    EXPECT_EQ(darkRuns(connected, marginPx - 1, 0, connected.height()), 2);
    // the left line runs down beside both paragraphs, a few pixels left of the text
    int leftLine = 0;
    // The exact column is left open and seven are tried. A gap in the line within either of the
    // two overlapping windows would give two runs instead of one.
    for (int x = marginPx - 8; x < marginPx - 1; ++x)
        leftLine += darkRuns(connected, x, topPx, topPx + 30) == 1 && darkRuns(connected, x, topPx + 2, topPx + 36) == 1;
    EXPECT_GE(leftLine, 1);

    // The selection still covers both paragraphs. Only the connection goes and the four sides
    // stay, so each paragraph gets a box of its own.
    text.setFrameStyle(FrameConnected * 256);
    const QImage separate = printed(text);
    EXPECT_GE(darkRuns(separate, marginPx - 1, 0, separate.height()), 3) << "a line between the two";

    text.setFrameStyle(FrameDouble);
    text.setFrameLineWidth(120);
    const QImage doubled = printed(text);
    // Stopping 4 px above the text area leaves only the top edge in view, so the two runs are the
    // strokes of one double line.
    EXPECT_EQ(darkRuns(doubled, marginPx - 1, 0, topPx - 4), 2) << "two lines above the first paragraph";
}

TEST_F(FramedText, ScreenShowsTheFramesToo)
{
    text.resize(900, 700);
    text.show();
    select(0, 0);
    text.setFrameStyle(Box);
    text.setFrameLineWidth(60);
    QCoreApplication::processEvents();
    const QImage shot = text.grab().toImage();
    shot.save(QStringLiteral("/tmp/shots-frames/frames-screen.png"));
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 60;
    EXPECT_GT(dark, 100);
}

std::vector<ParagraphFrame> framesOf(const QTextDocument *doc)
{
    // One entry per block in document order, so an index here is the paragraph number used by
    // buildFramedDocument.
    std::vector<ParagraphFrame> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        out.push_back(paragraphFrame(b.blockFormat()));
    return out;
}

// Every part, double lines, connected and not, a 12 pt line, tab lines with a tab stop.
void buildFramedDocument(TextControl &c)
{
    c.setSelText(QStringLiteral("boxed\r\nboxed too\r\nleft and right\r\nits own box\r\nthick\r\ntab\tlines\r\nplain"));
    auto para = [&](int n, int style, int width, int distance) {
        // The caret is placed without a selection, so the setters reach paragraph n alone.
        QTextBlock b = c.document()->findBlockByNumber(n);
        c.setSelStart(b.position());
        c.setFrameStyle(style);
        c.setFrameLineWidth(width);
        c.setFrameDistance(distance);
    };
    para(0, Box | FrameDouble | FrameConnected, 40, 60);
    para(1, Box | FrameDouble | FrameConnected, 40, 60);
    // Equal neighbours without FrameConnected: a file has to record that they are two boxes, or
    // they would read back as one.
    para(2, FrameLeft | FrameRight, 20, 0);
    para(3, FrameLeft | FrameRight, 20, 0);
    para(4, FrameTop | FrameBottom | FrameConnected, 240, 240);
    QTextCursor cur(c.document()->findBlockByNumber(5));
    QTextBlockFormat tabs;
    tabs.setTabPositions({QTextOption::Tab(200, QTextOption::LeftTab)});
    cur.mergeBlockFormat(tabs);
    para(5, FrameTabLines | FrameBottom, 30, 20);
}

TEST(ParagraphFramesFiles, NativeAndRtfRoundTrips)
{
    TextControl c;
    buildFramedDocument(c);
    // Taken from the live document, so the files are compared with what the setters stored.
    const std::vector<ParagraphFrame> want = framesOf(c.document());
    ASSERT_EQ(want.size(), 7u);
    EXPECT_TRUE(want[6] == ParagraphFrame{});

    QTemporaryDir dir;
    for (int format : {int(TextControl::FormatNative), int(TextControl::FormatRtf)}) {
        SCOPED_TRACE(format);
        const QString path = dir.filePath(QStringLiteral("framed.%1").arg(format));
        ASSERT_TRUE(c.Save(path, 0, format)) << c.lastError().toStdString();
        TextControl back;
        ASSERT_TRUE(back.Load(path, 0, format)) << back.lastError().toStdString();
        const std::vector<ParagraphFrame> got = framesOf(back.document());
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].style, want[i].style) << i;
            // A paragraph without lines shows no width or distance, so a format may drop them.
            if (want[i].hasLines()) {
                EXPECT_EQ(got[i].lineWidth, want[i].lineWidth) << i;
                EXPECT_EQ(got[i].distance, want[i].distance) << i;
            }
        }
    }
}

TEST(ParagraphFramesFiles, RtfBorderWords)
{
    TextControl c;
    buildFramedDocument(c);
    const QByteArray rtf = rtf::writeRtf(*c.document());
    EXPECT_TRUE(rtf.contains("\\brdrt\\brdrdb\\brdrw40\\brsp60\\brdrl\\brdrdb\\brdrw40\\brsp60"));
    // The reader takes bordered paragraphs without \brdrbtw as connected, so this word is what
    // keeps the two boxes apart.
    EXPECT_TRUE(rtf.contains("\\brdrl\\brdrs\\brdrw20\\brsp0\\brdrr\\brdrs\\brdrw20\\brsp0\\brdrbtw\\brdrs"));
    // 12 pt is above RTF's 75 twips: thick, half the width
    EXPECT_TRUE(rtf.contains("\\brdrt\\brdrs\\brdrth\\brdrw120\\brsp240"));
    EXPECT_TRUE(rtf.contains("\\txbrdrtab"));
    EXPECT_FALSE(rtf.contains("\\brdrw240"));
}

TEST(ParagraphFramesFiles, OtherProgramsBorders)
{
    // A side without \brdrw gets the default width, and one without \brsp gets distance 0, not the
    // default distance. Sides named after \box leave only those sides, and \brdrth doubles the
    // written 50 to 100. When no side ends up drawn, width and distance both keep their defaults.
    const struct {
        const char *rtf;
        int style, width, distance;
    } cases[] = {
        {"\\brdrt\\brdrs\\brdrw15\\brsp20", FrameTop | FrameConnected, 15, 20},
        {"\\brdrb\\brdrdb", FrameBottom | FrameDouble | FrameConnected, DefaultFrameLineWidth, 0},
        {"\\box\\brdrl\\brdrs\\brdrr\\brdrth\\brdrw50", FrameLeft | FrameRight | FrameConnected, 100, 0},
        {"\\brdrl\\brdrnone", 0, DefaultFrameLineWidth, DefaultFrameDistance},
        {"\\brdrl\\brdrs\\brdrbtw\\brdrs", FrameLeft, DefaultFrameLineWidth, 0},
        {"\\brdrw30\\brdrs", 0, DefaultFrameLineWidth, DefaultFrameDistance}, // no side named
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        QTextCursor cur(&doc);
        const QByteArray data = QByteArray("{\\rtf1\\ansi\\pard") + c.rtf + " framed\\par\\pard plain\\par}";
        rtf::ImportOptions whole;
        whole.wholeDocument = true;
        ASSERT_TRUE(rtf::importRtf(cur, data, whole).ok);
        const ParagraphFrame f = paragraphFrame(doc.begin().blockFormat());
        EXPECT_EQ(f.style, c.style);
        EXPECT_EQ(f.lineWidth, c.width);
        EXPECT_EQ(f.distance, c.distance);
        EXPECT_FALSE(paragraphFrame(doc.begin().next().blockFormat()).hasLines()) << "\\pard ends the frame";
    }
}

} // namespace
