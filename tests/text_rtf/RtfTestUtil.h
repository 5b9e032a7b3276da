/*
 * Loads RTF into a QTextDocument and reduces the result to plain values a test can compare: block
 * texts, field spans, cell texts. The readers walk the document block by block and leave it
 * unchanged, so they can be called in any order after an import.
 */
#pragma once
#include "platform/text/TextFormats.h"
#include "platform/text/rtf/RtfReader.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <vector>

namespace rtftest {

// Imports at the start of doc, which callers pass in empty. The cursor is local, so a test that
// needs the final caret calls importRtf itself.
inline rtf::ImportResult load(QTextDocument &doc, const QByteArray &rtf, bool whole = true)
{
    QTextCursor c(&doc);
    rtf::ImportOptions o;
    o.wholeDocument = whole;
    return rtf::importRtf(c, rtf, o);
}

// Texts of every block in document order, table cells included, one entry each.
inline QStringList blockTexts(const QTextDocument &doc)
{
    QStringList l;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        l << b.text();
    return l;
}

struct FieldSpan {
    int number;
    QString text;
    int start; // first position
    int end;   // one past the last
    bool operator==(const FieldSpan &) const = default;
};

// The fields of a document in position order, from the FieldNumber of its characters.
inline std::vector<FieldSpan> fields(const QTextDocument &doc)
{
    std::vector<FieldSpan> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int n = f.charFormat().intProperty(textfmt::FieldNumber);
            if (!n)
                continue;
            QString t = f.text();
            t.remove(textfmt::EmptyFieldChar);
            // A field with mixed formatting comes as several fragments. They are joined only when
            // the number matches and the positions touch, so a paragraph end inside a field, which
            // no fragment covers, yields two spans.
            if (!out.empty() && out.back().number == n && out.back().end == f.position()) {
                out.back().text += t;
                out.back().end = f.position() + f.length();
            } else {
                out.push_back({n, t, f.position(), f.position() + f.length()});
            }
        }
    }
    return out;
}

// Returns the innermost table around the first block that lies in one, or null if there is none.
inline QTextTable *firstTable(const QTextDocument &doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        if (QTextTable *t = c.currentTable())
            return t;
    }
    return nullptr;
}

// Paragraphs within the cell are separated by U+2029, as selectedText() gives them, not by
// newlines.
inline QString cellText(QTextTable *t, int r, int c)
{
    QTextCursor a = t->cellAt(r, c).firstCursorPosition();
    a.setPosition(t->cellAt(r, c).lastPosition(), QTextCursor::KeepAnchor);
    return a.selectedText();
}

inline QByteArray pngBytes(int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

} // namespace rtftest
