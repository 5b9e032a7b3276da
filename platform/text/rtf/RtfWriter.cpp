/*
 * Turns a QTextDocument into RTF bytes in two passes over its content. The first walks the blocks
 * to give fonts and colours their table numbers; the second writes the frame tree into a body
 * buffer. The header is put together last, so a number handed out while the body is written is
 * still listed in its table. Frames, blocks and tables call each other recursively and pass down
 * the table nesting level, which picks between document, cell and nested-cell markup. The writing
 * methods append to the same buffer, so the order of the calls is the order of the output.
 */
#include "platform/text/rtf/RtfWriter.h"

#include "platform/text/core/ParagraphFrames.h"
#include "platform/text/rtf/RtfFrames.h"

#include "platform/text/TextFormats.h"
#include "platform/text/rtf/RtfCodepage.h"
#include "platform/text/rtf/RtfUnits.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace rtf {
namespace {

// Holds the state of one conversion. run() appends to body_ and nothing empties it again, so an
// instance serves a single call.
class Writer {
public:
    Writer(const QTextDocument &doc, const PageSettings &page) : doc_(doc), page_(page)
    {
        // The default family is registered before anything else and so gets index 0, the font that
        // \deff0 in the header refers to.
        defaultFamily_ = doc.defaultFont().family();
        if (defaultFamily_.isEmpty())
            defaultFamily_ = QStringLiteral("Arial");
        // pointSizeF() is -1 for a font whose size was set in pixels; 12 points stand in for it.
        defaultPoints_ = doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : 12.0;
        fontIndex(defaultFamily_);
    }

    QByteArray run()
    {
        // Going from block to block with next() also reaches the text inside table cells, as they
        // are part of the same block list. The block's own format is scanned besides its fragments
        // because writeBlock writes it too, even for an empty paragraph.
        for (QTextBlock b = doc_.begin(); b.isValid(); b = b.next()) {
            scanFormat(b.charFormat());
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().isValid())
                    scanFormat(it.fragment().charFormat());
        }
        // Only an estimate to save reallocations; the buffer grows if markup or pictures need
        // more.
        body_.reserve(doc_.characterCount() * 2 + 1024);
        writeFrame(doc_.rootFrame(), 0, true);

        QByteArray out;
        out.reserve(body_.size() + 1024);
        out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\\deftab720\n{\\fonttbl";
        // The position in fonts_ is the number N of \fN, so the list must be written in order and
        // complete.
        for (int i = 0; i < fonts_.size(); ++i) {
            // Each font says its charset, so that other readers decode its bytes as we mean them.
            out += "{\\f" + QByteArray::number(i) + (isSymbolFamily(fonts_[i]) ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
            appendEscaped(out, fonts_[i]);
            out += ";}";
        }
        // The lone semicolon is the empty entry 0, the automatic colour. The first entry of
        // colors_ therefore becomes number 1, which is what colorIndex() returns for it.
        out += "}\n{\\colortbl;";
        for (const QColor &c : colors_)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
                   + "\\blue" + QByteArray::number(c.blue()) + ';';
        out += "}\n";
        // A value of 0 or below writes no word at all, which leaves that page measure to the
        // reader's default.
        auto pageWord = [&](const char *w, int v) {
            if (v > 0) out += '\\' + QByteArray(w) + QByteArray::number(v);
        };
        pageWord("paperw", page_.width);
        pageWord("paperh", page_.height);
        pageWord("margl", page_.marginLeft);
        pageWord("margr", page_.marginRight);
        pageWord("margt", page_.marginTop);
        pageWord("margb", page_.marginBottom);
        out += "\\sectd\n";
        out += body_;
        out += "}\n";
        return out;
    }

private:
    // ---- tables of fonts and colours --------------------------------------------------------

    QString familyOf(const QTextCharFormat &f) const
    {
        // Only the first family of the list is used, as an RTF run names a single font. An empty
        // list or an empty first name falls back to the document's default.
        const QVariant fams = f.property(QTextFormat::FontFamilies);
        if (fams.isValid()) {
            const QStringList l = fams.toStringList();
            if (!l.isEmpty() && !l.first().isEmpty())
                return l.first();
        }
        return defaultFamily_;
    }

    // Returns the number of a family and adds it to the table on first use. Names are compared
    // exactly, so two spellings that differ in case get two entries.
    int fontIndex(const QString &family)
    {
        auto it = fontIdx_.find(family);
        if (it != fontIdx_.end())
            return *it;
        const int i = static_cast<int>(fonts_.size());
        fonts_.append(family);
        fontIdx_.insert(family, i);
        return i;
    }

    int colorIndex(const QColor &c)
    {
        // rgb() drops the alpha channel, so colours that differ only in transparency share one
        // entry; the table has no place for alpha anyway.
        const QRgb key = c.rgb();
        auto it = colorIdx_.find(key);
        if (it != colorIdx_.end())
            return *it;
        colors_.append(c);
        // Taken after the append, so the numbering starts at 1: the first colour is stored at
        // position 0 and gets index 1.
        const int i = static_cast<int>(colors_.size()); // entry 0 is "auto"
        colorIdx_.insert(key, i);
        return i;
    }

    // The tests for a set brush are the same as in writeCharProps, so that the table gets the
    // colours that the runs refer to.
    void scanFormat(const QTextCharFormat &f)
    {
        fontIndex(familyOf(f));
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            colorIndex(f.foreground().color());
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            colorIndex(f.background().color());
    }

    // ---- escaping ---------------------------------------------------------------------------

    static bool isSymbolFamily(const QString &family)
    {
        return family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
    }

    // Writes a byte as \'hh. For 0xe9 the high half is 14 and the low half 9, which gives \'e9.
    static void appendHexByte(QByteArray &out, unsigned char b)
    {
        static const char hex[] = "0123456789abcdef";
        out += "\\'";
        out += hex[b >> 4];
        out += hex[b & 15];
    }

    // In a symbol font (\fcharset2) bytes are Symbol-encoded: only the characters the Symbol
    // font has at their own ASCII byte go in as they are; the others as \u with the Symbol byte
    // (or "?") for readers without Unicode.
    static void appendEscaped(QByteArray &out, QStringView s, bool symbol = false)
    {
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            switch (c) {
            case u'\\': out += "\\\\"; continue;
            case u'{': out += "\\{"; continue;
            case u'}': out += "\\}"; continue;
            case u'\t': out += "\\tab "; continue;
            case 0x2028: out += "\\line "; continue;
            case 0x00A0: out += "\\~"; continue;
            case 0x00AD: out += "\\-"; continue;
            case 0x2011: out += "\\_"; continue;
            // The placeholder of an empty field is dropped; the field's start and end marks from
            // writeBlock are enough to show where it is.
            case textfmt::EmptyFieldChar: continue;
            default: break;
            }
            // With a symbol font a character may stay literal only if its Symbol byte equals its
            // own code; otherwise the reader would show a different glyph for that byte.
            const unsigned char sb = symbol ? unicodeToSymbol(c) : 0;
            if (c >= 0x20 && c < 0x80 && (!symbol || sb == c)) {
                out += static_cast<char>(c);
                continue;
            }
            // Control characters other than the tab handled above have no place in RTF text and
            // are dropped.
            if (c < 0x20)
                continue;
            out += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(c)));
            const unsigned char fb = symbol ? sb : unicodeToCp1252(c);
            if (fb >= (symbol ? 0x20 : 0x80))
                appendHexByte(out, fb);
            else
                out += "\\'3f"; // "?" as an escape: some readers mishandle a literal fallback
        }
    }

    // ---- body -------------------------------------------------------------------------------

    // Writes the blocks and tables of a frame (the document, or one table cell's content).
    // In a cell, level is the table's nesting level; 0 for the document itself.
    void writeFrameItems(QTextFrame::iterator it, QTextFrame::iterator end, int level, bool topLevel)
    {
        // True until the first item of the frame has been dealt with; only there can the empty
        // block before a table be skipped.
        bool first = true;
        for (; it != end; ++it) {
            // A table raises the nesting level by one. Any other child frame has its content
            // written in place at the same level.
            if (QTextFrame *child = it.currentFrame()) {
                if (auto *table = qobject_cast<QTextTable *>(child))
                    writeTable(table, level + 1);
                else
                    writeFrame(child, level, false);
                first = false;
                continue;
            }
            const QTextBlock b = it.currentBlock();
            if (!b.isValid())
                continue;
            // Looks one item ahead, because the markup after a block depends on whether it is the
            // last one and whether a frame follows.
            auto next = it;
            ++next;
            const bool last = next == end;
            const bool tableNext = !last && next.currentFrame() != nullptr;
            // Qt keeps an empty block before a table at the start of a frame; it has no RTF
            // paragraph of its own.
            if (first && tableNext && b.length() <= 1) {
                // A length of 1 is just the block separator, so the block holds no text.
                first = false;
                continue;
            }
            first = false;
            writeBlock(b, level);
            // Here \par stands between items. The last paragraph of a cell is closed by the \cell
            // or \nestcell that writeTable adds; a \par before that would show up as an extra
            // empty paragraph.
            if (!last)
                body_ += "\\par\n";
            else if (!topLevel)
                body_ += '\n';
        }
    }

    void writeFrame(QTextFrame *frame, int level, bool topLevel)
    {
        writeFrameItems(frame->begin(), frame->end(), level, topLevel);
    }

    void writeParaProps(const QTextBlockFormat &f, int level)
    {
        // Resets paragraph and character properties, so that nothing carries over from the
        // paragraph before and values equal to the defaults can be left out below.
        body_ += "\\pard\\plain";
        if (level > 0) {
            // \intbl alone means nesting level 1; deeper levels need \itap with the number.
            body_ += "\\intbl";
            if (level > 1)
                body_ += "\\itap" + QByteArray::number(level);
        }
        // Vertical flags are masked off first. A format without any horizontal flag ends up as
        // left aligned.
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) body_ += "\\qc";
        else if (a & Qt::AlignJustify) body_ += "\\qj";
        else if (a & Qt::AlignRight) body_ += "\\qr";
        else body_ += "\\ql";
        // Lengths that round to 0 twips are skipped, as \pard has already set them to 0. Negative
        // ones are written, which a hanging first line needs.
        auto len = [&](const char *w, double units) {
            const int t = unitsToTwips(units);
            if (t != 0) body_ += '\\' + QByteArray(w) + QByteArray::number(t);
        };
        len("li", f.leftMargin());
        len("ri", f.rightMargin());
        len("fi", f.textIndent());
        len("sb", textcore::spacingBefore(f)); // a frame's room comes back with its borders
        len("sa", textcore::spacingAfter(f));
        for (const QTextOption::Tab &t : f.tabPositions()) {
            // The word for the kind of tab has to come before its \tx position. A left tab has no
            // such word.
            if (t.type == QTextOption::RightTab) body_ += "\\tqr";
            else if (t.type == QTextOption::CenterTab) body_ += "\\tqc";
            else if (t.type == QTextOption::DelimiterTab) body_ += "\\tqdec";
            body_ += "\\tx" + QByteArray::number(std::max(0, unitsToTwips(t.position)));
        }
        // Page breaks are left out inside tables and written for paragraphs of the document level
        // only.
        if (level == 0 && (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            body_ += "\\pagebb";
        body_ += paragraphFrameRtf(f);
    }

    void writeCharProps(const QTextCharFormat &f)
    {
        body_ += "\\f" + QByteArray::number(fontIndex(familyOf(f)));
        // \fs counts half points, so 10.5 points become \fs21. A format without a size of its own
        // takes the document's default, and the lower limit of 1 keeps a zero or negative size out
        // of the output.
        const double pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : defaultPoints_;
        body_ += "\\fs" + QByteArray::number(std::max(1, static_cast<int>(std::lround(pt * 2))));
        // RTF knows bold or not bold: weights above Medium, such as DemiBold, are written as bold,
        // while Medium itself is not.
        if (f.fontWeight() > QFont::Medium) body_ += "\\b";
        if (f.fontItalic()) body_ += "\\i";
        if (f.fontUnderline()) body_ += "\\ul";
        if (f.fontStrikeOut()) body_ += "\\strike";
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            body_ += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            body_ += "\\chcbpat" + QByteArray::number(colorIndex(f.background().color()));
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) body_ += "\\super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) body_ += "\\sub";
    }

    // Writes one paragraph without its end mark, which the callers add. The character format of
    // the block comes first, so that a paragraph without fragments still keeps its font and size.
    void writeBlock(const QTextBlock &b, int level)
    {
        writeParaProps(b.blockFormat(), level);
        writeCharProps(b.charFormat());
        // Ends the last control word; without the space, text that starts with a letter or digit
        // would be read as part of that word.
        body_ += ' ';
        int openField = 0;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            // A fragment outside a field yields 0. For fragments with the numbers 0, 3, 3, 5, 0 a
            // start mark goes before the second, an end and a new start before the fourth, and an
            // end before the last.
            const int field = f.intProperty(textfmt::FieldNumber);
            if (field != openField) {
                if (openField)
                    body_ += "{\\*\\txfieldend}";
                if (field)
                    body_ += "{\\*\\txfieldstart\\txfieldflags0 }";
                openField = field;
            }
            if (f.isImageFormat()) {
                const QString text = frag.text();
                // Neighbouring pictures with the same format share one fragment that has a
                // character for each of them, so the picture is written once per character.
                for (qsizetype i = 0; i < text.size(); ++i)
                    writeImage(f.toImageFormat());
                continue;
            }
            // Runs sharing a format share its control words, built once per format.
            auto cached = runPrefix_.constFind(frag.charFormatIndex());
            if (cached == runPrefix_.constEnd()) {
                // writeCharProps can only append to body_, so the real body is swapped out while
                // the prefix is built and swapped back afterwards. The saved prefix contains the
                // opening brace that is closed after the text.
                QByteArray saved;
                saved.swap(body_);
                body_ += '{';
                writeCharProps(f);
                body_ += ' ';
                cached = runPrefix_.insert(frag.charFormatIndex(), body_);
                body_.swap(saved);
            }
            body_ += *cached;
            appendEscaped(body_, frag.text(), isSymbolFamily(familyOf(f)));
            body_ += '}';
        }
        // A field is closed at the end of the block at the latest. One that runs over two
        // paragraphs thus gets its own pair of marks in each.
        if (openField)
            body_ += "{\\*\\txfieldend}";
    }

    void writeImage(const QTextImageFormat &f)
    {
        // The picture may be stored in the document as a QImage, a QPixmap or the bytes of an
        // image file. If none of these gives an image, nothing is written and the text goes on
        // without it.
        const QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage img;
        if (res.canConvert<QImage>() && res.typeId() == QMetaType::QImage)
            img = res.value<QImage>();
        else if (res.typeId() == QMetaType::QPixmap)
            img = res.value<QPixmap>().toImage();
        else if (res.typeId() == QMetaType::QByteArray)
            img.loadFromData(res.toByteArray());
        if (img.isNull())
            return;
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        if (!img.save(&buf, "PNG"))
            return;
        // \picw and \pich carry the pixel size, the goal words the size on the page. A format
        // without a width or height falls back to the pixel count, read as layout units.
        const double w = f.width() > 0 ? f.width() : img.width();
        const double h = f.height() > 0 ? f.height() : img.height();
        body_ += "{\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich"
                 + QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(unitsToTwips(w))
                 + "\\pichgoal" + QByteArray::number(unitsToTwips(h)) + '\n';
        const QByteArray hex = png.toHex();
        // Breaks the hex data into lines of 128 digits, which is 64 bytes; mid() simply returns
        // less at the end.
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            body_ += hex.mid(i, 128);
            body_ += '\n';
        }
        body_ += '}';
    }

    // Column widths in twips: fixed constraints as given, percentages of the text width,
    // the rest sharing what is left equally.
    QList<int> columnTwips(const QTextTable *t) const
    {
        const int cols = t->columns();
        // Without page values a width of 12240 less two margins of 1440 is assumed, which gives
        // 9360. The sum is done in long long and limited afterwards, so extreme margins cannot
        // overflow it or leave a zero or negative width.
        const long long pageText = (page_.width > 0 ? page_.width : 12240LL)
                                   - (page_.marginLeft > 0 ? page_.marginLeft : 1440LL)
                                   - (page_.marginRight > 0 ? page_.marginRight : 1440LL);
        const int textWidth = static_cast<int>(std::clamp(pageText, 1440LL, 31680LL));
        const QList<QTextLength> c = t->format().columnWidthConstraints();
        QList<int> w(cols, 0);
        int used = 0, variable = 0;
        // Each column between 30 twips and a page's worth, so that the running sums written as
        // \cellx stay in range.
        constexpr int maxColumn = 31680;
        for (int i = 0; i < cols; ++i) {
            if (i < c.size() && c[i].type() == QTextLength::FixedLength)
                w[i] = std::clamp(unitsToTwips(c[i].rawValue()), 30, maxColumn);
            else if (i < c.size() && c[i].type() == QTextLength::PercentageLength)
                w[i] = std::clamp(static_cast<int>(std::clamp(c[i].rawValue(), 0.0, 100.0) * textWidth / 100.0), 30, maxColumn);
            else
                ++variable;
            // Columns without a constraint are still 0 here and add nothing; the cap keeps the sum
            // inside an int for very many columns.
            used = std::min(used + w[i], 1 << 28);
        }
        if (variable) {
            // With a text width of 9360, one fixed column of 2880 and two free ones, each free
            // column gets (9360 - 2880) / 2 = 3240. If the others use up the width, 300 is the
            // least.
            const int share = std::max(300, (textWidth - used) / variable);
            for (int &x : w)
                if (x == 0) x = share;
        }
        return w;
    }

    void writeRowDef(const QTextTable *t, int row, const QList<int> &widths)
    {
        const QTextTableFormat tf = t->format();
        const bool border = tf.border() > 0;
        // \trgaph is the space at the sides of the cell text, taken here from the table's padding.
        const int pad = std::max(0, unitsToTwips(tf.cellPadding()));
        body_ += "\\trowd\\trgaph" + QByteArray::number(pad) + "\\trleft0";
        if (border)
            body_ += "\\trbrdrt\\brdrs\\brdrw10\\trbrdrl\\brdrs\\brdrw10\\trbrdrb\\brdrs\\brdrw10"
                     "\\trbrdrr\\brdrs\\brdrw10\\trbrdrh\\brdrs\\brdrw10\\trbrdrv\\brdrs\\brdrw10";
        // \cellx gives the right edge of a cell, not its width: columns of 2340 and 3240 are
        // written as 2340 and 5580. It also ends the cell's definition, so merge and border words
        // must come before it.
        int right = 0;
        for (int c = 0; c < t->columns(); ++c) {
            // For a position covered by a merged cell, cellAt() returns that merged cell, so its
            // row and column differ from the position asked for. A cell spanning two rows and two
            // columns gets both "first" words at its top left and both "continued" words at its
            // bottom right.
            const QTextTableCell cell = t->cellAt(row, c);
            if (cell.row() == row && cell.rowSpan() > 1) body_ += "\\clvmgf";
            else if (cell.row() != row) body_ += "\\clvmrg";
            if (cell.column() == c && cell.columnSpan() > 1) body_ += "\\clmgf";
            else if (cell.column() != c) body_ += "\\clmrg";
            if (border)
                body_ += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                         "\\clbrdrr\\brdrs\\brdrw10";
            right += widths[c];
            body_ += "\\cellx" + QByteArray::number(right);
        }
        body_ += '\n';
    }

    // Level 1 tables carry their row definition before the cells; nested ones after them, in
    // \*\nesttableprops, as word processors expect.
    void writeTable(QTextTable *t, int level)
    {
        const QList<int> widths = columnTwips(t);
        for (int r = 0; r < t->rows(); ++r) {
            if (level == 1)
                writeRowDef(t, r, widths);
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // A position covered by a merged cell still gets an empty paragraph and a cell
                // mark, because the number of cell marks in a row has to match the number of
                // \cellx in its definition.
                if (cell.row() == r && cell.column() == c) {
                    writeFrameItems(cell.begin(), cell.end(), level, false);
                } else {
                    writeParaProps(QTextBlockFormat(), level);
                    body_ += ' ';
                }
                body_ += level == 1 ? "\\cell\n" : "\\nestcell\n";
            }
            if (level == 1) {
                body_ += "\\row\n";
            } else {
                body_ += "{\\*\\nesttableprops";
                writeRowDef(t, r, widths);
                body_ += "\\nestrow}\n";
            }
        }
        // What follows the table in the same frame starts with a plain paragraph again.
        body_ += level == 1 ? "\\pard\\plain\n" : "\\pard\\plain\\intbl\\itap" + QByteArray::number(level - 1) + "\n";
    }

    // Only a reference, so the document must outlive the writer; writeRtf uses it within a single
    // statement.
    const QTextDocument &doc_;
    PageSettings page_;
    QString defaultFamily_;
    double defaultPoints_ = 12.0;
    // fonts_ holds the table in output order and fontIdx_ finds the number of a name. colors_ and
    // colorIdx_ work the same way, but with numbers one higher than the position.
    QStringList fonts_;
    QHash<QString, int> fontIdx_;
    QList<QColor> colors_;
    QHash<QRgb, int> colorIdx_;
    QByteArray body_;
    // Keyed by the format index of the document, which is valid because one writer serves one
    // document.
    QHash<int, QByteArray> runPrefix_;
};

} // namespace

QByteArray writeRtf(const QTextDocument &doc, const PageSettings &page)
{
    return Writer(doc, page).run();
}

} // namespace rtf
