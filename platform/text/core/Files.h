#pragma once
// Text and HTML files of the text control, and the one table that picks a format from a file
// name. Native data is in NativeData.h, RTF in rtf/.
#include "platform/text/core/PageSetup.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QTextDocument>

class QTextCursor;

namespace textcore {

// Format codes of the control's Load and Save.
enum FileFormat { FormatText = 1, FormatNative = 3, FormatHtml = 4, FormatRtf = 5 };

// From the end of a file name, letters compared without regard to case, no dot required:
// "TXM" native, "RTF" RTF, "HTM"/"HTML" HTML, "TXT" text; anything else opens as text and
// saves as native.
int formatForPath(const QString &path, bool forSave);

// Largest outside file the readers take; larger ones are refused, not half read.
inline constexpr qint64 MaxFileSize = 256ll * 1024 * 1024;

// Pictures that documents name: a data: address, or a file under folder (relative names, or
// file names and file: addresses that lead into it). Only regular files of at most
// MaxPictureFileSize are read; anything else (another folder, a device, a FIFO, the network,
// no folder given) gives no bytes, which documents show as the placeholder. Documents load
// nothing else by themselves: no style sheets, @import or backgrounds from outside.
inline constexpr qint64 MaxPictureFileSize = 64ll * 1024 * 1024;
QByteArray loadPicture(const QString &src, const QString &folder);

// A document that loads nothing by itself. Qt's own loading opens any name as a local file (a
// device that never ends, a FIFO that never answers, a file outside the document's folder)
// for pictures, style sheets, @import and backgrounds alike; this one reads only data:
// addresses; any other name it does not hold stays unknown (an invalid value). Pictures come in through
// loadPicture and are added to the document.
class ContainedDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

// Reads a whole file (refusing one larger than MaxFileSize). False with *error on failure.
bool readFileBytes(const QString &path, QByteArray *bytes, QString *error);
// Writes through a temporary file renamed over the target.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

// Decodes outside text: UTF-8 (with or without BOM) when it is valid UTF-8, UTF-16 with a
// BOM, otherwise the Windows-1252 code page.
QString decodeText(const QByteArray &bytes);

// ---- Text files ----
bool insertTextFile(QTextCursor &cursor, const QString &path, QString *error);
// Plain text of the document (see plainText in DocumentOps.h), UTF-8.
bool saveTextFile(const QString &path, const QTextDocument *doc, QString *error);

// ---- HTML ----
struct HtmlImportOptions {
    QFont base;            // font name and size that unsized, unnamed text takes
    QString imageFolder;   // where relative picture names are looked up
    QString *notice = nullptr; // receives what the import left out (elements nested too deeply)
};
// Elements nested deeper than this are left out of an HTML import (their text stays): Qt's
// parser takes time that grows with the square of the nesting.
inline constexpr int MaxHtmlNesting = 256;
// Inserts HTML at the cursor (replacing its selection); the cursor ends after it. Text without
// a font of its own takes the base font; <font size=n> scales from the base size (3 = base),
// never going below 6 pt (or the base, when it is smaller). Pictures come as resources;
// undecodable ones as placeholders. *page receives the page found in an @page rule (0 where
// none is given).
bool insertHtml(QTextCursor &cursor, const QString &html, const HtmlImportOptions &options,
                PageSetup *page = nullptr, QString *error = nullptr);
bool insertHtmlFile(QTextCursor &cursor, const QString &path, const HtmlImportOptions &options,
                    PageSetup *page = nullptr, QString *error = nullptr);
// HTML of the document with the page in an @page rule (values of 0 or less are left out) and
// the pictures embedded as data: addresses.
QString documentHtml(const QTextDocument *doc, const PageSetup &page);
bool saveHtmlFile(const QString &path, const QTextDocument *doc, const PageSetup &page, QString *error);

} // namespace textcore
