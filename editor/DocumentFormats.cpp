/*
 * Chooses a document's format from its file name and converts the native file header to and from
 * bytes. Encoding and decoding share one fixed little-endian layout, so an offset changed in one
 * must be changed in the other. Decoding also accepts an older tag that carries no page, and
 * checks a stored page before reporting it as usable.
 */
#include "editor/DocumentFormats.h"

#include "platform/text/core/PageSetup.h"

#include <QtEndian>

namespace editor {

namespace {

bool endsWith(const QString &name, const char *ending)
{
    return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
}

} // namespace

DocumentFormat openFormatFor(const QString &fileName)
{
    if (endsWith(fileName, "txm"))
        return FormatNative;
    if (endsWith(fileName, "rtf"))
        return FormatRtf;
    // Both endings are needed, since "page.html" does not end in "htm".
    if (endsWith(fileName, "htm") || endsWith(fileName, "html"))
        return FormatHtml;
    return FormatText;
}

// The fallback differs from opening: "notes.doc" is read as text but saved as native.
DocumentFormat saveFormatFor(const QString &fileName)
{
    if (endsWith(fileName, "txt"))
        return FormatText;
    if (endsWith(fileName, "rtf"))
        return FormatRtf;
    if (endsWith(fileName, "htm") || endsWith(fileName, "html"))
        return FormatHtml;
    return FormatNative;
}

// Height is stored before width, the reverse of the usual order. The paper index is always written
// as 0, whatever the record holds.
QByteArray encodeNativeHeader(const PageSetupRecord &page)
{
    QByteArray bytes(NativeHeaderSize, '\0');
    char *p = bytes.data();
    qToLittleEndian<qint32>(NativeTag, p);
    qToLittleEndian<qint32>(page.MarginLeft, p + 4);
    qToLittleEndian<qint32>(page.MarginTop, p + 8);
    qToLittleEndian<qint32>(page.MarginRight, p + 12);
    qToLittleEndian<qint32>(page.MarginBottom, p + 16);
    qToLittleEndian<qint32>(page.PageHeight, p + 20);
    qToLittleEndian<qint32>(page.PageWidth, p + 24);
    qToLittleEndian<qint16>(0, p + 28);
    return bytes;
}

PageSetupRecord oldNativePage()
{
    PageSetupRecord page;
    page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 1440;
    page.PageWidth = paperSize(PaperA4).width;
    page.PageHeight = paperSize(PaperA4).height;
    return page;
}

// Sides must be at least 1 and within the limit; a margin may be 0 or as large as its side.
bool pageUsable(const PageSetupRecord &page)
{
    auto side = [](std::int32_t v) { return v >= 1 && v <= textcore::MaxPageSide; };
    auto margin = [](std::int32_t v, std::int32_t side) { return v >= 0 && v <= side; };
    return side(page.PageWidth) && side(page.PageHeight) //
           && margin(page.MarginLeft, page.PageWidth) && margin(page.MarginRight, page.PageWidth)
           && margin(page.MarginTop, page.PageHeight) && margin(page.MarginBottom, page.PageHeight);
}

NativeHeader decodeNativeHeader(const QByteArray &start)
{
    NativeHeader header;
    if (start.size() < 4)
        return header; // an empty file has no tag
    const char *p = start.constData();
    const qint32 tag = qFromLittleEndian<qint32>(p);
    // The older header is the tag alone, so the document data starts at byte 4 and the page is
    // filled in from fixed values.
    if (tag == OldNativeTag) {
        header.status = NativeHeader::Ok;
        header.page = oldNativePage();
        header.dataOffset = 4;
        return header;
    }
    if (tag != NativeTag)
        return header;
    // Set ahead of the checks, so a right tag followed by a cut-off header or an unusable page is
    // told apart from a foreign file.
    header.status = NativeHeader::Unreadable;
    if (start.size() < NativeHeaderSize)
        return header;
    header.page.MarginLeft = qFromLittleEndian<qint32>(p + 4);
    header.page.MarginTop = qFromLittleEndian<qint32>(p + 8);
    header.page.MarginRight = qFromLittleEndian<qint32>(p + 12);
    header.page.MarginBottom = qFromLittleEndian<qint32>(p + 16);
    header.page.PageHeight = qFromLittleEndian<qint32>(p + 20);
    header.page.PageWidth = qFromLittleEndian<qint32>(p + 24);
    header.page.PaperSizeIndex = qFromLittleEndian<qint16>(p + 28);
    header.dataOffset = NativeHeaderSize;
    if (pageUsable(header.page))
        header.status = NativeHeader::Ok;
    return header;
}

} // namespace editor
