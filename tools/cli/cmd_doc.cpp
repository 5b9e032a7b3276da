// tessaro-cli doc: documents through the text control, read and written by the editor's rules
// (native .txm, text, HTML and RTF by file ending).
#include "tools/cli/CliCommand.h"

#include "platform/text/core/DocumentOps.h"
#include "editor/DocumentFiles.h"
#include "editor/PageSetup.h"
#include "platform/text/view/TextControl.h"

#include <QTextDocument>
#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

// Loads a document by the editor's format table (native .txm files included) and reports
// the editor's own message when it cannot.
bool loadInto(TextControl &control, const QString &path, QString *error)
{
    const editor::DocumentFileResult r = editor::loadDocumentFile(control, path);
    if (!r.ok)
        *error = r.message;
    else if (!r.notice.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(r.notice));
    return r.ok;
}

int runDoc(const QStringList &args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("missing sub-command (convert, text, pages)"));
    const QString sub = args.first();
    QString error;
    TextControl control;
    editor::applyDefaultPage(control);
    if (sub == QLatin1String("convert") && args.size() == 3) {
        if (!loadInto(control, args.at(1), &error))
            return fail(error);
        const editor::DocumentFileResult written = editor::writeDocumentFile(control, args.at(2));
        if (!written.ok)
            return fail(written.message);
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
