// tessaro-cli doc: documents through the text control (text, HTML and RTF by file ending).
#include "CliCommand.h"

#include "core/DocumentOps.h"
#include "core/Files.h"
#include "view/TextControl.h"

#include <QFile>
#include <QTextDocument>
#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "tessaro-cli doc: %s\n", qPrintable(message));
    return 1;
}

// Loads a text, HTML or RTF file into the control and takes the page it declares, as the
// editor does after a load.
bool loadInto(TextControl &control, const QString &path, QString *error)
{
    const int format = textcore::formatForPath(path, false);
    if (format == textcore::FormatNative) {
        *error = QStringLiteral("%1: native documents are opened by the editor").arg(path);
        return false;
    }
    if (!QFile::exists(path)) {
        *error = QStringLiteral("%1: no such file").arg(path);
        return false;
    }
    control.setLoadSaveAttribute(37, 1);
    if (!control.Load(path, 0, format)) {
        *error = control.lastError().isEmpty() ? QStringLiteral("cannot read %1").arg(path) : control.lastError();
        return false;
    }
    textcore::PageSetup page = control.pageSetup();
    int *fields[6] = {&page.width, &page.height, &page.left, &page.top, &page.right, &page.bottom};
    for (int i = 0; i < 6; ++i)
        if (control.LoadSaveAttribute(i) > 0)
            *fields[i] = control.LoadSaveAttribute(i);
    control.setPageSetup(page);
    return true;
}

int runDoc(const QStringList &args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("missing sub-command (convert, text, pages)"));
    const QString sub = args.first();
    QString error;
    TextControl control;
    if (sub == QLatin1String("convert") && args.size() == 3) {
        const QString out = args.at(2);
        const int format = textcore::formatForPath(out, true);
        if (format == textcore::FormatNative)
            return fail(QStringLiteral("%1: write .txt, .htm, .html or .rtf").arg(out));
        if (!loadInto(control, args.at(1), &error))
            return fail(error);
        const textcore::PageSetup page = control.pageSetup();
        const int values[6] = {page.width, page.height, page.left, page.top, page.right, page.bottom};
        for (int i = 0; i < 6; ++i)
            control.setLoadSaveAttribute(i, values[i]);
        if (!control.Save(out, 0, format))
            return fail(control.lastError());
        return 0;
    }
    if (sub == QLatin1String("text") && args.size() == 2) {
        if (!loadInto(control, args.at(1), &error))
            return fail(error);
        QString text = textcore::plainText(control.document());
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        if (!text.endsWith(u'\n'))
            std::fputc('\n', stdout);
        return 0;
    }
    if (sub == QLatin1String("pages") && args.size() == 2) {
        if (!loadInto(control, args.at(1), &error))
            return fail(error);
        std::printf("%d\n", control.CurrentPages());
        return 0;
    }
    return fail(QStringLiteral("usage: doc convert IN OUT | doc text FILE | doc pages FILE"));
}

CliCommand doc{"doc", "doc convert IN OUT | doc text FILE | doc pages FILE", runDoc};

} // namespace
