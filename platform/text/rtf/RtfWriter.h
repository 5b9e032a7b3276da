#pragma once
// Writes a QTextDocument (kept to TextFormats.h) as RTF that word processors open with the same
// text: fonts, colours, bold, italic, underline, sizes, alignment, indents, tabs, page breaks,
// tables (nested ones too), pictures as PNG and the text control's fields in the markup
//   {\*\txfieldstart\txfieldflags0 }field text{\*\txfieldend}
// Characters outside ASCII are written as \uN with a 1252 (or "?") fallback. Page values of 0
// are left out. RtfReader reads the result back into the same document.
#include "platform/text/rtf/RtfPage.h"

#include <QByteArray>

class QTextDocument;

namespace rtf {

QByteArray writeRtf(const QTextDocument &doc, const PageSettings &page = {});

} // namespace rtf
