// Build step: turns a workbook template source into its .vts file.
//   tessaro-mkworkbook SOURCE OUTPUT
#include "data/workbooks/TemplateSource.h"

#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, so three means both operands are
    // present. A usage mistake exits with 2, any later failure with 1.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tessaro-mkworkbook SOURCE OUTPUT\n");
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[1]), qPrintable(in.errorString()));
        return 1;
    }
    wb::Workbook book;
    QString error;
    if (!tpl::buildWorkbook(QString::fromUtf8(in.readAll()), book, &error)) {
        std::fprintf(stderr, "%s:%s\n", qPrintable(args[1]), qPrintable(error.mid(4)));
        return 1;
    }
    // Reached only with a fully built workbook, so a faulty source writes no output.
    if (!wb::writeVtsFile(book, args[2], &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(args[2]), qPrintable(error));
        return 1;
    }
    return 0;
}
