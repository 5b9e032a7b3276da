#pragma once
// Reads RTF into a QTextDocument at a cursor, keeping to TextFormats.h for fields, tables,
// page breaks and pictures.
#include "platform/text/rtf/RtfPage.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QTextCursor;
class QTextDocument;

namespace rtf {

struct ImportOptions {
    // A full load: the RTF is the whole document. Its final paragraph mark closes the last
    // paragraph instead of opening an empty one, and the page values of the file are reported
    // in ImportResult::page. Content inserts (false) report no page values: inserted RTF never
    // changes the document's page. Into an empty document, a full load also drops what
    // QTextDocument::clear() drops (resources, undo history).
    bool wholeDocument = false;
    // Number for the next field the RTF creates. Empty: one more than the highest field number
    // in the document at the start of the import, then counting up.
    std::function<int()> nextFieldNumber;
};

struct ImportResult {
    bool ok = false;
    QString error;     // what is wrong with the file when !ok
    PageSettings page; // only filled for wholeDocument imports
    int fieldsCreated = 0;
    // What the file holds that the document cannot keep, said once to the user ("This
    // document holds footnotes and hidden text that will not be kept when it is saved.");
    // empty when everything was kept.
    QString notice;
};

// Inserts the RTF data at the cursor, as one edit block; the cursor ends after what was
// inserted. The whole data is checked before anything is inserted: a malformed or truncated
// file changes nothing and gives ok == false with the reason.
ImportResult importRtf(QTextCursor &cursor, const QByteArray &data, const ImportOptions &options = {});

// Reads the file and imports it; a file that cannot be read gives ok == false.
ImportResult importRtfFile(QTextCursor &cursor, const QString &path, const ImportOptions &options = {});

// Highest FieldNumber carried by any character of the document (0 when there is no field).
int highestFieldNumber(const QTextDocument &doc);

} // namespace rtf
