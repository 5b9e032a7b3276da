// HTML insertion at a caret in the middle of a document, then pagination of the result.
#include "platform/text/core/DocumentOps.h"
#include "platform/text/core/Files.h"
#include "platform/text/core/PageLayout.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Built on the first input and kept for the later ones, since Qt allows one application object
    // per process. The platform variable must be set before the constructor reads it, and argc and
    // argv are static because the application keeps referring to them.
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_html";
        static char *argv[] = {name, nullptr};
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio=false"));
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
    if (size > 200000)
        return 0;
    const QString html = textcore::decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QTextDocument doc;
    textcore::applyPage(&doc, textcore::PageSetup{});
    QTextCursor c(&doc);
    textcore::insertPlainText(c, QStringLiteral("before\r\n\r\nafter"));
    // "before" fills positions 0 to 5; with its line break counted as one position, 7 is the empty
    // paragraph between the two words.
    c.setPosition(7);
    textcore::HtmlImportOptions o;
    o.base = QFont(QStringLiteral("Arial"));
    o.base.setPointSizeF(6);
    textcore::PageSetup page;
    textcore::insertHtml(c, html, o, &page);
    textcore::plainText(&doc);
    textcore::pageCount(&doc);
    textcore::pageOfPosition(&doc, c.position());
    return 0;
}
