// tessaro-cli vts: read and type into .vts workbook files.
//   vts get FILE REF...                 each cell's display text, one line per REF (a line
//                                       break in it printed as \n, a backslash as \\)
//   vts set FILE REF=VALUE... [-o OUT]  type values or formulas, recalculate, write
// REF is Name!B4 (the stored sheet name, quotes allowed: 'My sheet'!B4) or N:B4 (sheet N by
// position, counted from 1).
#include "tools/cli/CliCommand.h"

#include "platform/workbook/core/NumberFormat.h"
#include "platform/workbook/core/VtsFile.h"
#include "platform/workbook/core/Workbook.h"

#include <cstdio>

namespace {

// The sheet pointer is borrowed from the Workbook that resolve() searched, so a CellRef must not
// outlive that book.
struct CellRef {
    wb::Sheet *sheet = nullptr;
    int row = 0, col = 0;
};

// Turns one REF into a sheet and cell position. On false, *error holds the message and *out may be
// partly filled, so callers must drop it.
bool resolve(wb::Workbook &book, const QString &ref, CellRef *out, QString *error)
{
    QString sheetPart, cellPart;
    const int bang = ref.lastIndexOf('!');
    const int colon = ref.indexOf(':');
    // The '!' form is tried before the ':' form, so a sheet name may contain a colon. Splitting at
    // the last '!' also lets the name contain one: A!B!C4 gives sheet A!B and cell C4.
    if (bang > 0) {
        sheetPart = ref.left(bang);
        cellPart = ref.mid(bang + 1);
        // Quotes come off only as a pair, and a doubled quote inside stands for one: 'It''s'!B4
        // looks up It's. The size test stops a lone quote from counting as both ends.
        if (sheetPart.size() >= 2 && sheetPart.startsWith('\'') && sheetPart.endsWith('\''))
            sheetPart = sheetPart.mid(1, sheetPart.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        out->sheet = book.sheetByName(sheetPart);
        if (!out->sheet) {
            *error = QStringLiteral("no sheet named \"%1\"").arg(sheetPart);
            return false;
        }
    } else if (colon > 0) {
        bool ok = false;
        const int n = ref.left(colon).toInt(&ok);
        cellPart = ref.mid(colon + 1);
        // Positions are typed from 1 but looked up from 0, so 2:B4 asks for sheet(1). A prefix
        // that is not a number takes the same error path as a missing sheet.
        out->sheet = ok ? book.sheet(n - 1) : nullptr;
        if (!out->sheet) {
            *error = QStringLiteral("no sheet %1 (the workbook has %2)").arg(ref.left(colon)).arg(book.sheetCount());
            return false;
        }
    } else {
        *error = QStringLiteral("\"%1\" is not Name!B4 or N:B4").arg(ref);
        return false;
    }
    const auto pos = wb::parseCellPos(cellPart);
    if (!pos) {
        *error = QStringLiteral("\"%1\" is not a cell address").arg(cellPart);
        return false;
    }
    out->row = pos->row;
    out->col = pos->col;
    return true;
}

// One line per cell, whatever its text holds.
QString escapedLine(const QString &text)
{
    QString out = text;
    // Backslashes must be doubled before line breaks are replaced; in the other order the
    // backslash of each new \n would be doubled too.
    out.replace(u'\\', QLatin1String("\\\\"));
    out.replace(u'\n', QLatin1String("\\n"));
    return out;
}

void fail(const QString &message)
{
    std::fprintf(stderr, "tessaro-cli vts: %s\n", message.toLocal8Bit().constData());
}

// Exit code 2 means the arguments are malformed; 1 means a file or a REF could not be used.
int runVts(const QStringList &args)
{
    if (args.size() < 3 || (args[0] != QLatin1String("get") && args[0] != QLatin1String("set"))) {
        fail(QStringLiteral("usage: vts get FILE REF... | vts set FILE REF=VALUE... [-o OUT]\n"
                            "  get prints one line per REF; a line break in a cell's text is printed as \\n, "
                            "a backslash as \\\\"));
        return 2;
    }
    const QString file = args[1];
    wb::Workbook book;
    QString error;
    if (!wb::readVtsFile(file, book, &error)) {
        fail(error);
        return 1;
    }
    book.recalculateAll();

    if (args[0] == QLatin1String("get")) {
        // Every REF is resolved before anything is printed, so one bad REF leaves stdout empty
        // instead of cut short.
        std::vector<CellRef> refs;
        for (int i = 2; i < args.size(); ++i) {
            CellRef r;
            if (!resolve(book, args[i], &r, &error)) {
                fail(error);
                return 1;
            }
            refs.push_back(r);
        }
        for (const CellRef &r : refs)
            std::printf("%s\n", escapedLine(wb::cellFormattedText(*r.sheet, r.row, r.col)).toUtf8().constData());
        return 0;
    }

    // Without -o the result goes back to the input file.
    QString out = file;
    std::vector<std::pair<CellRef, QString>> edits;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("-o")) {
            if (i + 1 >= args.size()) {
                fail(QStringLiteral("-o needs a file name"));
                return 2;
            }
            // The extra increment steps over the file name so it is not parsed as an edit. If -o
            // is repeated, the last one wins.
            out = args[++i];
            continue;
        }
        // The first '=' ends the REF, so 1:B4==A1*2 types the formula =A1*2 into B4, and 1:B4=
        // types an empty text.
        const int eq = args[i].indexOf('=');
        if (eq <= 0) {
            fail(QStringLiteral("\"%1\" is not REF=VALUE").arg(args[i]));
            return 2;
        }
        CellRef r;
        if (!resolve(book, args[i].left(eq), &r, &error)) {
            fail(error);
            return 1;
        }
        edits.emplace_back(r, args[i].mid(eq + 1));
    }
    if (edits.empty()) {
        fail(QStringLiteral("nothing to set"));
        return 2;
    }
    // Edits are applied only after all arguments have parsed, in the order given, so a later edit
    // of the same cell replaces an earlier one. One recalculation then covers them all.
    for (const auto &[r, typed] : edits)
        r.sheet->setInput(r.row, r.col, typed);
    book.recalc();
    if (!wb::writeVtsFile(book, out, &error)) {
        fail(error);
        return 1;
    }
    return 0;
}

CliCommand vts{"vts", "vts get FILE REF... (one line each; line break as \\n, backslash as \\\\) | vts set FILE REF=VALUE... [-o OUT]", runVts};

} // namespace
