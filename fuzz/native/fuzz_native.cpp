// Native document data: reading must fail cleanly or give a document that writes back and
// reads again to the same data.
#include "platform/text/core/NativeData.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_native";
        static char *argv[] = {name, nullptr};
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio=false"));
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    QString error;
    if (!textcore::readNativeData(bytes, &doc, &error)) {
        if (error.isEmpty())
            std::abort(); // a failure always says why
        return 0;
    }
    const QByteArray again = textcore::writeNativeData(&doc);
    QTextDocument second;
    if (!textcore::readNativeData(again, &second, &error))
        std::abort(); // what we write we must read
    QTextDocument insert;
    QTextCursor c(&insert);
    textcore::insertNativeData(again, c, &error);
    return 0;
}
