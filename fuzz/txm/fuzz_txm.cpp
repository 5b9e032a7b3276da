// The editor's reading of a native .txm file, header and all, as the Open command does it.
// A file either fails with one of the editor's messages, or loads onto a page that can be laid
// out and then saves and loads again.
#include "editor/DocumentFiles.h"
#include "editor/DocumentFormats.h"
#include "platform/text/view/TextControl.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool isEditorMessage(const QString &message, const QString &path)
{
    return message.endsWith(path) && message.size() > path.size();
}

void fail(int line)
{
    std::fprintf(stderr, "fuzz_txm: check on line %d failed\n", line);
    std::abort();
}

} // namespace

#define check(condition) ((condition) ? void() : fail(__LINE__))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_txm";
        static char *argv[] = {name, nullptr};
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio=false\nqt.text.*=false"));
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
    static QTemporaryDir folder;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // The header alone: what it accepts is a page the editor can lay out, and what the editor
    // writes it reads back the same.
    const editor::NativeHeader header = editor::decodeNativeHeader(bytes.left(editor::NativeHeaderSize));
    if (header.status == editor::NativeHeader::Ok) {
        check(editor::pageUsable(header.page));
        check(header.dataOffset == 4 || header.dataOffset == editor::NativeHeaderSize);
        const editor::NativeHeader again = editor::decodeNativeHeader(editor::encodeNativeHeader(header.page));
        check(again.status == editor::NativeHeader::Ok && again.dataOffset == editor::NativeHeaderSize);
        check(again.page.MarginLeft == header.page.MarginLeft && again.page.MarginTop == header.page.MarginTop
              && again.page.MarginRight == header.page.MarginRight
              && again.page.MarginBottom == header.page.MarginBottom
              && again.page.PageHeight == header.page.PageHeight && again.page.PageWidth == header.page.PageWidth);
    }

    // The whole file through the editor's reader.
    const QString path = folder.filePath(QStringLiteral("input.txm"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(bytes);
    }
    TextControl control;
    const editor::DocumentFileResult loaded = editor::loadDocumentFile(control, path);
    if (!loaded.ok) {
        check(isEditorMessage(loaded.message, path));
        return 0;
    }
    check(header.status == editor::NativeHeader::Ok);
    // The control keeps a page side within 720 to 31680 twips (half an inch to 22 inches), so
    // a header value beyond that comes back limited; within it the page is taken as it stands.
    auto inRange = [](int side) { return side >= 720 && side <= 31680; };
    if (inRange(header.page.PageWidth) && inRange(header.page.PageHeight))
        check(control.PageWidth() == header.page.PageWidth && control.PageHeight() == header.page.PageHeight
              && control.PageMarginL() == header.page.MarginLeft && control.PageMarginB() == header.page.MarginBottom);

    const QString copy = folder.filePath(QStringLiteral("copy.txm"));
    check(editor::writeDocumentFile(control, copy).ok);
    TextControl second;
    check(editor::loadDocumentFile(second, copy).ok);
    check(second.pageSetup() == control.pageSetup());
    check(second.document()->toPlainText() == control.document()->toPlainText());
    return 0;
}
