/*
 * Turns help source text into pages whose body is RTF, and collects errors about page headers.
 * parse reads the source once, line by line, gathering lines into blocks and blocks into a page,
 * which is rendered when the next "==" line or the end of the source closes it. Rendering runs
 * from pageRtf through blockRtf and inlineRtf to escaped. A bad header does not stop the reading,
 * so one run reports them all.
 */
#include "data/db/HelpSource.h"

#include <QRegularExpression>
#include <QSet>

namespace helpsource {

namespace {

// The colour table's leading semicolon leaves entry 0 as the default colour, so \cf1 is black and
// \cf2 the dark blue of the headings.
const QString kHeader = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                                       "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green51\\blue102;}\n");
const QString kBody = QStringLiteral("\\f0\\fs20\\cf1 ");

QString escaped(QChar c)
{
    switch (c.unicode()) {
    case '\\': return QStringLiteral("\\\\");
    case '{': return QStringLiteral("\\{");
    case '}': return QStringLiteral("\\}");
    default: break;
    }
    if (c.unicode() < 0x80)
        return QString(c);
    // Signed 16-bit, as RTF readers expect, with "?" for those that cannot show it.
    return QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
}

enum class Kind { Paragraph, Bullet, Numbered, Heading };

// List items hang: the bullet or number at the first-line indent, the text at the left indent.
// The tab stop is measured from where the first line starts, as the text control lays tabs
// out, so it equals the hanging indent.

struct Block {
    Kind kind = Kind::Paragraph;
    QString number; // "1." for numbered items
    QString text;
};

QString blockRtf(const Block &b)
{
    const QString text = inlineRtf(b.text.trimmed());
    switch (b.kind) {
    case Kind::Heading:
        // \pard resets paragraph settings only, so bold, size and colour are put back by hand;
        // otherwise the next block would inherit them. \fs counts half points: 22 is 11 pt.
        return QStringLiteral("\\pard\\sb160\\sa60\\keepn\\b\\fs22\\cf2 %1\\b0\\fs20\\cf1\\par\n").arg(text);
    case Kind::Bullet:
        // The bullet starts at 360 - 240 = 120 twips and the tab of 240 brings the text to 360,
        // level with its wrapped lines.
        return QStringLiteral("\\pard\\li360\\fi-240\\sa60\\tx240 \\bullet\\tab %1\\par\n").arg(text);
    case Kind::Numbered:
        return QStringLiteral("\\pard\\li360\\fi-300\\sa60\\tx300 %1\\tab %2\\par\n").arg(b.number, text);
    case Kind::Paragraph:
        break;
    }
    return QStringLiteral("\\pard\\sa120 %1\\par\n").arg(text);
}

QString pageRtf(const QVector<Block> &blocks)
{
    QString rtf = kHeader + kBody;
    for (int i = 0; i < blocks.size(); ++i) {
        QString b = blockRtf(blocks[i]);
        // A list ends with the paragraph's space below it.
        const bool listItem = blocks[i].kind == Kind::Bullet || blocks[i].kind == Kind::Numbered;
        // A bullet followed by a numbered item, or the reverse, still counts as one list.
        const bool lastOfList = listItem && (i + 1 == blocks.size() || (blocks[i + 1].kind != Kind::Bullet && blocks[i + 1].kind != Kind::Numbered));
        if (lastOfList)
            b.replace(QLatin1String("\\sa60"), QLatin1String("\\sa120"));
        rtf += b;
    }
    // The last paragraph mark closes the text: no empty paragraph after it.
    if (rtf.endsWith(QLatin1String("\\par\n")))
        rtf.chop(5);
    return rtf + QStringLiteral("}");
}

} // namespace

QString inlineRtf(const QString &text)
{
    QString out;
    // Each flag stands for a brace group still open in the output; both must be closed at the end,
    // or the page's own closing brace would be used up.
    bool bold = false, italic = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Tested before the single star, which would otherwise read "**" as italic switched on and
        // off again.
        if (c == QLatin1Char('*') && i + 1 < text.size() && text[i + 1] == QLatin1Char('*')) {
            bold = !bold;
            out += bold ? QStringLiteral("{\\b ") : QStringLiteral("}");
            ++i;
            continue;
        }
        if (c == QLatin1Char('*')) {
            italic = !italic;
            out += italic ? QStringLiteral("{\\i ") : QStringLiteral("}");
            continue;
        }
        out += escaped(c);
    }
    // An unclosed mark ends with the paragraph.
    if (bold)
        out += QLatin1Char('}');
    if (italic)
        out += QLatin1Char('}');
    return out;
}

ParseResult parse(const QString &source)
{
    ParseResult result;
    static const QRegularExpression header(QStringLiteral(R"(^==\s*(\d+)\s+(\S.*?)\s*$)"));
    static const QRegularExpression numbered(QStringLiteral(R"(^(\d+\.)\s+(.*)$)"));
    QSet<int> seen;
    Page page;
    bool inPage = false;
    QVector<Block> blocks;
    Block current;
    bool open = false;
    auto flushBlock = [&] {
        if (open && !current.text.trimmed().isEmpty())
            blocks.push_back(current);
        current = Block();
        open = false;
    };
    // The open block has to be stored before the page is rendered, or its last paragraph would be
    // lost.
    auto flushPage = [&] {
        flushBlock();
        if (inPage) {
            page.rtf = pageRtf(blocks);
            result.pages.push_back(page);
        }
        blocks.clear();
    };
    const QStringList lines = source.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Skipped before anything else, so a comment line inside a paragraph does not end it.
        if (line.startsWith(QLatin1Char('%')))
            continue;
        if (line.startsWith(QLatin1String("=="))) {
            flushPage();
            const QRegularExpressionMatch m = header.match(line);
            // After a bad header, text is ignored up to the next good one.
            if (!m.hasMatch()) {
                result.errors << QStringLiteral("line %1: a page header needs a number and a title").arg(n + 1);
                inPage = false;
                continue;
            }
            page = Page();
            page.number = m.captured(1).toInt();
            page.title = m.captured(2);
            page.line = n + 1;
            // The repeated page is still added to the result; callers have to look at the errors
            // before using the pages.
            if (seen.contains(page.number))
                result.errors << QStringLiteral("line %1: page %2 is given twice").arg(n + 1).arg(page.number);
            seen.insert(page.number);
            inPage = true;
            continue;
        }
        if (!inPage)
            continue;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            flushBlock();
            continue;
        }
        if (trimmed.startsWith(QLatin1String("### "))) {
            flushBlock();
            blocks.push_back({Kind::Heading, {}, trimmed.mid(4)});
            continue;
        }
        // Taken from the untrimmed line: "  - x" continues the open item instead of starting a new
        // one.
        const bool indented = line.startsWith(QLatin1Char(' '));
        if (!indented && (trimmed.startsWith(QLatin1String("- ")))) {
            flushBlock();
            current = {Kind::Bullet, {}, trimmed.mid(2)};
            open = true;
            continue;
        }
        if (const QRegularExpressionMatch m = numbered.match(trimmed); !indented && m.hasMatch()) {
            flushBlock();
            current = {Kind::Numbered, m.captured(1), m.captured(2)};
            open = true;
            continue;
        }
        // Any other line joins the open block, indented or not: "- a" followed by "  b" gives the
        // item "a b".
        if (open)
            current.text += QLatin1Char(' ') + trimmed;
        else {
            current = {Kind::Paragraph, {}, trimmed};
            open = true;
        }
    }
    // No header follows the last page, so it is closed here.
    flushPage();
    return result;
}

} // namespace helpsource
