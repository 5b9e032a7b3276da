#pragma once
// The control's own lossless serialization of a document (text, formats, paragraphs, page
// breaks, fields with their numbers, tables with their ids, pictures). The page setup is not
// part of it: the .txm header carries that. The layout is documented at the reader.
#include <QByteArray>
#include <QString>

class QTextDocument;
class QTextCursor;

namespace textcore {

// Cells of one table that native data holds at most; a table beyond it is never made.
inline constexpr quint32 MaxTableCells = 100000;

QByteArray writeNativeData(const QTextDocument *doc);

// Replaces the document's content with the data. The whole data is checked first: corrupt or
// truncated data leaves the document unchanged and returns false with the reason in *error.
bool readNativeData(const QByteArray &data, QTextDocument *doc, QString *error = nullptr);
// Inserts the data's content at the cursor (the clipboard's use); counters are not taken over.
bool insertNativeData(const QByteArray &data, QTextCursor &cursor, QString *error = nullptr);

// Native data at a byte offset of a file. Saving keeps the bytes before the offset (a shorter
// file is padded with zero bytes), writes the data, drops whatever followed, and replaces the
// file atomically.
bool loadNativeFile(const QString &path, qint64 offset, QTextDocument *doc, QString *error = nullptr);
bool saveNativeFile(const QString &path, qint64 offset, const QTextDocument *doc, QString *error = nullptr);

} // namespace textcore
