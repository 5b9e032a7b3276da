/*
 * Turns a text document into a self-contained binary form and back, and keeps documents within the
 * limits that form allows. Writing walks the frames into a body while collecting the formats and
 * pictures it refers to, then puts those lists ahead of the body. Reading has two stages: parse
 * checks the bytes and fills a Parsed, and build changes the document through a cursor after parse
 * has succeeded, so refused data leaves the target as it was. The table limits tested while
 * reading are tested again on live documents before a file is saved, so the two sides must change
 * together.
 */
#include "platform/text/core/NativeData.h"

#include "platform/text/TextFormats.h"
#include "platform/text/core/DocumentOps.h"
#include "platform/text/core/Files.h"
#include "platform/text/core/PageLayout.h"

#include <QBrush>
#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

namespace textcore {

namespace {

constexpr char Magic[4] = {'T', 'X', 'N', 'D'};
// parse accepts exactly this number, so raising it makes data written earlier unreadable unless
// parse learns to take both.
constexpr quint32 Version = 1;
// Counts the tables around a piece of content: the root frame is read at depth 0, and the cells of
// a table at nesting level d at depth d. That is the same count as tablesOf makes, so what
// fitsNativeData lets through is not refused here.
constexpr int MaxDepth = MaxTableNesting;
constexpr quint32 MaxCells = MaxTableCells; // far above any real table, low enough to stay fast

// These numbers are stored in the data. A new kind needs a new number, and a branch in both
// writeValue and readValue, because an unknown kind has no length to skip by and ends the reading.
enum ValueKind : quint8 {
    KBool = 1, KInt = 2, KDouble = 3, KString = 4, KColor = 5, KBrush = 6,
    KLength = 7, KLengthList = 8, KStringList = 9, KTabs = 10, KPen = 11,
};
// Stored in front of each item; readItems refuses any other value.
enum ItemTag : quint8 { TagBlock = 1, TagTable = 2 };

// ---------------------------------------------------------------- writing

class Writer {
public:
    QByteArray out;
    void u8(quint8 v) { out.append(char(v)); }
    void u16(quint16 v) { u8(v & 0xff); u8(v >> 8); }
    // Lowest byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
    void u32(quint32 v) { for (int i = 0; i < 4; ++i) u8((v >> (8 * i)) & 0xff); }
    void i64(qint64 v) { quint64 u = quint64(v); for (int i = 0; i < 8; ++i) u8((u >> (8 * i)) & 0xff); }
    // The bit pattern goes out as an integer, so the value comes back exactly, without rounding
    // through text.
    void f64(double v) { quint64 u; std::memcpy(&u, &v, 8); i64(qint64(u)); }
    // The length comes first, in bytes and not characters: for a string it is the size of its
    // UTF-8 form.
    void bytes(const QByteArray &b) { u32(quint32(b.size())); out.append(b); }
    void str(const QString &s) { bytes(s.toUtf8()); }
};

// Serialises one document, one run per object: the format and picture lists fill up as the body is
// written and are not reset.
class DocWriter {
public:
    explicit DocWriter(const QTextDocument *doc) : m_doc(doc) {}

    QByteArray run()
    {
        // The body must be written first although it comes last in the data: formatIndex fills
        // m_formats and m_images during the walk, and both lists have to be complete before their
        // counts are written.
        Writer body;
        writeFrame(body, m_doc->rootFrame());
        Writer w;
        w.out.append(Magic, 4);
        w.u32(Version);
        w.u32(quint32(nextFieldNumber(m_doc)));
        // A document without this property gives 0, which is stored as 1, the same starting value
        // that Parsed has.
        w.u32(quint32(std::max(1, m_doc->property(textfmt::NextTableSerialProperty).toInt())));
        w.str(m_doc->defaultFont().family());
        w.f64(m_doc->defaultFont().pointSizeF());
        w.u32(quint32(m_images.size()));
        for (const QString &name : m_images) {
            // Pictures come in the order of first use. One that has no image data is still listed,
            // with 0 bytes, and addImages shows the placeholder for it.
            w.str(name);
            w.bytes(imageBytes(name));
        }
        w.u32(quint32(m_formats.size()));
        for (const QByteArray &f : m_formats)
            w.out.append(f);
        w.out.append(body.out);
        return w.out;
    }

private:
    // A resource may be held as an image, a pixmap or still encoded bytes. Each is brought to a
    // QImage and encoded again, so the data holds PNG whatever the source format was, as the
    // reader expects.
    QByteArray imageBytes(const QString &name) const
    {
        const QVariant v = m_doc->resource(QTextDocument::ImageResource, QUrl(name));
        QImage img;
        if (v.typeId() == QMetaType::QImage)
            img = v.value<QImage>();
        else if (v.typeId() == QMetaType::QPixmap)
            img = v.value<QPixmap>().toImage();
        else if (v.typeId() == QMetaType::QByteArray)
            img.loadFromData(v.toByteArray());
        // Reached when the resource is unknown, of another type, or did not decode.
        if (img.isNull())
            return {};
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return png;
    }

    // Writes property id, kind and value, or nothing at all for a kind it does not know. The head
    // is written inside the matching branch for that reason: formatIndex sees from the unchanged
    // size that the property was left out and does not count it.
    static void writeValue(Writer &w, int id, const QVariant &v)
    {
        const int t = v.typeId();
        auto head = [&](quint8 kind) { w.u32(quint32(id)); w.u8(kind); };
        switch (t) {
        case QMetaType::Bool: head(KBool); w.u8(v.toBool()); return;
        // The integer types share one 64-bit form. The original type is not recorded; readValue
        // picks int again when the number fits.
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: head(KInt); w.i64(v.toLongLong()); return;
        case QMetaType::Double: case QMetaType::Float: head(KDouble); w.f64(v.toDouble()); return;
        case QMetaType::QString: head(KString); w.str(v.toString()); return;
        case QMetaType::QStringList: {
            head(KStringList);
            const QStringList l = v.toStringList();
            w.u32(quint32(l.size()));
            for (const QString &s : l) w.str(s);
            return;
        }
        case QMetaType::QColor: head(KColor); w.u32(v.value<QColor>().rgba()); return;
        case QMetaType::QBrush: {
            const QBrush b = v.value<QBrush>();
            // the style as Qt numbers it (0 none, 1 solid, up to the hatch patterns); gradients
            // and textures keep their colour as a solid brush
            const Qt::BrushStyle style = b.style() <= Qt::DiagCrossPattern ? b.style() : Qt::SolidPattern;
            head(KBrush); w.u8(quint8(style)); w.u32(b.color().rgba()); return;
        }
        case QMetaType::QPen: {
            const QPen p = v.value<QPen>();
            head(KPen); w.u8(quint8(p.style())); w.f64(p.widthF()); w.u32(p.color().rgba()); return;
        }
        default: break;
        }
        if (t == qMetaTypeId<QTextLength>()) {
            const QTextLength l = v.value<QTextLength>();
            head(KLength); w.u8(quint8(l.type())); w.f64(l.rawValue()); return;
        }
        // Column widths and tab positions are both variant lists, so the first element decides. An
        // empty list goes on to the tab branch below and comes back as an empty list either way.
        if (t == QMetaType::QVariantList && !v.toList().isEmpty()
            && v.toList().first().typeId() == qMetaTypeId<QTextLength>()) { // column widths
            const QVariantList l = v.toList();
            head(KLengthList); w.u32(quint32(l.size()));
            for (const QVariant &x : l) {
                const QTextLength len = x.value<QTextLength>();
                w.u8(quint8(len.type())); w.f64(len.rawValue());
            }
            return;
        }
        if (t == QMetaType::QVariantList) { // tab positions
            const QVariantList l = v.toList();
            head(KTabs); w.u32(quint32(l.size()));
            for (const QVariant &x : l) {
                const auto tab = x.value<QTextOption::Tab>();
                w.f64(tab.position); w.u8(quint8(tab.type)); w.u16(tab.delimiter.unicode());
            }
            return;
        }
        // other kinds are not produced by this program's documents
    }

    // Returns the place of a format in the format list, adding it when it is new. Formats are
    // compared by their serialised bytes; properties come from a QMap in key order, so two formats
    // with the same written properties give the same bytes and share one entry.
    quint32 formatIndex(const QTextFormat &f)
    {
        Writer w;
        w.i64(f.type());
        const QMap<int, QVariant> props = f.properties();
        // The properties go to a writer of their own because their count stands before them and is
        // known after the loop.
        Writer pw;
        quint32 count = 0;
        for (auto it = props.begin(); it != props.end(); ++it) {
            // The object index numbers objects within one document and would mean nothing in
            // another, so it is dropped as well.
            if (it.key() == QTextFormat::ObjectIndex || it.key() == QTextFormat::TableCellRowSpan
                || it.key() == QTextFormat::TableCellColumnSpan)
                continue; // spans are written with each cell
            if (it.key() == QTextFormat::ObjectType && it.value().toInt() == QTextFormat::TableCellObject)
                continue; // set by the table itself
            // A property that writeValue skipped must not be counted, or the reader would take the
            // following bytes for a property.
            const int before = pw.out.size();
            writeValue(pw, it.key(), it.value());
            if (pw.out.size() != before)
                ++count;
        }
        w.u32(count);
        w.out.append(pw.out);
        // Picture names are gathered here since each format in the body passes through this
        // method. The set keeps a picture used several times from being stored more than once.
        if (f.isImageFormat()) {
            const QString name = f.toImageFormat().name();
            if (!name.isEmpty() && !m_imageSet.contains(name)) {
                m_imageSet.insert(name);
                m_images.append(name);
            }
        }
        const auto found = m_formatIds.constFind(w.out);
        if (found != m_formatIds.constEnd())
            return *found;
        const quint32 id = quint32(m_formats.size());
        m_formats.append(w.out);
        m_formatIds.insert(w.out, id);
        return id;
    }

    // One paragraph: its two formats, then its runs. The block's char format is stored apart from
    // the runs, so an empty paragraph keeps its font.
    void writeBlock(Writer &w, const QTextBlock &b)
    {
        w.u8(TagBlock);
        w.u32(formatIndex(b.blockFormat()));
        w.u32(formatIndex(b.charFormat()));
        // Gathered first because the number of runs is written before them.
        QList<QTextFragment> frags;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            frags.append(it.fragment());
        w.u32(quint32(frags.size()));
        for (const QTextFragment &f : frags) {
            w.u32(formatIndex(f.charFormat()));
            w.str(f.text());
        }
    }

    // The content of the root frame, tables within tables written without recursion (documents
    // can nest tables deeply). Each frame's or cell's items are gathered before their count is
    // known; plain frames inside are flattened into them.
    void writeFrame(Writer &w, QTextFrame *frame)
    {
        // A step of the walk in one of two roles, told apart by next: below 0 it collects the
        // items of a frame or cell, from 0 on it is the index of the next cell of a table.
        struct Task {
            Writer *out = nullptr; // where the finished task's bytes go
            // items of a frame or cell
            Writer items;
            quint32 count = 0;
            std::vector<QTextFrame::iterator> at;
            // or a table: its cells, each a head and then its items
            QList<QTextTableCell> cells;
            qsizetype next = -1;
        };
        // The out pointers lead into the items writer of tasks further down, and task is still
        // used after a push. A deque keeps references to its other elements when one is added or
        // removed at the end; a vector would move them.
        std::deque<Task> stack; // references stay valid as tasks are pushed
        auto pushItems = [&stack](QTextFrame::iterator it, Writer *out) {
            Task t;
            t.out = out;
            t.at.push_back(it);
            stack.push_back(std::move(t));
        };
        pushItems(frame->begin(), &w);
        while (!stack.empty()) {
            Task &task = stack.back();
            if (task.next >= 0) { // a table
                // Nothing is left to write for the table: its head and cells went straight into
                // the writer of the frame or cell around it.
                if (task.next == task.cells.size()) {
                    stack.pop_back();
                    continue;
                }
                const QTextTableCell cell = task.cells[task.next++];
                // The head goes out now and the items when the pushed task finishes. This table is
                // not looked at again until then, so the next cell's head cannot get in between.
                writeCellHead(*task.out, cell);
                pushItems(cell.begin(), task.out);
                continue;
            }
            // Every iterator has run out, so the count is final and can go out ahead of the
            // collected bytes.
            if (task.at.empty()) {
                finishItems(task.items, task.count);
                task.out->u32(task.count);
                task.out->out.append(task.items.out);
                stack.pop_back();
                continue;
            }
            QTextFrame::iterator &it = task.at.back();
            if (it.atEnd()) {
                task.at.pop_back();
                continue;
            }
            QTextFrame *child = it.currentFrame();
            const QTextBlock block = it.currentBlock();
            // Step on before anything is pushed: adding to task.at may move its elements and leave
            // this reference dangling, and the walk must resume behind the child, not at it.
            ++it;
            if (auto *t = qobject_cast<QTextTable *>(child)) {
                // A table counts as one item, however many cells it has.
                ++task.count;
                Task table;
                table.out = &task.items;
                table.cells = writeTableHead(task.items, t);
                table.next = 0;
                stack.push_back(std::move(table));
            } else if (child) {
                // The child's iterator is worked off first, then the outer one goes on. Both add
                // to the same items and count, so the paragraphs keep their order and only the
                // frame itself is lost.
                task.at.push_back(child->begin()); // plain frames are flattened
            } else if (block.isValid()) {
                writeBlock(task.items, block);
                ++task.count;
            }
        }
    }

    // An empty frame or cell still holds one paragraph.
    void finishItems(Writer &items, quint32 &count)
    {
        // The reader refuses a root frame without items, so an empty one gets a paragraph with
        // default formats and no runs.
        if (count > 0)
            return;
        items.u8(TagBlock);
        items.u32(formatIndex(QTextBlockFormat()));
        items.u32(formatIndex(QTextCharFormat()));
        items.u32(0);
        count = 1;
    }

    // Writes the table's format, size and number of cells, and returns the cells for writeFrame to
    // write one at a time.
    QList<QTextTableCell> writeTableHead(Writer &w, QTextTable *t)
    {
        w.u8(TagTable);
        w.u32(formatIndex(t->format()));
        w.u32(quint32(t->rows()));
        w.u32(quint32(t->columns()));
        QList<QTextTableCell> cells;
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                // cellAt gives the same merged cell for each position it covers, so a cell is
                // taken only at its top left corner. In a 2 by 2 table with the top row merged,
                // position (0,1) reports column 0 and is skipped, which leaves 3 cells.
                const QTextTableCell cell = t->cellAt(r, c);
                if (cell.row() == r && cell.column() == c)
                    cells.append(cell);
            }
        w.u32(quint32(cells.size()));
        return cells;
    }

    // Five numbers, 20 bytes; with the item count that follows, a cell takes at least the 24 bytes
    // that readItems counts on.
    void writeCellHead(Writer &w, const QTextTableCell &cell)
    {
        w.u32(quint32(cell.row()));
        w.u32(quint32(cell.column()));
        w.u32(quint32(cell.rowSpan()));
        w.u32(quint32(cell.columnSpan()));
        w.u32(formatIndex(cell.format()));
    }

    const QTextDocument *m_doc;
    QList<QByteArray> m_formats;
    // Serialised format to its index in m_formats; the two must grow together.
    QHash<QByteArray, quint32> m_formatIds;
    // The list keeps the order for writing, m_imageSet answers whether a name is already in it.
    QStringList m_images;
    QSet<QString> m_imageSet;
};

// ---------------------------------------------------------------- reading

struct Fragment {
    quint32 format;
    QString text;
};
// Cell and Item contain each other, through vectors, so Item has to be declared ahead.
struct Item;
struct Cell {
    quint32 row, column, rowSpan, columnSpan, format;
    std::vector<Item> content;
};
// One paragraph or one table, by tag; the fields of the other kind keep their defaults.
struct Item {
    quint8 tag = TagBlock;
    quint32 blockFormat = 0, charFormat = 0; // block; tables use blockFormat for their format
    std::vector<Fragment> fragments;
    quint32 rows = 0, columns = 0;
    std::vector<Cell> cells;
};

// All of the data in checked form, before a document is touched. Once parse has returned true,
// build can use the format indexes and cell positions without testing them again.
struct Parsed {
    quint32 nextField = 1;
    quint32 nextTableSerial = 1;
    QString fontFamily;
    double fontSize = 0;
    std::vector<std::pair<QString, QByteArray>> images;
    std::vector<QTextFormat> formats;
    std::vector<Item> items;
};

// Reads numbers and strings from the data, with an error that sticks: after the first failure the
// reads give 0 or empty values and the position stays put. Callers may therefore read several
// fields in a row and test failed() once, but must test it before using a value as an index.
class Reader {
public:
    Reader(const QByteArray &data) : m_data(data) {}
    QString error;
    bool failed() const { return !error.isEmpty(); }
    // The first reason is kept, since later ones tend to be consequences of it.
    void fail(const QString &why) { if (error.isEmpty()) error = why; }

    bool need(qint64 n)
    {
        if (failed()) return false;
        // Compares with what is left instead of adding n to the position, so a huge n cannot
        // overflow.
        if (n < 0 || m_data.size() - m_pos < n) { fail(QStringLiteral("the data is truncated")); return false; }
        return true;
    }
    quint8 u8() { if (!need(1)) return 0; return quint8(m_data[m_pos++]); }
    quint16 u16() { quint16 a = u8(); return quint16(a | (u8() << 8)); }
    quint32 u32() { if (!need(4)) return 0; quint32 v = 0; for (int i = 0; i < 4; ++i) v |= quint32(quint8(m_data[m_pos++])) << (8 * i); return v; }
    qint64 i64() { if (!need(8)) return 0; quint64 v = 0; for (int i = 0; i < 8; ++i) v |= quint64(quint8(m_data[m_pos++])) << (8 * i); return qint64(v); }
    double f64() { const quint64 u = quint64(i64()); double d; std::memcpy(&d, &u, 8); return d; }
    // A failed length read gives 0, and need(0) still answers false after a failure, so the result
    // is empty.
    QByteArray bytes() { const quint32 n = u32(); if (!need(n)) return {}; QByteArray b = m_data.mid(m_pos, n); m_pos += n; return b; }
    QString str() { return QString::fromUtf8(bytes()); }
    // A count of elements each at least minSize bytes long must fit in what is left.
    quint32 count(int minSize)
    {
        // With 8 bytes left and elements of at least 4, a count of 3 is refused (12 > 8). A
        // damaged count thus fails at once instead of driving a long loop or a large allocation.
        // The product is formed in 64 bits, where it cannot wrap.
        const quint32 n = u32();
        if (!failed() && qint64(n) * minSize > m_data.size() - m_pos) { fail(QStringLiteral("a count is larger than the data")); return 0; }
        return failed() ? 0 : n;
    }
    bool atEnd() const { return m_pos == m_data.size(); }
    qint64 pos() const { return m_pos; }

private:
    // A reference, not a copy: the array must outlive the reader.
    const QByteArray &m_data;
    qint64 m_pos = 0;
};

// The counterpart of writeValue. Each branch must take exactly the bytes that were written for its
// kind, or everything after it is read from the wrong place. Enum values out of range are replaced
// by a plain default rather than cast.
QVariant readValue(Reader &r, quint8 kind)
{
    switch (kind) {
    case KBool: return bool(r.u8());
    case KInt: {
        const qint64 v = r.i64();
        // Qt's integer properties are looked up as int variants; a 64-bit variant would read as 0
        // there. Larger numbers, such as big unsigned ones, stay 64-bit.
        if (v >= INT_MIN && v <= INT_MAX) return int(v);
        return v;
    }
    case KDouble: return r.f64();
    case KString: return r.str();
    case KStringList: {
        QStringList l;
        const quint32 n = r.count(4);
        for (quint32 i = 0; i < n && !r.failed(); ++i) l.append(r.str());
        return l;
    }
    case KColor: return QColor::fromRgba(r.u32());
    case KBrush: {
        const quint8 style = r.u8();
        const QColor c = QColor::fromRgba(r.u32());
        // The colour has been read by now even though it is not used, so the position is right for
        // the next property.
        if (style == Qt::NoBrush)
            return QBrush();
        return QBrush(c, style <= Qt::DiagCrossPattern ? Qt::BrushStyle(style) : Qt::SolidPattern);
    }
    case KPen: {
        const quint8 style = r.u8();
        const double width = r.f64();
        const QColor c = QColor::fromRgba(r.u32());
        QPen p(c, width, style <= Qt::CustomDashLine ? Qt::PenStyle(style) : Qt::SolidLine);
        return p;
    }
    case KLength: {
        const quint8 type = r.u8();
        const double v = r.f64();
        return QVariant::fromValue(QTextLength(type <= 2 ? QTextLength::Type(type) : QTextLength::VariableLength, v));
    }
    case KLengthList: {
        // as Qt keeps column widths: a list of variants, each a QTextLength
        QVariantList l;
        // 9 bytes each: 1 for the type and 8 for the value.
        const quint32 n = r.count(9);
        for (quint32 i = 0; i < n && !r.failed(); ++i) {
            const quint8 type = r.u8();
            const double v = r.f64();
            l.append(QVariant::fromValue(QTextLength(type <= 2 ? QTextLength::Type(type) : QTextLength::VariableLength, v)));
        }
        return l;
    }
    case KTabs: {
        QVariantList l;
        // 11 bytes each: 8 for the position, 1 for the type, 2 for the delimiter.
        const quint32 n = r.count(11);
        for (quint32 i = 0; i < n && !r.failed(); ++i) {
            QTextOption::Tab tab;
            tab.position = r.f64();
            const quint8 type = r.u8();
            tab.type = type <= 3 ? QTextOption::TabType(type) : QTextOption::LeftTab;
            tab.delimiter = QChar(r.u16());
            l.append(QVariant::fromValue(tab));
        }
        return l;
    }
    default:
        r.fail(QStringLiteral("unknown value kind %1").arg(kind));
        return {};
    }
}

// Font values that QFont would refuse (we never write them): dropped, so a damaged file still
// opens with the default for that property.
bool plausibleFontValue(quint32 id, const QVariant &v)
{
    // A value of an unexpected kind, such as a text that is no number, converts to 0 and falls
    // outside each of these ranges; a NaN size fails the comparisons too.
    switch (id) {
    case QTextFormat::FontWeight:
        return v.toInt() >= 1 && v.toInt() <= 1000;
    case QTextFormat::FontPointSize:
        return v.toDouble() > 0 && v.toDouble() <= 1638;
    case QTextFormat::FontPixelSize:
        return v.toInt() > 0 && v.toInt() <= 2000;
    case QTextFormat::FontStretch:
        return v.toInt() >= 1 && v.toInt() <= 4000;
    default:
        return true;
    }
}

// Reads one entry of the format list. Damaged structure fails the whole data, while a single
// property that cannot be used is skipped.
QTextFormat readFormat(Reader &r)
{
    const qint64 type = r.i64();
    // Checked before the conversion to int below, which could otherwise cut the number down to a
    // different, valid looking type.
    if (type < 0 || type > QTextFormat::UserFormat + 0xffff) {
        r.fail(QStringLiteral("bad format type"));
        return {};
    }
    QTextFormat f{int(type)};
    // 5 bytes is the id and the kind; the value comes on top, so this is a lower bound.
    const quint32 n = r.count(5);
    for (quint32 i = 0; i < n && !r.failed(); ++i) {
        const quint32 id = r.u32();
        const quint8 kind = r.u8();
        // Read before the tests below, because a skipped property must still be consumed.
        const QVariant v = readValue(r, kind);
        // spans come from the cell records, never from a format
        if (id == QTextFormat::ObjectIndex || id == QTextFormat::TableCellRowSpan
            || id == QTextFormat::TableCellColumnSpan || id > 0x7fffffff)
            continue;
        if (!plausibleFontValue(id, v))
            continue;
        f.setProperty(int(id), v);
    }
    return f;
}

// Reads the content of the root frame or of one cell and checks it against the format list, which
// must be complete by now. It calls itself for each cell; the depth test bounds that recursion. On
// failure the items may be half filled, and parse reports false.
void readItems(Reader &r, Parsed &p, std::vector<Item> &items, int depth)
{
    if (depth > MaxDepth) {
        r.fail(QStringLiteral("tables are nested too deeply"));
        return;
    }
    const quint32 n = r.count(5);
    // Returns the index even when it is out of range, so the format may be looked up only after
    // failed() has been tested, as the checks below do.
    auto checkFormat = [&](quint32 f) {
        if (f >= p.formats.size())
            r.fail(QStringLiteral("a format index is out of range"));
        return f;
    };
    for (quint32 i = 0; i < n && !r.failed(); ++i) {
        Item item;
        item.tag = r.u8();
        if (item.tag == TagBlock) {
            item.blockFormat = checkFormat(r.u32());
            item.charFormat = checkFormat(r.u32());
            const quint32 nf = r.count(8);
            for (quint32 k = 0; k < nf && !r.failed(); ++k) {
                Fragment f;
                f.format = checkFormat(r.u32());
                f.text = r.str();
                item.fragments.push_back(std::move(f));
            }
            if (!r.failed() && (!p.formats[item.blockFormat].isBlockFormat() || !p.formats[item.charFormat].isCharFormat()))
                r.fail(QStringLiteral("a paragraph has a format of the wrong kind"));
            for (const Fragment &f : item.fragments)
                if (!r.failed() && !p.formats[f.format].isCharFormat())
                    r.fail(QStringLiteral("a text run has a format of the wrong kind"));
        } else if (item.tag == TagTable) {
            item.blockFormat = checkFormat(r.u32());
            item.rows = r.u32();
            item.columns = r.u32();
            // The product is taken in 64 bits: 65536 rows by 65536 columns would come out as 0 in
            // 32 bits and pass.
            if (!r.failed() && (item.rows == 0 || item.columns == 0 || item.columns > MaxTableColumns
                                || quint64(item.rows) * item.columns > MaxCells))
                r.fail(QStringLiteral("a table has an impossible size"));
            if (!r.failed() && !p.formats[item.blockFormat].isTableFormat())
                r.fail(QStringLiteral("a table has a format of the wrong kind"));
            const quint32 nc = r.count(24);
            // One mark for each grid position, allocated after the size check so that a damaged
            // size cannot ask for too much memory.
            std::vector<char> covered(r.failed() ? 0 : size_t(item.rows) * item.columns, 0);
            for (quint32 k = 0; k < nc && !r.failed(); ++k) {
                Cell c;
                c.row = r.u32();
                c.column = r.u32();
                c.rowSpan = r.u32();
                c.columnSpan = r.u32();
                c.format = checkFormat(r.u32());
                if (r.failed())
                    break;
                // The spans are compared with the room left, not added to the position, which
                // could wrap. In a table of 3 rows, a cell in row 1 may span at most 2. The row
                // and column tests come first and keep the subtractions from going below 0.
                if (c.row >= item.rows || c.column >= item.columns || c.rowSpan == 0 || c.columnSpan == 0
                    || c.rowSpan > item.rows - c.row || c.columnSpan > item.columns - c.column) {
                    r.fail(QStringLiteral("a table cell lies outside its table"));
                    break;
                }
                for (quint32 y = c.row; y < c.row + c.rowSpan && !r.failed(); ++y)
                    for (quint32 x = c.column; x < c.column + c.columnSpan; ++x) {
                        // Overlapping cells could not be merged into a grid. A position that no
                        // cell covers is accepted; build leaves it as the empty cell insertTable
                        // made.
                        char &cov = covered[size_t(y) * item.columns + x];
                        if (cov) {
                            r.fail(QStringLiteral("table cells overlap"));
                            break;
                        }
                        cov = 1;
                    }
                if (!r.failed() && !p.formats[c.format].isCharFormat())
                    r.fail(QStringLiteral("a table cell has a format of the wrong kind"));
                readItems(r, p, c.content, depth + 1);
                item.cells.push_back(std::move(c));
            }
        } else {
            r.fail(QStringLiteral("unknown element %1").arg(item.tag));
        }
        items.push_back(std::move(item));
    }
}

// Layout of the data (all integers little-endian; strings are a u32 byte count and UTF-8):
//   "TXND"            4 bytes magic
//   u32 version       1
//   u32 next field number, u32 next table serial (the document's counters)
//   string default font family, f64 default font point size
//   u32 n pictures    each: string resource name, u32 byte count + PNG bytes
//   u32 n formats     each: i64 QTextFormat type, u32 n properties, each:
//                       u32 property id, u8 value kind, value (see ValueKind and readValue)
//   items             the root frame: u32 n items, each:
//     u8 1 paragraph: u32 block format, u32 block char format, u32 n runs,
//                     each: u32 char format, string text (U+FFFC a picture, U+200B an empty field)
//     u8 2 table:     u32 table format, u32 rows, u32 columns, u32 n cells, each:
//                     u32 row, u32 column, u32 row span, u32 column span, u32 cell format,
//                     items (the cell's content, same shape)
// Formats are referred to by index in the format list. Nothing may follow the items.
bool parse(const QByteArray &data, Parsed &p, QString *error)
{
    // Reads the parts in the order of the layout above; the formats have to come before the items,
    // which are checked against them.
    Reader r(data);
    // Tested apart from the reader so that empty or foreign data gets a message of its own instead
    // of one about corruption.
    if (data.size() < 4 || std::memcmp(data.constData(), Magic, 4) != 0) {
        if (error) *error = data.isEmpty() ? QStringLiteral("the document data is empty")
                                           : QStringLiteral("this is not document data (wrong signature)");
        return false;
    }
    r.need(4);
    for (int i = 0; i < 4; ++i) r.u8();
    const quint32 version = r.u32();
    if (!r.failed() && version != Version)
        r.fail(QStringLiteral("document data version %1 is not supported").arg(version));
    p.nextField = r.u32();
    p.nextTableSerial = r.u32();
    p.fontFamily = r.str();
    p.fontSize = r.f64();
    const quint32 ni = r.count(8);
    for (quint32 i = 0; i < ni && !r.failed(); ++i) {
        QString name = r.str();
        QByteArray bytes = r.bytes();
        p.images.emplace_back(std::move(name), std::move(bytes));
    }
    // At least 12 bytes each: 8 for the type and 4 for the property count.
    const quint32 nf = r.count(12);
    for (quint32 i = 0; i < nf && !r.failed(); ++i)
        p.formats.push_back(readFormat(r));
    readItems(r, p, p.items, 0);
    // Bytes left over mean that the counts do not match the content, so the data is refused rather
    // than partly used.
    if (!r.failed() && !r.atEnd())
        r.fail(QStringLiteral("unexpected bytes after the document"));
    // Only the root frame needs an item; a cell without any stays as the empty paragraph the new
    // table gives it.
    if (!r.failed() && p.items.empty())
        r.fail(QStringLiteral("the document has no paragraph"));
    if (r.failed()) {
        if (error) *error = QStringLiteral("corrupt document data at byte %1: %2").arg(r.pos()).arg(r.error);
        return false;
    }
    return true;
}

// inCell: the items are a table cell's content, whose first paragraph's char format is the
// cell's own format (set by the caller afterwards; setting it here would make the table
// rebuild its grid for every cell).
void build(QTextCursor &cursor, const Parsed &p, const std::vector<Item> &items, bool fresh, bool firstMerges,
           bool inCell = false)
{
    // fresh means that the cursor already stands in an empty paragraph waiting to be used, so the
    // first item takes it over instead of adding one. firstMerges means that this paragraph
    // belongs to the document being inserted into and keeps its own formats; just the runs are
    // added to it.
    for (const Item &item : items) {
        if (item.tag == TagBlock) {
            const QTextBlockFormat bf = p.formats[item.blockFormat].toBlockFormat();
            const QTextCharFormat bcf = p.formats[item.charFormat].toCharFormat();
            if (fresh) {
                if (!firstMerges) {
                    if (cursor.blockFormat() != bf)
                        cursor.setBlockFormat(bf);
                    if (!inCell)
                        cursor.setBlockCharFormat(bcf);
                }
            } else {
                // Each paragraph after the first opens a new block with both of its formats.
                cursor.insertBlock(bf, bcf);
            }
            fresh = false;
            firstMerges = false;
            inCell = false;
            for (const Fragment &f : item.fragments)
                if (!f.text.isEmpty())
                    cursor.insertText(f.text, p.formats[f.format].toCharFormat());
        } else {
            // The table starts with its full grid and no spans, so each cell record finds its own
            // cell by row and column. Spans are made at the end.
            QTextTable *t = cursor.insertTable(int(item.rows), int(item.columns), p.formats[item.blockFormat].toTableFormat());
            for (const Cell &c : item.cells) {
                QTextTableCell cell = t->cellAt(int(c.row), int(c.column));
                QTextCursor cc = cell.firstCursorPosition();
                // The new cell has one empty paragraph, hence fresh. The recursion is as deep as
                // the tables are nested, which readItems has limited.
                build(cc, p, c.content, true, false, true);
                // the cell's own format last: its first paragraph's char format is the same
                cell = t->cellAt(int(c.row), int(c.column));
                // setting a cell's format makes the table rebuild its grid: only when it differs
                const QTextCharFormat want = p.formats[c.format].toCharFormat();
                QTextCharFormat have = cell.format();
                // The table sets these itself, and the writer leaves them out of cell formats.
                // Without clearing them the two formats would differ each time and the comparison
                // would save nothing.
                for (int id : {int(QTextFormat::ObjectIndex), int(QTextFormat::ObjectType),
                               int(QTextFormat::TableCellRowSpan), int(QTextFormat::TableCellColumnSpan)})
                    have.clearProperty(id);
                QTextCharFormat wantPlain = want;
                wantPlain.clearProperty(QTextFormat::ObjectType);
                if (have.properties() != wantPlain.properties())
                    cell.setFormat(want);
            }
            // spans last: a format set on a cell would reset them
            for (const Cell &c : item.cells)
                if (c.rowSpan > 1 || c.columnSpan > 1)
                    t->mergeCells(int(c.row), int(c.column), int(c.rowSpan), int(c.columnSpan));
            // The paragraph behind the table exists already. Marking it fresh makes the next item
            // use it; otherwise each table would be followed by one extra empty paragraph.
            cursor.setPosition(t->lastPosition() + 1);
            fresh = true;
            firstMerges = false;
        }
    }
}

// Registers a picture under each name the data uses, before build inserts runs that refer to them.
void addImages(QTextDocument *doc, const Parsed &p)
{
    QSet<QString> held;
    for (const auto &[name, bytes] : p.images) {
        QImage img;
        // No bytes is how the writer marks a picture it had no image for; damaged PNG data is
        // treated the same way instead of failing the whole document.
        if (bytes.isEmpty() || !img.loadFromData(bytes, "PNG"))
            img = placeholderImage();
        doc->addResource(QTextDocument::ImageResource, QUrl(name), img);
        held.insert(name);
    }
    // a picture the data names without holding it shows the placeholder: the name is never
    // looked up anywhere else
    for (const QTextFormat &f : p.formats)
        if (f.isImageFormat()) {
            const QString name = f.toImageFormat().name();
            if (!held.contains(name)) {
                doc->addResource(QTextDocument::ImageResource, QUrl(name), placeholderImage());
                held.insert(name);
            }
        }
}

} // namespace

// The size and nesting limits are not tested here. A caller that needs the data to read back asks
// fitsNativeData first, as saveNativeFile does.
QByteArray writeNativeData(const QTextDocument *doc)
{
    return DocWriter(doc).run();
}

// Replaces the whole document. Parsing comes first, so on failure the document, its undo history
// and its modified flag are unchanged.
bool readNativeData(const QByteArray &data, QTextDocument *doc, QString *error)
{
    Parsed p;
    if (!parse(data, p, error))
        return false;
    const LayoutPause pause(doc);
    // Undo is off while the content is replaced, so loading cannot be undone step by step and no
    // history of the earlier content remains; the previous setting comes back at the end.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    // A missing family or a size out of range leaves the document's present default font; a NaN
    // fails the comparisons too.
    if (!p.fontFamily.isEmpty() && p.fontSize > 0 && p.fontSize < 2000) {
        QFont f = doc->defaultFont();
        f.setFamily(p.fontFamily);
        f.setPointSizeF(p.fontSize);
        doc->setDefaultFont(f);
    }
    addImages(doc, p);
    QTextCursor c(doc);
    c.beginEditBlock();
    build(c, p, p.items, true, false);
    c.endEditBlock();
    // The stored counter is unsigned and may exceed an int: 4000000000 would turn negative. It is
    // capped at 2 to the power of 30 before the conversion.
    setNextFieldNumber(doc, int(std::min<quint32>(p.nextField, 1u << 30)));
    doc->setProperty(textfmt::NextTableSerialProperty, int(std::min<quint32>(p.nextTableSerial, 1u << 30)));
    doc->setUndoRedoEnabled(undo);
    // Comes last, because building the content marks the document as modified.
    doc->setModified(false);
    return true;
}

// Inserts at the cursor in place of its selection. Unlike readNativeData it leaves the default
// font and both counters of the document alone, and it keeps undo as it is. Data that does not
// parse leaves the selection in place.
bool insertNativeData(const QByteArray &data, QTextCursor &cursor, QString *error)
{
    Parsed p;
    if (!parse(data, p, error))
        return false;
    QTextDocument *doc = cursor.document();
    addImages(doc, p);
    // Opened before the selection is removed, so that one undo brings back the old text and takes
    // out the new.
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // The first paragraph joins the one at the cursor, taking no paragraph formats.
    build(cursor, p, p.items, true, true);
    cursor.endEditBlock();
    return true;
}

// The data starts offset bytes into the file and runs to its end; what stands before it is not
// looked at.
bool loadNativeFile(const QString &path, qint64 offset, QTextDocument *doc, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return false;
    }
    // An offset equal to the size passes here and is reported by parse as empty data.
    if (offset < 0 || offset > f.size()) {
        if (error) *error = QStringLiteral("%1 is shorter than the offset %2").arg(path).arg(offset);
        return false;
    }
    if (!f.seek(offset)) {
        if (error) *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray data = f.readAll();
    QString why;
    if (!readNativeData(data, doc, &why)) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    return true;
}

// Writes the data behind the first offset bytes of the existing file, which are kept as they are.
bool saveNativeFile(const QString &path, qint64 offset, const QTextDocument *doc, QString *error)
{
    // The prefix is held in memory, so the offset is limited to 1048576 bytes.
    if (offset < 0 || offset > (1 << 20)) {
        if (error) *error = QStringLiteral("bad offset %1").arg(offset);
        return false;
    }
    QByteArray prefix;
    if (offset > 0) {
        // Read now, because writing replaces the whole file and not just the part behind the
        // offset.
        QFile old(path);
        if (old.open(QIODevice::ReadOnly))
            prefix = old.read(offset);
        // Makes up what the old file lacks with zero bytes, so the data starts at the offset in
        // any case: with offset 512 and an old file of 100 bytes, 412 are added.
        prefix.append(QByteArray(offset - prefix.size(), '\0'));
    }
    // the earlier file stays rather than be replaced by one that would not read back
    QString why;
    if (!fitsNativeData(doc, &why)) {
        if (error)
            *error = QStringLiteral("cannot write %1: %2").arg(path, why);
        return false;
    }
    return writeFileAtomically(path, prefix + writeNativeData(doc), error);
}

namespace {

// Every table of the document with its nesting depth, outer tables before inner ones, without
// recursion (documents can nest deeply).
std::vector<std::pair<QTextTable *, int>> tablesOf(const QTextDocument *doc)
{
    std::vector<std::pair<QTextTable *, int>> out;
    // Worked off from the end as a stack. Among tables side by side the later ones enter the
    // result first, so callers must not count on document order.
    std::vector<std::pair<QTextFrame *, int>> todo{{doc->rootFrame(), 0}};
    while (!todo.empty()) {
        const auto [frame, depth] = todo.back();
        todo.pop_back();
        const QList<QTextFrame *> children = frame->childFrames();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            auto *table = qobject_cast<QTextTable *>(*it);
            // Plain frames do not add to the depth, as the writer flattens them: a table in a
            // frame in a cell of an outermost table has depth 2.
            const int d = depth + (table ? 1 : 0);
            if (table)
                out.emplace_back(table, d);
            todo.emplace_back(*it, d);
        }
    }
    return out;
}

QString tooLarge(const QTextTable *t)
{
    return QStringLiteral("a table of %1 rows and %2 columns is larger than a document holds (%3 cells, %4 columns)")
        .arg(t->rows()).arg(t->columns()).arg(MaxTableCells).arg(MaxTableColumns);
}

// The same size limits as in readItems, measured on live tables. The first table that breaks them
// sets the message.
bool tablesFit(const std::vector<std::pair<QTextTable *, int>> &tables, QString *why)
{
    for (const auto &[t, depth] : tables)
        if (quint32(t->columns()) > MaxTableColumns || quint64(t->rows()) * quint64(t->columns()) > MaxTableCells) {
            if (why)
                *why = tooLarge(t);
            return false;
        }
    return true;
}

} // namespace

// True when the document, once written, stays within the limits of the reader. Changes nothing;
// fitNativeLimits is the call that reshapes a document.
bool fitsNativeData(const QTextDocument *doc, QString *why)
{
    const auto tables = tablesOf(doc);
    if (!tablesFit(tables, why))
        return false;
    for (const auto &[t, depth] : tables)
        if (depth > MaxTableNesting) {
            if (why)
                *why = QStringLiteral("tables are nested deeper than a document holds (%1 levels)").arg(MaxTableNesting);
            return false;
        }
    return true;
}

// Brings a document within the limits where that is possible. Tables nested too deeply are
// replaced by their paragraphs; an oversized table cannot be helped, so the result is false and
// the document stays as it was.
bool fitNativeLimits(QTextDocument *doc, bool *flattened, QString *why)
{
    *flattened = false;
    if (!tablesFit(tablesOf(doc), why))
        return false;
    // the outermost tables beyond the limit, last first so that earlier positions hold
    std::vector<QTextTable *> deep;
    // Tables deeper still lie inside these and go with them. Being of equal depth, none of those
    // collected contains another, so removing one leaves the other pointers valid.
    for (const auto &[t, depth] : tablesOf(doc))
        if (depth == MaxTableNesting + 1)
            deep.push_back(t);
    if (deep.empty())
        return true;
    // Replacing a table shifts just the positions behind it.
    std::sort(deep.begin(), deep.end(), [](QTextTable *a, QTextTable *b) { return a->firstPosition() > b->firstPosition(); });
    QTextCursor c(doc);
    c.beginEditBlock();
    for (QTextTable *t : deep) {
        // its paragraphs (those of tables inside it too), each with its runs and their formats
        struct Run { QString text; QTextCharFormat format; };
        std::vector<std::vector<Run>> paragraphs;
        for (QTextBlock b = doc->findBlock(t->firstPosition()); b.isValid() && b.position() <= t->lastPosition(); b = b.next()) {
            std::vector<Run> runs;
            for (auto it = b.begin(); !it.atEnd(); ++it)
                runs.push_back({it.fragment().text(), it.fragment().charFormat()});
            // Empty paragraphs are dropped, so the empty cells of a table do not turn into a row
            // of blank lines.
            if (!runs.empty())
                paragraphs.push_back(std::move(runs));
        }
        // Taken while the table still exists: the place of the mark that opens it, where its text
        // goes afterwards.
        const int at = t->firstPosition() - 1;
        // Removing all rows deletes the table itself, so t must not be used from here on; its text
        // and formats were copied above.
        t->removeRows(0, t->rows());
        c.setPosition(at);
        // The first paragraph continues the one at the cursor, and a break goes between the
        // following ones: 3 paragraphs need 2 breaks.
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            if (i > 0)
                c.insertBlock();
            for (const Run &r : paragraphs[i]) {
                if (r.format.isImageFormat())
                    for (qsizetype k = 0; k < r.text.size(); ++k)
                        c.insertImage(r.format.toImageFormat());
                else
                    c.insertText(r.text, r.format);
            }
        }
    }
    // Closes the edit block around all replacements, which makes them a single undo step.
    c.endEditBlock();
    *flattened = true;
    return true;
}

} // namespace textcore
