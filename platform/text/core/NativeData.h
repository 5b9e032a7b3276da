#pragma once
// The control's own lossless serialization of a document (text, formats, paragraphs, page
// breaks, fields with their numbers, tables with their ids, pictures). The page setup is not
// part of it: the .txm header carries that. The layout is documented at the reader.
#include <QByteArray>
#include <QString>

class QTextDocument;
class QTextCursor;

namespace textcore {

// What native data holds at most, the one set of limits of its reader and writer: readers of
// other formats bring their input within it (fitNativeLimits) and the writer refuses a
// document beyond it, so that every file written reads back.
// Cells of one table; a table beyond it is never made.
inline constexpr quint32 MaxTableCells = 100000;
inline constexpr quint32 MaxTableColumns = 1000;
// Tables inside tables: a table in the body is at depth 1, one in its cells at depth 2.
inline constexpr int MaxTableNesting = 8;

// False with the reason when a table of the document is larger than native data holds or
// tables are nested deeper.
bool fitsNativeData(const QTextDocument *doc, QString *why = nullptr);
// Brings an imported document within the limits: tables nested deeper than MaxTableNesting
// become paragraphs holding their cells' text (*flattened is set then). False with the reason
// when a table is too large, which the caller refuses.
bool fitNativeLimits(QTextDocument *doc, bool *flattened, QString *why);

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
