#pragma once
// The one table that picks a document format from a file name, and the 30-byte header of the
// native .txm file.
#include "editor/PageSetup.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace editor {

// The text control's own numbering for Load and Save.
enum DocumentFormat : std::int16_t {
    FormatText = 1,
    FormatNative = 3,
    FormatHtml = 4,
    FormatRtf = 5,
};

// Only the last three or four letters count, any letter case, no dot needed.
// Opening falls back to text, saving to the native format.
DocumentFormat openFormatFor(const QString &fileName);
DocumentFormat saveFormatFor(const QString &fileName);

inline constexpr std::int32_t NativeTag = 23;     // written
inline constexpr std::int32_t OldNativeTag = 20;  // read: no page record, data from byte 4
inline constexpr int NativeHeaderSize = 30;

// Tag 23 followed by the record: four margins, height, width, paper index 0.
QByteArray encodeNativeHeader(const PageSetupRecord &page);

struct NativeHeader {
    enum Status {
        Ok,
        WrongType,   // no tag, or a tag other than 20 and 23
        Unreadable,  // tag 23 but shorter than the header, or a page that cannot be laid out
    };
    Status status = WrongType;
    PageSetupRecord page;
    int dataOffset = 0; // where the control's own data starts
};
// Reads the header from the start of a file's bytes (at least the first 30 of them).
NativeHeader decodeNativeHeader(const QByteArray &start);

// A page the editor can hold, which is every page it writes: each side 1 to 32767 twips, each
// margin from 0 to its side. Margins that leave less than the narrowest text area are laid out
// with that narrowest area and kept as they are.
bool pageUsable(const PageSetupRecord &page);

// The page an old (tag 20) file gets: A4 with one-inch margins.
PageSetupRecord oldNativePage();

} // namespace editor
