// Build step: makes a SQLite database file from SQL sources and help-page sources.
//   tessaro-mkdb OUTPUT SOURCE.sql... [PAGES.help...]
// Each .help file's pages (HelpSource.h) go into the table "help", which an SQL source made.
// The file is made beside OUTPUT under a temporary name and renamed over it, so an interrupted
// build never leaves a half-made database in the program folder.
#include "data/db/HelpSource.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

// Splits a script into statements at ";" outside quotes and comments.
static QStringList statements(const QString &script)
{
    QStringList result;
    QString current;
    // Null while outside quotes; inside them, the character that will end the quoted text.
    QChar quote;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!quote.isNull()) {
            current += c;
            if (c == quote) {
                // A doubled quote stands for the character itself and does not end the text, so
                // 'it''s; here' stays in one statement.
                if (i + 1 < script.size() && script[i + 1] == quote)
                    current += script[++i];
                else
                    quote = QChar();
            }
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < script.size() && script[i + 1] == QLatin1Char('-')) {
            // The loop stops on the line break and the outer ++i then steps over it, so one is
            // added by hand; without it the words before and after the comment could run together.
            while (i < script.size() && script[i] != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        if (c == QLatin1Char(';')) {
            // Empty pieces, as between two semicolons, are dropped because Qt reports an empty
            // query as failed.
            if (!current.trimmed().isEmpty())
                result << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        result << current.trimmed();
    return result;
}

// Adds the pages of one help source; false after printing what is wrong with it.
static bool insertPages(QSqlDatabase &db, const QString &file, const QString &source)
{
    const helpsource::ParseResult parsed = helpsource::parse(source);
    for (const QString &error : parsed.errors)
        std::fprintf(stderr, "%s:%s\n", qPrintable(file), qPrintable(error.mid(4)));
    // All errors are printed first, and a source with even one of them adds no pages.
    if (!parsed.errors.isEmpty())
        return false;
    for (const helpsource::Page &page : parsed.pages) {
        QSqlQuery q(db);
        // The table must exist by now, so the SQL source that makes it has to come before the
        // .help files on the command line.
        q.prepare(QStringLiteral("INSERT INTO \"help\" (\"Page\", \"titre\", \"tex\") VALUES (?, ?, ?)"));
        q.addBindValue(page.number);
        q.addBindValue(page.title);
        q.addBindValue(page.rtf);
        if (!q.exec()) {
            std::fprintf(stderr, "tessaro-mkdb: %s:%d: %s\n", qPrintable(file), page.line, qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

// Runs the sources in the order given, inside one transaction. Returns 0 when the database is in
// place, 1 after a failure and 2 for wrong usage.
int main(int argc, char **argv)
{
    // Qt needs the application object to find its SQL driver plugins.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tessaro-mkdb OUTPUT SOURCE.sql... [PAGES.help...]\n");
        return 2;
    }
    const QString output = args[0];
    const QString temporary = output + QStringLiteral(".part");
    // SQLite would open a file left by an interrupted run and add to it, and its tables would
    // clash with those being made.
    QFile::remove(temporary);
    bool ok = true;
    {
        // The handle lives in this inner block because Qt wants every copy of it and every query
        // gone before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("build"));
        db.setDatabaseName(temporary);
        if (!db.open()) {
            std::fprintf(stderr, "tessaro-mkdb: cannot create %s: %s\n", qPrintable(temporary),
                         qPrintable(db.lastError().text()));
            return 1;
        }
        // Without an outer transaction SQLite would commit after each statement, which is slow.
        // Sources must not begin one of their own, as SQLite does not nest them.
        db.transaction();
        for (int i = 1; i < args.size() && ok; ++i) {
            QFile source(args[i]);
            if (!source.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "tessaro-mkdb: cannot read %s\n", qPrintable(args[i]));
                ok = false;
                break;
            }
            const QString script = QString::fromUtf8(source.readAll());
            if (args[i].endsWith(QLatin1String(".help"))) {
                ok = insertPages(db, args[i], script);
                continue;
            }
            for (const QString &statement : statements(script)) {
                QSqlQuery q(db);
                if (!q.exec(statement)) {
                    std::fprintf(stderr, "tessaro-mkdb: %s: %s\nin: %s\n", qPrintable(args[i]),
                                 qPrintable(q.lastError().text()), qPrintable(statement.left(200)));
                    ok = false;
                    // Leaves only the loop over statements; the test of ok in the outer loop then
                    // stops the remaining sources.
                    break;
                }
            }
        }
        // Commits only if all sources succeeded, and a failed commit counts as a failed build.
        ok = ok && db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("build"));
    if (!ok) {
        QFile::remove(temporary);
        return 1;
    }
    // QFile::rename does not replace an existing file, so the old database has to go first. That
    // happens only now, when the new one is complete.
    QFile::remove(output);
    if (!QFile::rename(temporary, output)) {
        std::fprintf(stderr, "tessaro-mkdb: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
