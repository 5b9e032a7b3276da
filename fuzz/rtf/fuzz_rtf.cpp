// Feeds outside bytes to the RTF reader, as a load and as an insert into a document with text
// and a field. Whatever it accepts must write out as RTF that it reads back.
#include "platform/text/TextFormats.h"
#include "platform/text/rtf/RtfReader.h"
#include "platform/text/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    QTextDocument whole;
    QTextCursor c(&whole);
    rtf::ImportOptions load;
    load.wholeDocument = true;
    const rtf::ImportResult r = rtf::importRtf(c, bytes, load);

    QTextDocument ins;
    QTextCursor ic(&ins);
    QTextCharFormat field;
    field.setProperty(textfmt::FieldNumber, 1);
    ic.insertText("head");
    ic.insertText("f", field);
    ic.insertText("tail");
    ic.setPosition(5);
    rtf::importRtf(ic, bytes);

    if (r.ok) {
        const QByteArray out = rtf::writeRtf(whole, r.page);
        QTextDocument back;
        QTextCursor bc(&back);
        if (!rtf::importRtf(bc, out, load).ok)
            std::abort(); // our own output must always read back
    }
    return 0;
}
