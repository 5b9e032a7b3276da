/*
 * Checks reading and writing of text and HTML documents: choosing a format by file name, decoding
 * bytes, and importing HTML into a QTextDocument. The import tests build their input in memory or
 * in a temporary folder, run it through the importer and look at the resulting fragments, formats
 * and image resources. For pictures, the fragment's image format says whether it is a placeholder,
 * and its name leads to the pixels in the document's resources. The last tests use HTML that
 * points outside its folder or nests very deeply, and expect the import to succeed with those
 * parts left out.
 */
#include "platform/text/core/Files.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentOps.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace textcore;

// Letter case is ignored and the ending needs no dot, so xrtf counts as rtf. An unknown or missing
// ending depends on the direction: 1 when opening, 3 when saving.
TEST(Files, FormatFromTheEndOfTheName)
{
    struct Case { const char *name; int open; int save; } cases[] = {
        {"a.txm", 3, 3}, {"A.RTF", 5, 5}, {"xrtf", 5, 5}, {"b.Html", 4, 4}, {"b.htm", 4, 4},
        {"c.TXT", 1, 1}, {"d.doc", 1, 3}, {"noending", 1, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(formatForPath(QString::fromLatin1(c.name), false), c.open) << c.name;
        EXPECT_EQ(formatForPath(QString::fromLatin1(c.name), true), c.save) << c.name;
    }
}

TEST(Files, DecodesUtf8AndTheWindowsCodePage)
{
    EXPECT_EQ(decodeText("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of \xbf.
    EXPECT_EQ(decodeText("\xef\xbb\xbf" "abc"), QStringLiteral("abc"));
    // 0xe9 followed by a space is not valid UTF-8, so the whole text is taken as the Windows code
    // page, where 0x80 is the euro sign and 0x96 an en dash.
    EXPECT_EQ(decodeText("caf\xe9 \x80 \x96"), QStringLiteral("caf\u00e9 \u20ac \u2013"));
}

TEST(Files, TextFileRoundTrip)
{
    QTemporaryDir dir;
    QTextDocument doc;
    QTextCursor c(&doc);
    insertPlainText(c, QStringLiteral("one\r\ntwo\fthree \u20ac"));
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    QString error;
    ASSERT_TRUE(saveTextFile(path, &doc, &error));
    QTextDocument back;
    QTextCursor b(&back);
    ASSERT_TRUE(insertTextFile(b, path, &error));
    EXPECT_EQ(plainText(&back), plainText(&doc));
    EXPECT_FALSE(insertTextFile(b, dir.filePath(QStringLiteral("none.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Files, HtmlFontSizesScaleFromTheCaretFont)
{
    // Size 3 is the caret font's own size and the others multiply it: 12 gives 7.5 for size 1
    // (0.625) and 13.5 for size 4 (1.125), 10 gives 30 for size 7. +1 and -1 count from 3, and 99
    // is held at 7. Small fonts are not shrunk: base 6 would give 3.75 but stays 6, and base 4
    // stays 4.
    struct Case { const char *size; double base; double expected; } cases[] = {
        {"1", 12, 7.5}, {"\"1\"", 6, 6}, {"1", 4, 4}, {"2", 12, 9.75}, {"3", 12, 12}, {"4", 12, 13.5},
        {"7", 10, 30}, {"+1", 12, 13.5}, {"-1", 12, 9.75}, {"99", 10, 30},
    };
    for (const Case &k : cases) {
        QTextDocument doc;
        QTextCursor c(&doc);
        HtmlImportOptions o;
        o.base = QFont(QStringLiteral("Courier New"));
        o.base.setPointSizeF(k.base);
        ASSERT_TRUE(insertHtml(c, QStringLiteral("<font color=red size=%1>x</font>").arg(QLatin1String(k.size)), o));
        const QTextCharFormat f = doc.begin().begin().fragment().charFormat();
        EXPECT_DOUBLE_EQ(f.fontPointSize(), k.expected) << k.size << " " << k.base;
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
        // Qt's own import records the size attribute as this relative step; the importer must
        // leave an absolute point size in its place.
        EXPECT_FALSE(f.hasProperty(QTextFormat::FontSizeAdjustment));
        EXPECT_EQ(f.foreground().color(), QColor(Qt::red)) << k.size;
    }
}

TEST(Files, HtmlPicturesAndPage)
{
    QTemporaryDir dir;
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(dir.filePath(QStringLiteral("pic.png")));
    QFile wmf(dir.filePath(QStringLiteral("pic.wmf")));
    wmf.open(QIODevice::WriteOnly);
    wmf.write("\xd7\xcd\xc6\x9a not decodable");
    wmf.close();
    QTextDocument doc;
    QTextCursor c(&doc);
    HtmlImportOptions o;
    o.imageFolder = dir.path();
    PageSetup page;
    ASSERT_TRUE(insertHtml(c, QStringLiteral("<style>@page { size: 8.5in 11in; margin: 1in 0.5in 2cm 36pt }</style>"
                                             "<p>a<img src=\"pic.png\">b<img src=\"pic.wmf\" width=40 height=30></p>"),
                           o, &page));
    // Lengths come out in twentieths of a point, 1440 to the inch: 8.5in is 12240, 2cm is 1133.86
    // and rounds to 1134, 36pt is 720. The four margins follow the CSS order top, right, bottom,
    // left.
    EXPECT_EQ(page.width, 12240);
    EXPECT_EQ(page.height, 15840);
    EXPECT_EQ(page.top, 1440);
    EXPECT_EQ(page.right, 720);
    EXPECT_EQ(page.bottom, 1134);
    EXPECT_EQ(page.left, 720);
    QList<QTextImageFormat> pictures;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat())
            pictures.append(it.fragment().charFormat().toImageFormat());
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_FALSE(pictures[0].boolProperty(textfmt::ImagePlaceholder));
    EXPECT_EQ(doc.resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).value<QImage>().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(pictures[1].boolProperty(textfmt::ImagePlaceholder));
    EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl(pictures[1].name())).value<QImage>().isNull());

    // saved HTML carries the page and the picture itself
    const QString html = documentHtml(&doc, PageSetup{11906, 16837, 1000, 1100, 1200, 1300});
    EXPECT_TRUE(html.contains(QStringLiteral("data:image/png;base64,")));
    QTextDocument back;
    QTextCursor bc(&back);
    PageSetup p2;
    // No image folder is given, so the pictures can come only from the data embedded in the HTML.
    ASSERT_TRUE(insertHtml(bc, html, HtmlImportOptions{}, &p2));
    // All six numbers differ, so swapped fields would show.
    EXPECT_EQ(p2, (PageSetup{11906, 16837, 1000, 1100, 1200, 1300}));
    int n = 0;
    for (auto it = back.begin().begin(); !it.atEnd(); ++it)
        n += it.fragment().charFormat().isImageFormat();
    EXPECT_EQ(n, 2);
}

namespace {

// Writes a 10 by 10 picture of one colour, so the tests can tell by one pixel which file was read.
// A failed ASSERT leaves only this helper, not the calling test.
void savePicture(const QString &path, QColor colour)
{
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(path));
}

} // namespace

// A document never makes the program read the user's files: it gets pictures from its own
// folder only, regular files of bounded size, and no style sheets or backgrounds from outside.
// Without our loader /dev/zero ran out of memory, the FIFO hung the import (until the test's
// time limit) and the outside picture was taken in.
TEST(Files, DocumentsReadOnlyPicturesFromTheirOwnFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("doc"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString secret = dir.filePath(QStringLiteral("secret.png"));
    // Red marks what must stay out, green what may be shown.
    savePicture(secret, Qt::red);
    savePicture(folder + QStringLiteral("/own.png"), Qt::green);
    // Opening a FIFO for reading waits for a writer, and none ever comes here; the .png name keeps
    // it from being ruled out by its ending.
    ASSERT_EQ(mkfifo(QFile::encodeName(folder + QStringLiteral("/fifo.png")).constData(), 0600), 0);
    // The link's name lies inside the folder but its target does not, so comparing names alone
    // would let it in.
    ASSERT_TRUE(QFile::link(secret, folder + QStringLiteral("/link.png")));
    QFile css(dir.filePath(QStringLiteral("secret.css")));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("p { color: #ff0000 }");
    css.close();

    HtmlImportOptions o;
    o.imageFolder = folder;
    const struct {
        QString src;
        bool held; // the picture itself, not the placeholder
    } cases[] = {
        {QStringLiteral("own.png"), true},
        {QStringLiteral("./own.png"), true},
        {folder + QStringLiteral("/own.png"), true},
        {QStringLiteral("/dev/zero"), false},
        {QStringLiteral("file:///dev/zero"), false},
        {QStringLiteral("/dev/urandom"), false},
        {QStringLiteral("fifo.png"), false},
        {QStringLiteral("../secret.png"), false},
        {secret, false},
        {QUrl::fromLocalFile(secret).toString(), false},
        {QStringLiteral("link.png"), false},
        {QStringLiteral("."), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.src.toStdString());
        QTextDocument doc;
        QTextCursor cursor(&doc);
        ASSERT_TRUE(insertHtml(cursor, QStringLiteral("<p><img src=\"%1\"></p>").arg(c.src), o));
        QList<QTextImageFormat> pictures;
        for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.append(it.fragment().charFormat().toImageFormat());
        ASSERT_EQ(pictures.size(), 1);
        EXPECT_EQ(pictures[0].boolProperty(textfmt::ImagePlaceholder), !c.held);
        const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(pictures[0].name())).value<QImage>();
        // Red is excluded for every case, and green must appear exactly when the picture is held,
        // so the placeholder cannot pass for own.png.
        EXPECT_NE(shown.pixelColor(5, 5), QColor(Qt::red));
        EXPECT_EQ(shown.pixelColor(5, 5) == QColor(Qt::green), c.held);
    }
    // Style sheets, @import and backgrounds are never read, even when the document is drawn.
    const QString html = QStringLiteral(
        "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"/dev/zero\">"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
        "<style>@import url(\"fifo.png\"); @import url(\"/dev/zero\");</style></head>"
        "<body background=\"/dev/zero\"><p>text</p><table background=\"fifo.png\"><tr>"
        "<td background=\"%2\">cell</td></tr></table></body></html>")
                             .arg(QUrl::fromLocalFile(css.fileName()).toString(), secret);
    // Qt also asks the document for resources during layout and drawing, after insertHtml has
    // returned, so the refusal has to live in the document class.
    ContainedDocument doc; // as the text control's
    QTextCursor cursor(&doc);
    ASSERT_TRUE(insertHtml(cursor, html, o));
    EXPECT_NE(doc.begin().begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    QImage canvas(400, 300, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    doc.drawContents(&painter);
    painter.end();
    for (int y = 0; y < canvas.height(); y += 2)
        for (int x = 0; x < canvas.width(); x += 2)
            ASSERT_NE(canvas.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
}

// Nesting beyond what Qt's HTML parser takes in reasonable time is left out, with one notice
// and every word kept. Without the bound, 100,000 nested <b><i> did not finish.
TEST(Files, HtmlNestingIsBoundedAndItsTextKept)
{
    const struct {
        const char *name;
        QByteArray open, close;
        // Counts repeats of open, not elements: 50,000 repeats of the inline pair open 100,000
        // elements, and 10,000 tables open 30,000.
        int depth;
    } cases[] = {
        {"inline", "<b><i>", "</i></b>", 50000},
        {"blocks", "<div>", "</div>", 100000},
        {"tables", "<table><tr><td>", "</td></tr></table>", 10000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray html = "<html><body><p>start</p>";
        for (int i = 0; i < c.depth; ++i)
            html += c.open;
        // One word at the very bottom and one after all the closing tags show that neither the
        // cut-off depth nor the skipped closing tags swallow text.
        html += "deepest";
        for (int i = 0; i < c.depth; ++i)
            html += c.close;
        html += "<p>after</p></body></html>";
        QTextDocument doc;
        QTextCursor cursor(&doc);
        QString notice;
        HtmlImportOptions o;
        o.notice = &notice;
        ASSERT_TRUE(insertHtml(cursor, QString::fromLatin1(html), o));
        EXPECT_TRUE(notice.contains(QStringLiteral("nested more than"))) << qPrintable(notice);
        const QString text = doc.toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("start")));
        EXPECT_TRUE(text.contains(QStringLiteral("deepest")));
        EXPECT_TRUE(text.contains(QStringLiteral("after")));
    }
    // ordinary nesting is left as it is, without a notice
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QString notice;
    HtmlImportOptions o;
    o.notice = &notice;
    ASSERT_TRUE(insertHtml(cursor, QStringLiteral("<p><b>bold <i>both</i></b><br>next</p>"), o));
    EXPECT_TRUE(notice.isEmpty());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("bold both\nnext"));
}
