/*
 * Loads text and HTML from disk into a QTextDocument at a cursor, and writes a document back out
 * as either. Reading goes from path to bytes, through decodeText to a QString, then to
 * insertPlainText or insertHtml; saving builds one string, encodes it as UTF-8 and hands it to the
 * atomic writer. HTML is first rewritten as source, parsed into a private ContainedDocument,
 * corrected there run by run, and only then copied to the target as a fragment. Page geometry
 * travels separately in PageSetup, in twentieths of a point, as an @page style rule.
 */
#include "platform/text/core/Files.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentOps.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace textcore {

// Qt calls this for each resource the document needs but does not hold, so the parser cannot open
// files named in imported HTML. Pictures are loaded by insertHtml through loadPicture instead.
QVariant ContainedDocument::loadResource(int type, const QUrl &name)
{
    // addresses that carry their data are read as Qt reads them; nothing else is opened
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QTextDocument::loadResource(type, name);
    return {}; // not held: an unknown name, as for any document
}

// Returns the picture's encoded bytes without decoding them. Every refusal or failure gives an
// empty array, which insertHtml passes on to addPicture like any other data, so a missing picture
// does not stop an import.
QByteArray loadPicture(const QString &src, const QString &folder)
{
    if (src.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const int comma = src.indexOf(u',');
        if (comma < 0)
            return {};
        // The prefix "data:" is five characters, so "data:image/png;base64,AAAA" gives the head
        // "image/png;base64" and the payload "AAAA".
        const QString head = src.mid(5, comma - 5);
        const QByteArray payload = src.mid(comma + 1).toLatin1();
        if (head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return QByteArray::fromBase64(payload);
        return QByteArray::fromPercentEncoding(payload);
    }
    QString name = src;
    // A one-letter scheme is let through because QUrl reads a drive path such as "C:/pics/a.png"
    // as having the scheme "c". It still has to pass the folder check below.
    const QUrl url(src);
    if (url.isLocalFile())
        name = url.toLocalFile();
    else if (!url.scheme().isEmpty() && url.scheme().size() > 1)
        return {}; // nothing is fetched from the network
    if (folder.isEmpty())
        return {};
    // under the document's own folder, links resolved, never leaving it
    const QString root = QFileInfo(folder).canonicalFilePath();
    // QDir::filePath returns an absolute name unchanged, so absolute and relative names meet the
    // same check. The canonical path is empty when the file does not exist.
    const QFileInfo file(QDir(folder).filePath(name));
    const QString real = file.canonicalFilePath();
    // The added slash makes the prefix end at a folder boundary: with the root "/docs/a", the file
    // "/docs/ab/x.png" is refused.
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + u'/'))
        return {};
    const QFileInfo target(real);
    if (!target.isFile() || target.size() > MaxPictureFileSize)
        return {}; // devices, FIFOs and folders are never opened
    QFile f(real);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Asking for one byte more than the limit shows when the file has grown since its size was
    // checked. Such a file is refused rather than cut short.
    QByteArray bytes = f.read(MaxPictureFileSize + 1);
    if (bytes.size() > MaxPictureFileSize)
        return {};
    return bytes;
}

// Chooses the format from the end of the path, whatever its case. An unknown ending means native
// when saving and plain text when opening.
int formatForPath(const QString &path, bool forSave)
{
    const QString up = path.toUpper();
    if (up.endsWith(QLatin1String("TXM")))
        return FormatNative;
    if (up.endsWith(QLatin1String("RTF")))
        return FormatRtf;
    if (up.endsWith(QLatin1String("HTM")) || up.endsWith(QLatin1String("HTML")))
        return FormatHtml;
    if (up.endsWith(QLatin1String("TXT")))
        return FormatText;
    return forSave ? FormatNative : FormatText;
}

// The error pointer may be null. When the file cannot be opened or is too large, the caller's
// bytes are left as they were; after a failed read they may hold part of the file.
bool readFileBytes(const QString &path, QByteArray *bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    if (f.size() > MaxFileSize) {
        if (error) *error = QStringLiteral("%1 is too large (%2 bytes)").arg(path).arg(f.size());
        return false;
    }
    *bytes = f.readAll();
    // readAll returns whatever it got and reports no failure itself, so only the device's error
    // state tells a partial read from a complete one.
    if (f.error() != QFileDevice::NoError) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// QSaveFile collects the bytes in a temporary file, and the path keeps its old content until
// commit succeeds. Each return before that leaves the old file in place.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    // A short write (a full disk) sets no error of its own: the temporary file is dropped and
    // the old file stays, rather than being replaced by a truncated one.
    const qint64 written = f.write(bytes);
    // The write may only have reached a buffer, so flush is needed to bring out a disk error while
    // the save can still be cancelled with a reason.
    if (written != bytes.size() || !f.flush()) {
        const QString reason = f.error() != QFileDevice::NoError
                                   ? f.errorString()
                                   : QStringLiteral("only part of the file could be written (is the disk full?)");
        f.cancelWriting();
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, reason);
        return false;
    }
    if (!f.commit()) {
        if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Tries the encodings from the surest to the loosest: a byte order mark, then strict UTF-8, then
// Windows-1252. The last accepts any byte, so decoding has no failure result; plain ASCII already
// passes as UTF-8.
QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The Utf16 decoder takes the byte order from the mark and leaves the mark out of the
        // text, so one branch serves both orders.
        QStringDecoder dec(QStringConverter::Utf16);
        return dec(bytes);
    }
    {
        // Stateless makes a sequence cut off at the end of the data count as an error. Otherwise
        // the decoder would hold it back for a next call, and hasError would miss it.
        QStringDecoder dec(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
        QString s = dec(bytes);
        if (!dec.hasError())
            return s;
    }
    // Windows-1252: Latin-1 except 0x80..0x9F.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // The string may start uninitialized because the loop writes every position: one byte gives
    // one character. Byte 0x92, for example, takes entry 18 of the table, U+2019, while 0xE9 is
    // kept as U+00E9.
    QString s(bytes.size(), Qt::Uninitialized);
    QChar *out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        out[i] = (c >= 0x80 && c < 0xA0) ? QChar(high[c - 0x80]) : QChar(c);
    }
    return s;
}

// ---- Text files ----

bool insertTextFile(QTextCursor &cursor, const QString &path, QString *error)
{
    // The file is read in full before the cursor is used, so a failed read leaves the document and
    // the selection untouched.
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, error))
        return false;
    insertPlainText(cursor, decodeText(bytes));
    return true;
}

bool saveTextFile(const QString &path, const QTextDocument *doc, QString *error)
{
    // The UTF-8 is written without a byte order mark; decodeText recognizes it on reading by its
    // strict UTF-8 attempt.
    return writeFileAtomically(path, plainText(doc).toUtf8(), error);
}

// ---- HTML ----

namespace {

// Converts to twentieths of a point: an inch is 72 points, hence 1440, and a pixel is 1/96 inch,
// hence 15. Points are the fallback.
double cssLength(const QString &number, const QString &unit)
{
    const double v = number.toDouble();
    const QString u = unit.toLower();
    if (u == QLatin1String("in")) return v * 1440;
    if (u == QLatin1String("cm")) return v * 567;
    if (u == QLatin1String("mm")) return v * 56.7;
    if (u == QLatin1String("px")) return v * 15;
    if (u == QLatin1String("pc")) return v * 240;
    return v * 20; // pt
}

// @page { size: W H; margin: T R B L } in the document's style sheets.
void readPageRule(const QString &html, PageSetup *page)
{
    // Only the first @page rule within the first 200000 characters is used. All values start at
    // zero, which stands for "not given", so a caller can tell which ones the source set.
    static const QRegularExpression rule(QStringLiteral("@page\\s*\\{([^}]*)\\}"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression len(QStringLiteral("([0-9]+(?:\\.[0-9]+)?)\\s*(pt|in|cm|mm|px|pc)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression decl(QStringLiteral("(size|margin|margin-left|margin-top|margin-right|margin-bottom)\\s*:\\s*([^;]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    *page = PageSetup{0, 0, 0, 0, 0, 0};
    const auto m = rule.match(html.left(200000));
    if (!m.hasMatch())
        return;
    auto it = decl.globalMatch(m.captured(1));
    while (it.hasNext()) {
        const auto d = it.next();
        QList<int> v;
        auto li = len.globalMatch(d.captured(2));
        while (li.hasNext() && v.size() < 4) {
            const auto l = li.next();
            // The clamp comes before the conversion to int, so an absurdly long number cannot
            // overflow it.
            v.append(int(std::lround(std::clamp(cssLength(l.captured(1), l.captured(2)), 0.0, 1e6))));
        }
        const QString name = d.captured(1).toLower();
        if (name == QLatin1String("size") && v.size() >= 2) {
            page->width = v[0];
            page->height = v[1];
        } else if (name == QLatin1String("margin") && !v.isEmpty()) {
            // Missing values follow the CSS shorthand: right and bottom fall back to top, left to
            // right. "margin: 72pt 36pt" gives top and bottom 1440, right and left 720.
            const int t = v[0], r = v.value(1, t), b = v.value(2, t), l = v.value(3, r);
            page->top = t; page->right = r; page->bottom = b; page->left = l;
        } else if (!v.isEmpty()) {
            if (name.endsWith(QLatin1String("left"))) page->left = v[0];
            else if (name.endsWith(QLatin1String("top"))) page->top = v[0];
            else if (name.endsWith(QLatin1String("right"))) page->right = v[0];
            else if (name.endsWith(QLatin1String("bottom"))) page->bottom = v[0];
        }
    }
}

double scaledSize(double base, int adjustment)
{
    // <font size=1..7> as the HTML sizes relative to 3.
    static const double factor[] = {0.625, 0.8125, 1.0, 1.125, 1.5, 2.0, 3.0};
    // Adjustment 0 is HTML size 3 and maps to factor 1.0. With a base of 12, adjustment -2 gives
    // 7.5 and +4 gives 36; values outside that range take the nearest end.
    const int index = std::clamp(adjustment + 2, 0, 6);
    const double size = base * factor[index];
    // Shrinking stops at 6 points, or at the base itself when that is smaller: a base of 8 at -2
    // would be 5 and becomes 6, while a base of 5 stays 5.
    return std::max(size, std::min(6.0, base));
}

// Qt's HTML parser takes time that grows with the square of the nesting: elements nested
// deeper than MaxHtmlNesting are left out (their text stays), in one pass over the source.
QString boundNesting(const QString &html, bool *flattened)
{
    // These elements have no closing tag. Counted as open, each would add a level that nothing
    // takes away again.
    static const QSet<QString> empty{QStringLiteral("br"), QStringLiteral("img"), QStringLiteral("hr"),
                                     QStringLiteral("meta"), QStringLiteral("link"), QStringLiteral("input"),
                                     QStringLiteral("col"), QStringLiteral("area"), QStringLiteral("base"),
                                     QStringLiteral("wbr"), QStringLiteral("param"), QStringLiteral("source"),
                                     QStringLiteral("track"), QStringLiteral("embed"), QStringLiteral("basefont")};
    *flattened = false;
    QString out;
    std::vector<QString> open;      // names of the elements kept open
    QHash<QString, int> dropped;    // open elements left out, by name
    qsizetype last = 0;
    const qsizetype n = html.size();
    for (qsizetype i = html.indexOf(u'<'); i >= 0 && i < n; i = html.indexOf(u'<', i + 1)) {
        qsizetype j = i + 1;
        const bool closing = j < n && html[j] == u'/';
        if (closing)
            ++j;
        const qsizetype nameStart = j;
        while (j < n && (html[j].isLetterOrNumber()))
            ++j;
        if (j == nameStart)
            continue; // not a tag: comments, doctype, a lone "<"
        const qsizetype end = html.indexOf(u'>', j);
        if (end < 0)
            break;
        const QString name = html.mid(nameStart, j - nameStart).toLower();
        const bool selfClosing = html[end - 1] == u'/' || empty.contains(name);
        bool keep = true;
        if (closing) {
            // A closing tag is matched with a left-out opening of the same name first, since
            // left-out elements lie deeper than the kept ones. Both tags of the pair then
            // disappear together.
            if (int &d = dropped[name]; d > 0) {
                --d;
                keep = false;
            } else {
                // The search runs from the innermost element outwards, and closing one also closes
                // what is still open inside it: with div, p and b open, "</p>" leaves only div.
                // The expression std::next(it).base() is the forward iterator to the element
                // found. A closing tag without a match stays in the source and changes nothing
                // here.
                const auto it = std::find(open.rbegin(), open.rend(), name);
                if (it != open.rend())
                    open.erase(std::next(it).base(), open.end());
            }
        } else if (!selfClosing) {
            // a table's text stands in its cells: a table or row is kept only with room for them
            const int room = name == QLatin1String("tr") ? 2
                             : (name == QLatin1String("table") || name == QLatin1String("tbody")
                                || name == QLatin1String("thead") || name == QLatin1String("tfoot")) ? 3 : 1;
            // A table needs room for itself, a row and a cell, so it is kept with three levels
            // left and dropped with two. Without this margin the table could stay while its cells
            // were dropped.
            if (int(open.size()) + room > MaxHtmlNesting) {
                ++dropped[name];
                keep = false;
            } else {
                open.push_back(name);
            }
        }
        if (!keep) {
            // Copies the text up to the left-out tag and resumes behind it. Kept tags are not
            // copied one by one; they go along with the next piece.
            out += QStringView(html).mid(last, i - last);
            last = end + 1;
            *flattened = true;
        }
        i = end;
    }
    if (!*flattened)
        return html;
    out += QStringView(html).mid(last);
    return out;
}

// A row's align attribute reaches its cells (the table writers align whole rows).
QString alignCellsByRow(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)(tr|td|th|table)\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression align(QStringLiteral("\\balign\\s*=\\s*\"?\\s*(left|right|center|justify)"), QRegularExpression::CaseInsensitiveOption);
    if (!html.contains(QLatin1String("align"), Qt::CaseInsensitive))
        return html;
    QString out;
    out.reserve(html.size() + html.size() / 8);
    qsizetype last = 0;
    QString rowAlign;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString name = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        if (name == QLatin1String("tr") || name == QLatin1String("table")) {
            // Cleared at the start and end of rows and tables, so that a nested table does not
            // inherit the alignment of the row around it.
            rowAlign.clear();
            if (name == QLatin1String("tr") && !closing) {
                const auto a = align.match(m.captured(3));
                if (a.hasMatch())
                    rowAlign = a.captured(1).toLower();
            }
        } else if (!closing && !rowAlign.isEmpty() && !align.match(m.captured(3)).hasMatch()) {
            // Only cells without an align of their own are rewritten: in a row aligned right, "<td
            // width=5>" becomes "<td align=right width=5>".
            out += QStringView(html).mid(last, m.capturedStart(0) - last);
            out += u'<' + m.captured(2) + QStringLiteral(" align=") + rowAlign + m.captured(3) + u'>';
            last = m.capturedEnd(0);
        }
    }
    out += QStringView(html).mid(last);
    return out;
}

// <font size=n> as an explicit size scaled from the base, and the base font on the body when the
// fragment has no body of its own, so that the parser gives every run its final font (much
// faster than correcting the runs afterwards).
QString resolveFonts(const QString &html, const QFont &base, double baseSize)
{
    static const QRegularExpression fontTag(QStringLiteral("<font\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sizeAttr(QStringLiteral("\\bsize\\s*=\\s*\"?\\s*([+-]?)(\\d{1,3})\\s*\"?"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size() + 128);
    if (!html.contains(QLatin1String("<body"), Qt::CaseInsensitive)) {
        QString family = base.family();
        // The family name is placed inside a quoted style attribute, where any of these characters
        // would end the value or the tag early.
        family.remove(u'\'').remove(u'"').remove(u';').remove(u'<').remove(u'>');
        out += QStringLiteral("<body style=\"font-family:'%1'; font-size:%2pt\">").arg(family).arg(baseSize);
    }
    qsizetype last = 0;
    auto it = fontTag.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString attrs = m.captured(1);
        const auto sm = sizeAttr.match(attrs);
        if (!sm.hasMatch())
            continue;
        // A signed size is relative to 3. With a base of 12, "+1" becomes 4 and gives 13.5 points,
        // while a plain "5" gives 18.
        int n = sm.captured(2).toInt();
        if (sm.captured(1) == QLatin1String("+"))
            n = 3 + n;
        else if (sm.captured(1) == QLatin1String("-"))
            n = 3 - n;
        const double pt = scaledSize(baseSize, n - 3);
        // The size attribute is taken out so that the parser does not apply it on top of the
        // explicit point size. Other attributes, such as color, remain.
        QString rest = attrs;
        rest.remove(sm.capturedStart(0), sm.capturedLength(0));
        out += QStringView(html).mid(last, m.capturedStart(0) - last);
        out += QStringLiteral("<font style=\"font-size:%1pt\"").arg(pt) + rest + u'>';
        last = m.capturedEnd(0);
    }
    out += QStringView(html).mid(last);
    return out;
}

// Visits tables at every depth, an outer table before those in its cells, and also looks inside
// frames that are not tables.
void forEachTable(QTextFrame *frame, void (*fn)(QTextTable *))
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *t = qobject_cast<QTextTable *>(child))
            fn(t);
        forEachTable(child, fn);
    }
}

} // namespace

// The order of the steps matters: nesting is bounded before anything is parsed, fonts and pictures
// are settled in the temporary document, and the target's text changes only in the edit block at
// the end. The result is always true; left-out elements are reported through options.notice, if
// set.
bool insertHtml(QTextCursor &cursor, const QString &html, const HtmlImportOptions &options, PageSetup *page, QString *error)
{
    Q_UNUSED(error);
    if (page)
        readPageRule(html, page);
    QTextDocument *target = cursor.document();
    ContainedDocument tmp;
    tmp.setUndoRedoEnabled(false);
    tmp.setDefaultFont(options.base);
    // A font sized in pixels reports a point size of -1, so 12 points stand in for it.
    const double baseSize = options.base.pointSizeF() > 0 ? options.base.pointSizeF() : 12.0;
    bool flattened = false;
    const QString bounded = boundNesting(html, &flattened);
    if (flattened && options.notice)
        *options.notice = QStringLiteral("Elements nested more than %1 deep were left out; their text is kept.").arg(MaxHtmlNesting);
    tmp.setHtml(resolveFonts(alignCellsByRow(bounded), options.base, baseSize));
    // borderless tables (the table writers' layout grids) without a spacing of their own
    // give the spacing to the text
    for (QTextFrame *frame : tmp.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame); table && table->format().border() == 0) {
            QTextTableFormat tf = table->format();
            tf.setCellSpacing(0);
            tf.setCellPadding(std::max<qreal>(tf.cellPadding(), 1));
            table->setFormat(tf);
        }
    forEachTable(tmp.rootFrame(), keepFiguresWhole);

    const QStringList baseFamily{options.base.family()};
    // Keyed by source address, so a picture used several times is loaded and added once. Later
    // uses take its name and placeholder mark but keep their own width and height.
    QHash<QString, QTextImageFormat> pictures;
    // Make every run's font explicit so that it keeps its look wherever it goes.
    QTextCursor fix(&tmp);
    for (QTextBlock block = tmp.begin(); block.isValid(); block = block.next()) {
        auto fixFormat = [&](QTextCharFormat f) {
            // A size given by the source wins. Otherwise a relative size is worked out from the
            // base (adjustment 2 at 12 points gives 18) and then cleared, so that it is not
            // applied a second time.
            if (!f.hasProperty(QTextFormat::FontPointSize) && !f.hasProperty(QTextFormat::FontPixelSize)) {
                const int adj = f.intProperty(QTextFormat::FontSizeAdjustment);
                f.setFontPointSize(adj ? scaledSize(baseSize, adj) : baseSize);
            }
            f.clearProperty(QTextFormat::FontSizeAdjustment);
            if (!f.hasProperty(QTextFormat::FontFamilies) && !f.hasProperty(QTextFormat::FontFamily))
                f.setFontFamilies(baseFamily);
            // Imported runs must not carry a field number, or they could be taken for part of a
            // field already in the target.
            f.clearProperty(textfmt::FieldNumber);
            return f;
        };
        // Changes are collected first and applied after the loop, because setting a format can
        // split or merge fragments and so invalidate the iterator walking over them.
        QList<QPair<QTextFragment, QTextCharFormat>> changes;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            QTextCharFormat f = fixFormat(frag.charFormat());
            if (f.isImageFormat()) {
                QTextImageFormat img = f.toImageFormat();
                const QString src = img.name();
                auto found = pictures.find(src);
                if (found == pictures.end()) {
                    // The picture is added to the target, not to the temporary document, which is
                    // gone when this function returns. The run is then renamed to match.
                    const QTextImageFormat made = addPicture(target, loadPicture(src, options.imageFolder),
                                                             img.width(), img.height());
                    found = pictures.insert(src, made);
                }
                img.setName(found->name());
                if (img.width() > 4000)
                    img.setWidth(4000);
                if (img.height() > 4000)
                    img.setHeight(4000);
                if (found->hasProperty(textfmt::ImagePlaceholder))
                    img.setProperty(textfmt::ImagePlaceholder, true);
                f = img;
            }
            if (f != frag.charFormat())
                changes.append({frag, f});
        }
        for (const auto &[frag, f] : changes) {
            fix.setPosition(frag.position());
            fix.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            fix.setCharFormat(f);
        }
        // A paragraph has a character format of its own, which an empty one uses for its height
        // and for text typed into it. Correcting the fragments alone would miss it.
        const QTextCharFormat blockFormat = fixFormat(block.charFormat());
        if (blockFormat != block.charFormat()) {
            fix.setPosition(block.position());
            fix.setBlockCharFormat(blockFormat);
        }
    }
    // A fragment ends with the last paragraph; drop a trailing empty one that the importer
    // leaves after a table so the caret stands right after the table.
    cursor.beginEditBlock();
    // Removing the selection inside the edit block makes the replacement and the insertion a
    // single undo step.
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // content that opens with a table takes the place of an empty paragraph at the caret
    const bool startsWithTable = tmp.begin().length() == 1 && tmp.rootFrame()->childFrames().size() > 0
                                 && tmp.rootFrame()->childFrames().first()->firstPosition() == 1;
    TableSpot spot;
    if (startsWithTable)
        spot = prepareTableSpot(cursor);
    cursor.insertFragment(QTextDocumentFragment(&tmp));
    // Called in both cases: when the content does not open with a table, the spot is still the
    // default one, with absorbed false.
    finishTableSpot(target, spot, cursor.position());
    cursor.endEditBlock();
    keepRoomOfEmptyNeighbours(tableEndingAt(target, cursor.position()));
    return true;
}

bool insertHtmlFile(QTextCursor &cursor, const QString &path, const HtmlImportOptions &options, PageSetup *page, QString *error)
{
    QByteArray bytes;
    if (!readFileBytes(path, &bytes, error))
        return false;
    // The options are copied because the caller's are const. A folder given by the caller wins;
    // otherwise relative picture names are looked up beside the HTML file.
    HtmlImportOptions o = options;
    if (o.imageFolder.isEmpty())
        o.imageFolder = QFileInfo(path).absolutePath();
    return insertHtml(cursor, decodeText(bytes), o, page, error);
}

QString documentHtml(const QTextDocument *doc, const PageSetup &page)
{
    // toHtml refers to pictures by resource name, which means nothing outside this document. The
    // loop below replaces each name with the picture itself, re-encoded as PNG.
    QString html = doc->toHtml();
    // pictures as data: addresses
    QSet<QString> done;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QString name = f.toImageFormat().name();
            if (name.isEmpty() || done.contains(name))
                continue;
            // One replace covers every use of a name in the HTML, so each name is handled once. A
            // resource that does not convert to an image keeps its name as the address.
            done.insert(name);
            const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(name));
            QImage img = v.value<QImage>();
            if (img.isNull())
                continue;
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            // The name is escaped before the search because toHtml escapes it in the attribute; a
            // name containing "&" would not be found otherwise.
            html.replace(QStringLiteral("src=\"%1\"").arg(name.toHtmlEscaped()),
                         QStringLiteral("src=\"data:image/png;base64,%1\"").arg(QString::fromLatin1(png.toBase64())));
        }
    QStringList rule;
    // Divided by 20 to give points: a width of 12240 is written as 612pt, which readPageRule turns
    // back into 12240. The size is left out unless both sides are known.
    if (page.width > 0 && page.height > 0)
        rule << QStringLiteral("size: %1pt %2pt").arg(page.width / 20.0).arg(page.height / 20.0);
    // One positive margin is enough to write all four, in the top, right, bottom, left order that
    // readPageRule expects. Negative values are written as 0.
    if (page.top > 0 || page.right > 0 || page.bottom > 0 || page.left > 0)
        rule << QStringLiteral("margin: %1pt %2pt %3pt %4pt")
                    .arg(std::max(0, page.top) / 20.0).arg(std::max(0, page.right) / 20.0)
                    .arg(std::max(0, page.bottom) / 20.0).arg(std::max(0, page.left) / 20.0);
    if (!rule.isEmpty()) {
        const QString style = QStringLiteral("<style type=\"text/css\">\n@page { %1; }\n</style>").arg(rule.join(QStringLiteral("; ")));
        // In the head, the rule comes before the body and its embedded pictures, and so within the
        // stretch of source that readPageRule searches.
        const int head = html.indexOf(QLatin1String("</head>"));
        if (head >= 0)
            html.insert(head, style);
        else
            html.prepend(style);
    }
    return html;
}

bool saveHtmlFile(const QString &path, const QTextDocument *doc, const PageSetup &page, QString *error)
{
    return writeFileAtomically(path, documentHtml(doc, page).toUtf8(), error);
}

} // namespace textcore
