// Printing to a PDF file through the printer dialog, and the two-page preview.
#include "EditorFixture.h"

#include "editor/Printing.h"

#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>

using namespace editor;

namespace {

// Returns only standard output. A program that cannot be started, or prints nothing, gives an
// empty string, which callers see as a missing value and not as an error of its own. The wait is
// limited to 60 seconds.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the rest of the first line that starts with the key and a colon, or a null string if there
// is none. The colon keeps a key from matching a longer one that begins with it.
QString pdfInfo(const QString &pdf, const QString &key)
{
    for (const QString &line : run(QStringLiteral("pdfinfo"), {pdf}).split(u'\n'))
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

// Returns -1 when no page count was printed, for instance because the file does not exist, so that
// a failure cannot pass for a document of 0 pages.
int pdfPages(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The text inside the document page's text area of one PDF page (points, from the sheet's
// corner: the pages are printed whole from there). Text the control clips away lies outside.
QString pageText(const QString &pdf, int page, const TextControl &doc)
{
    // A point is 20 twips, so a margin of 1440 becomes 72. With the resolution set to 72 below,
    // one pixel is one point and these numbers can serve directly as the crop rectangle. Division
    // drops any fraction of a point.
    const auto pt = [](int twips) { return QString::number(twips / 20); };
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-x"), pt(doc.PageMarginL()),
                QStringLiteral("-y"), pt(doc.PageMarginT()), QStringLiteral("-W"),
                pt(doc.PageWidth() - doc.PageMarginL() - doc.PageMarginR()), QStringLiteral("-H"),
                pt(doc.PageHeight() - doc.PageMarginT() - doc.PageMarginB()), pdf, QStringLiteral("-")})
        .simplified();
}

// "Page one", "Page two", ... on pages of their own.
QString pagesText(int count)
{
    // The count passed in must not exceed the six names here. Character 12, the form feed, goes
    // between the texts only, so no empty page follows the last one.
    static const char *names[] = {"one", "two", "three", "four", "five", "six"};
    QStringList pages;
    for (int i = 0; i < count; ++i)
        pages << QStringLiteral("Page %1").arg(QString::fromLatin1(names[i]));
    return pages.join(QChar(12));
}

// Renders the widget and compares colour only; the mask drops the alpha byte. One differing pixel
// is enough to return false.
bool allWhite(QWidget *w)
{
    const QImage image = w->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
    return true;
}

} // namespace

// Points the shared system printer at a PDF file before each test, so that PrintDocument() writes
// something the helpers above can read back.
class Printing : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        pdf = path(QStringLiteral("out.pdf"));
        QPrinter &printer = ui::systemPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    // Fills the active window's control and checks that the form feeds really gave the requested
    // number of pages. The control belongs to the window, so the pointer must not be used after
    // closeFrame().
    TextControl *document(int pages)
    {
        showFrame();
        TextControl *text = active()->TextControl1();
        text->setSelText(pagesText(pages));
        EXPECT_EQ(text->CurrentPages(), pages);
        return text;
    }
    QString pdf;
};

TEST_F(Printing, TwoCopiesOfThreePagesPrintInOrder)
{
    TextControl *text = document(3);
    // The answer holds copies, first page, last page and flags. Copies come out collated: the
    // whole document, then the whole document again, 2 * 3 = 6 sheets.
    dialogs.pushPrinter(ui::PrinterAnswer{2, 1, 3, 0});
    PrintDocument();
    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto &asked = dialogs.last();
    EXPECT_EQ(asked.kind, ui::ScriptedDialogs::Kind::Printer);
    // Masking tests this one flag and leaves the others open.
    EXPECT_EQ(asked.flags & ui::cdlPDNoSelection, ui::cdlPDNoSelection);

    ASSERT_EQ(pdfPages(pdf), 6);
    // Printed on the document's own paper.
    EXPECT_TRUE(pdfInfo(pdf, QStringLiteral("Page size"))
                    .startsWith(QStringLiteral("%1 x %2 pts").arg(qRound(text->PageWidth() / 20.0)).arg(qRound(text->PageHeight() / 20.0))))
        << qPrintable(pdfInfo(pdf, QStringLiteral("Page size")));
    const QStringList expected{"Page one", "Page two", "Page three", "Page one", "Page two", "Page three"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pageText(pdf, i + 1, *text), expected[i]) << i + 1;
}

TEST_F(Printing, APageRangePrintsOnlyThosePages)
{
    TextControl *text = document(3);
    dialogs.pushPrinter(ui::PrinterAnswer{1, 2, 2, ui::cdlPDPageNums});
    PrintDocument();
    ASSERT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(pageText(pdf, 1, *text), QStringLiteral("Page two"));

    // A range backwards prints nothing; so does a cancelled dialog.
    QFile::remove(pdf);
    dialogs.pushPrinter(ui::PrinterAnswer{1, 3, 2, ui::cdlPDPageNums});
    PrintDocument();
    dialogs.pushCancel();
    PrintDocument();
    EXPECT_FALSE(QFile::exists(pdf));

    // Without a range the page numbers the dialog gives back do not matter.
    dialogs.pushPrinter(ui::PrinterAnswer{1, 2, 2, 0});
    PrintDocument();
    EXPECT_EQ(pdfPages(pdf), 3);
}

// Each scroll position shows a pair of pages, so the maximum is the number of pairs less one: 5
// pages make 3 pairs and a maximum of 2. Position v is labelled 2v + 1 to 2v + 2, even where the
// second page does not exist and the right picture stays white.
TEST_F(Printing, PreviewRangeAndLabelByPageCount)
{
    // pages, highest scroll position, label at the last position, right picture white there
    const struct {
        int pages;
        int maximum;
        const char *lastLabel;
        bool lastRightWhite;
    } cases[] = {
        {1, 0, "Pages  1 - 2", true},
        {2, 0, "Pages  1 - 2", false},
        {4, 1, "Pages  3 - 4", false},
        {5, 2, "Pages  5 - 6", true},
    };
    for (const auto &c : cases) {
        TextControl *text = document(c.pages);
        text->setPrintZoom(100);
        {
            // The preview works on the window's control, so its inner scope ends before
            // closeFrame() is called.
            PrintPreview preview(*text);
            preview.show();
            EXPECT_EQ(preview.windowTitle(), QStringLiteral("Preview"));
            EXPECT_EQ(preview.VScroll1()->minimum(), 0) << c.pages;
            EXPECT_EQ(preview.VScroll1()->maximum(), c.maximum) << c.pages;
            EXPECT_EQ(preview.Label1()->text(), QStringLiteral("Pages  1 - 2"));
            EXPECT_FALSE(allWhite(preview.Picture1()));
            preview.VScroll1()->setValue(c.maximum);
            EXPECT_EQ(preview.Label1()->text(), QString::fromLatin1(c.lastLabel)) << c.pages;
            EXPECT_FALSE(allWhite(preview.Picture1())) << c.pages;
            EXPECT_EQ(allWhite(preview.Picture2()), c.lastRightWhite) << c.pages;
            preview.Cancel_Click();
        }
        EXPECT_EQ(text->PrintZoom(), 100);
        closeFrame();
    }
}

// The zoom is set by whichever dimension is tighter. Letter is wider but shorter than A4 and gets
// 24 against 23, so height decides there; the 16383 x 8000 page is limited by its width and gets
// 19.
TEST_F(Printing, PreviewZoomFitsThePageAndCloseRestoresIt)
{
    TextControl *text = document(1);
    // width, height, fitted zoom
    const struct {
        int width, height, zoom;
    } cases[] = {{11906, 16837, 23}, {12240, 15840, 24}, {16383, 8000, 19}};
    for (const auto &c : cases) {
        text->setPageWidth(c.width);
        text->setPageHeight(c.height);
        // Set before the preview is built, because the constructor saves this zoom and then
        // replaces it with the fitted one.
        text->setPrintZoom(80);
        PrintPreview preview(*text);
        EXPECT_EQ(preview.SavedPrintZoom(), 80);
        EXPECT_EQ(text->PrintZoom(), c.zoom) << c.width << " x " << c.height;
        // Escape reaches a QDialog through the virtual reject(). The fitted zoom still being in
        // place shows that nothing was closed or restored.
        static_cast<QDialog &>(preview).reject(); // Escape does not close it
        EXPECT_EQ(text->PrintZoom(), c.zoom);
        preview.Cancel_Click();
        EXPECT_EQ(text->PrintZoom(), 80);
    }
}

// No answer is queued, since both commands must return before any dialog is opened when there is
// no active document.
TEST_F(Printing, NothingWithoutADocumentWindow)
{
    showFrame();
    active()->close();
    flush();
    PrintDocument();
    showPrintPreview();
    EXPECT_TRUE(dialogs.asked().empty());
}

// Every line is printed on its own page only: text extraction of each whole sheet (margins
// included, where clipped text would hide) finds each line once, in order.
TEST_F(Printing, EachPrintedPageHoldsOnlyItsOwnLines)
{
    showFrame();
    TextControl *text = active()->TextControl1();
    QStringList lines;
    // Zero padding gives names such as Line001, so none is a prefix of another, and without spaces
    // each line is a single word in the extracted text.
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line%1").arg(i, 3, 10, QLatin1Char('0'));
    text->setSelText(lines.join(QStringLiteral("\r\n")));
    const int pages = text->CurrentPages();
    ASSERT_GE(pages, 3);
    dialogs.pushPrinter(ui::PrinterAnswer{1, 1, pages, 0});
    PrintDocument();
    ASSERT_EQ(pdfPages(pdf), pages);
    QStringList printed;
    for (int page = 1; page <= pages; ++page) {
        const QString sheet = run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                                QString::number(page), pdf, QStringLiteral("-")});
        const QStringList words = sheet.simplified().split(u' ', Qt::SkipEmptyParts);
        EXPECT_FALSE(words.isEmpty()) << page;
        printed += words;
    }
    // Comparing the complete lists catches a line that is lost, printed on two sheets or out of
    // order.
    EXPECT_EQ(printed, lines);
}
