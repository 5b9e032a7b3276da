// Build step: turns a readable RTF source into a document in the editor's native format.
//   tessaro-mkdocument SOURCE.rtf OUT.txm
#include "editor/DocumentFiles.h"
#include "platform/text/view/TextControl.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tessaro-mkdocument SOURCE.rtf OUT.txm\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TextControl text;
    if (!text.Load(QString::fromLocal8Bit(argv[1]), 0, TextControl::FormatRtf)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(text.lastError()));
        return 1;
    }
    const editor::DocumentFileResult r = editor::writeDocumentFile(text, QString::fromLocal8Bit(argv[2]));
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.message));
        return 1;
    }
    return 0;
}
