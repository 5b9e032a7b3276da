// The help pages as shipped: every page the program can ask for exists in zv.tpl with a title
// and a readable, formatted text of a useful length.
#include "ShippedFiles.h"

#include "platform/text/rtf/RtfReader.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextCursor>
#include <QTextDocument>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

struct Page {
    QString title;
    QString rtf;
};

// Runs a query on a shipped database; one list per row.
QList<QVariantList> rows(const QString &file, const QString &statement)
{
    QList<QVariantList> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "help-pages");
        db.setDatabaseName(testsupport::shippedDir() + "/" + file);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        EXPECT_TRUE(db.open()) << file.toStdString();
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("help-pages");
    return result;
}

// The help numbers that the plan template's questions carry.
QSet<int> questionPages()
{
    QSet<int> pages;
    for (const QVariantList &t : rows("zvb.tpl", "SELECT name FROM sqlite_master WHERE type = 'table'"))
        for (const QVariantList &r : rows("zvb.tpl", QString("SELECT pagedelaide FROM \"%1\"").arg(t[0].toString())))
            pages << r[0].toInt();
    return pages;
}

QMap<int, Page> shippedPages()
{
    QMap<int, Page> pages;
    for (const QVariantList &r : rows("zv.tpl", "SELECT Page, titre, tex FROM help"))
        pages[r[0].toInt()] = {r[1].toString(), r[2].toString()};
    return pages;
}

int words(const QString &text)
{
    return int(text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).size());
}

} // namespace

TEST(HelpPages, EveryPageTheProgramAsksForExistsWithItsLength)
{
    const QSet<int> questions = questionPages();
    ASSERT_GE(questions.size(), 40); // the five question lists
    const QMap<int, Page> pages = shippedPages();

    struct Need {
        int page;
        int minWords;
        int maxWords;
    };
    std::vector<Need> needs{{2, 150, 400}, {3, 150, 400}};
    for (int p : questions)
        needs.push_back({p, 40, 100000});
    for (int p = 65; p <= 79; ++p)
        needs.push_back({p, 120, 100000});

    for (const Need &n : needs) {
        ASSERT_TRUE(pages.contains(n.page)) << "page " << n.page;
        const Page &page = pages[n.page];
        EXPECT_FALSE(page.title.trimmed().isEmpty()) << "page " << n.page;
        ASSERT_TRUE(page.rtf.startsWith("{\\rtf")) << "page " << n.page;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        rtf::ImportOptions options;
        options.wholeDocument = true;
        const rtf::ImportResult read = rtf::importRtf(cursor, page.rtf.toUtf8(), options);
        ASSERT_TRUE(read.ok) << "page " << n.page << ": " << read.error.toStdString();
        const QString text = doc.toPlainText();
        const int count = words(text);
        EXPECT_GE(count, n.minWords) << "page " << n.page;
        EXPECT_LE(count, n.maxWords) << "page " << n.page;

        // Formatted, not a wall of text: a bold lead-in, a heading or a list, and no paragraph
        // of more than 120 words.
        EXPECT_TRUE(page.rtf.contains("{\\b ") || page.rtf.contains("\\bullet")) << "page " << n.page;
        for (const QString &paragraph : text.split(QChar('\n')))
            EXPECT_LE(words(paragraph), 120) << "page " << n.page << ": " << paragraph.left(60).toStdString();
    }

    // No page that nothing asks for.
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        const int p = it.key();
        EXPECT_TRUE(p == 2 || p == 3 || (p >= 65 && p <= 79) || questions.contains(p)) << "page " << p << " is never shown";
    }
}

TEST(HelpPages, WorkbookPagesFollowTheirSheets)
{
    // 65 to 67 the promoter workbook's sheets, 68 to 70 the market workbook's, 71 to 79 the
    // financial workbook's by the sheet that is active in the financial-planning window.
    struct Expected {
        int page;
        const char *title;
        const char *names; // a label of that sheet, as the template writes it
    } expected[] = {
        {65, "Promoter: identity and experience", "Renseignements personnels"},
        {66, "Promoter: personal balance sheet", "Valeur nette"},
        {67, "Promoter: obligations and credit", "Dossier de crédit"},
        {68, "Market: comparative table", "Caractéristique"},
        {69, "Market: the typical client", "Principaux critères d'achat"},
        {70, "Market: competitive analysis", "Avantages de notre offre"},
        {71, "Financial hypotheses", "après 91 jours?"},
        {72, "Cash-flow budget", "Encaisse à la fin"},
        {73, "Advertising plan", "Nature de l'activité"},
        {74, "Depreciation, credit line and loans", "Marge en fin de mois"},
        {75, "Income statement", "Bénéfice net après impôt"},
        {76, "Balance sheet", "Total du passif et de l'avoir des propriétaires"},
        {77, "Ratios", "Ratio du fonds de roulement"},
        {78, "Break-even point", "Seuil de rentabilité"},
        {79, "Need for and sources of funds", "Financement total :"},
    };
    const QMap<int, Page> pages = shippedPages();
    for (const Expected &e : expected) {
        ASSERT_TRUE(pages.contains(e.page));
        EXPECT_EQ(pages[e.page].title, QString::fromUtf8(e.title)) << e.page;
        QTextDocument doc;
        QTextCursor cursor(&doc);
        rtf::importRtf(cursor, pages[e.page].rtf.toUtf8());
        EXPECT_TRUE(doc.toPlainText().contains("\"" + QString::fromUtf8(e.names) + "\"")) << e.page << " " << e.names;
    }
}
