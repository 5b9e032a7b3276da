// finance.vts as built into the program folder: its sheets, labels, presentation and the edge
// cases of the model, read through the cells' display texts.
#include "TemplateBook.h"

#include "platform/workbook/core/CellAddress.h"
#include "workspace/FinanceSheets.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

using templates::TemplateBook;

namespace {

using namespace workspace; // the sheet numbers

// Column numbers start at 1. On the sheets with a column per month, month m stands in column m +
// 1, so col(m + 1) gives B for month 1 and Y for month 24.
QString col(int c) { return wb::columnName(c); }

// The annuity payment, computed here and not by the workbook.
double annuity(double loan, double yearlyRate, int months)
{
    // The monthly rate is a plain twelfth of the yearly one, without compounding: 12 % a year
    // gives 0.01. The tests can compare against the sheet only as long as both use this same rule.
    const double r = yearlyRate / 12;
    // A zero rate would make the annuity formula 0 / 0, so the loan is then split evenly over the
    // months. For 12000 at 12 % over 12 months the formula gives 120 / (1 - 1.01^-12), about
    // 1066.19.
    return r == 0 ? loan / months : loan * r / (1 - std::pow(1 + r, -months));
}

// Builds the text that a two-decimal money cell is expected to show, with negatives in parentheses
// instead of a minus sign: -1234.5 becomes "(1,234.50 $)". Formats without decimals need their
// expected text written out by the test.
QString dollars(double v)
{
    // The magnitude is rounded to cents before the sign is looked at. A tiny negative such as
    // -0.004 becomes 0 here, and the test of a below then leaves out the parentheses, giving "0.00
    // $".
    const double a = std::round(std::abs(v) * 100) / 100;
    QLocale l = QLocale::c();
    l.setNumberOptions(QLocale::DefaultNumberOptions); // with the thousands separator
    QString s = l.toString(a, 'f', 2) + QStringLiteral(" $");
    return v < 0 && a != 0 ? u'(' + s + u')' : s;
}

} // namespace

// Sheets are addressed by position from 1, while their stored names follow another order: position
// 1 is "Sheet9" and position 10 is "Sheet1". A number in a stored name therefore says nothing
// about the number to pass to sheet().
TEST(FinanceTemplate, SheetsInOrderWithTheirStoredNamesAndPrintSetup)
{
    TemplateBook t("finance.vts");
    const QStringList names{"Sheet9", "Sheet10", "Sheet8", "Sheet7", "Sheet6",
                            "Sheet5", "Sheet4", "Sheet3", "Sheet2", "Sheet1"};
    // An ASSERT, because the loop below fetches sheets 1 to 10 by number and has no use in a book
    // with fewer.
    ASSERT_EQ(t.book().sheetCount(), 10);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        const wb::Sheet &s = t.sheet(n);
        EXPECT_EQ(s.name(), names[n - 1]);
        EXPECT_EQ(s.printSetup().header, "&A");
        EXPECT_EQ(s.printSetup().footer, "Page &P");
        EXPECT_TRUE(s.printSetup().gridLines);
        EXPECT_DOUBLE_EQ(s.printSetup().leftMargin, 0.75);
        EXPECT_DOUBLE_EQ(s.printSetup().rightMargin, 0.75);
        EXPECT_DOUBLE_EQ(s.printSetup().topMargin, 1.0);
        EXPECT_DOUBLE_EQ(s.printSetup().bottomMargin, 1.0);
    }
}

// Samples cells rather than scanning the sheets: titles and headings in bold 10 point, ordinary
// cells in 8 point, and some total or result rows in bold 8 point. A restyled cell outside the two
// tables goes unnoticed here.
TEST(FinanceTemplate, FontsAndColumnWidths)
{
    TemplateBook t("finance.vts");
    struct Font { int sheet; const char *cell; double size; bool bold; };
    const Font fonts[] = {
        {BreakEven, "A1", 10, true}, {BreakEven, "B3", 10, true}, {BreakEven, "E3", 10, true},
        {Balance, "A1", 10, true}, {Balance, "A3", 10, true}, {Balance, "A22", 10, true},
        {Balance, "A35", 10, true}, {Balance, "A42", 10, true},
        {Ratios, "A1", 10, true}, {Ratios, "B1", 10, true}, {Ratios, "C1", 10, true},
        {BreakEven, "A5", 8, false}, {BreakEven, "B9", 8, false}, {BreakEven, "A27", 8, true},
        {Balance, "A5", 8, false}, {Balance, "B5", 8, false}, {Income, "A43", 8, true},
        {Budget, "A2", 8, false}, {Budget, "Y64", 8, true}, {Loans, "M110", 8, false},
        {Hypotheses, "B3", 8, false}, {Hypotheses, "C3", 8, false}, {Ratios, "A3", 8, false},
    };
    for (const Font &f : fonts) {
        SCOPED_TRACE(f.cell);
        // The parse result is dereferenced unchecked, so each address added to the table must be a
        // valid cell name.
        const auto p = *wb::parseCellPos(QString::fromLatin1(f.cell));
        const wb::CellStyle &s = t.sheet(f.sheet).style(p.row, p.col);
        EXPECT_EQ(s.fontName, "Arial");
        EXPECT_DOUBLE_EQ(s.fontSize, f.size);
        EXPECT_EQ(s.bold, f.bold);
    }
    // Columns are given as numbers from 1, so Budget 2 and 25 are the columns of months 1 and 24.
    struct Width { int sheet; int col; double chars; };
    const Width widths[] = {{Hypotheses, 2, 21}, {Advertising, 1, 13}, {Funds, 1, 20}, {Funds, 4, 22},
                            {Budget, 1, 18}, {Budget, 2, 10}, {Budget, 25, 10}, {Balance, 1, 42},
                            {Balance, 2, 16}, {Balance, 3, 16}, {Ratios, 1, 26}, {Ratios, 2, 19},
                            {Ratios, 3, 19}};
    for (const Width &w : widths)
        EXPECT_DOUBLE_EQ(t.sheet(w.sheet).columnWidth(w.col), w.chars) << w.sheet << "/" << w.col;
}

// Every label that the viewers, the table writers and the compile show, typed from the model's
// description (not from the template's source).
TEST(FinanceTemplate, EveryLabelTheProgramReads)
{
    TemplateBook t("finance.vts");
    // One entry covers a run of cells in a single column. An empty string in texts is a check too:
    // it demands that the cell at that place shows nothing, so the gaps between blocks are pinned
    // along with the labels.
    struct Labels { int sheet; const char *first; QStringList texts; }; // down from `first`
    const Labels labels[] = {
        {BreakEven, "A1", {"Calcul du seuil de rentabilité"}},
        {BreakEven, "B3", {"An 1"}}, {BreakEven, "E3", {"An 2"}},
        {BreakEven, "A5", {"Ventes prévues", "", "Frais d'exploitation", "",
                           "Coût des marchandises vendues", "Salaires", "Avantages sociaux", "Loyer",
                           "Électricité, permis", "Assurances", "Téléphone", "Entretien et réparation",
                           "Dépenses de véhicules", "Frais de représentation", "Publicité et promotion",
                           "Fournitures de bureau", "Honoraires de conseiller", "Divers",
                           "Intérêts/emprunts à court terme", "Intérêt/emprunts à long terme",
                           "Intérêts/marge & frais bancaires", "Amortissements", "Total", "",
                           "Seuil de rentabilité"}},
        {BreakEven, "B7", {"Total"}}, {BreakEven, "C7", {"Fixe"}}, {BreakEven, "D7", {"Variable"}},
        {BreakEven, "E7", {"Total"}}, {BreakEven, "F7", {"Fixe"}}, {BreakEven, "G7", {"Variable"}},
        {Ratios, "A1", {"Nom du ratio"}}, {Ratios, "B1", {"Votre entreprise"}},
        {Ratios, "C1", {"Votre industrie"}},
        {Balance, "A1", {"Bilan prévisionnel", "", "Actif", "Actif à court terme", "- Encaisse",
                         "- Comptes-clients", "- Comptes payés d'avance", "- Stocks de marchandises",
                         "- Autres éléments d'actifs", "", "Immobilisations", "- Terrain",
                         "- Bâtiment", "- Équipement et outillage", "- Matériel roulant",
                         "- Améliorations locatives", "- Équipement de bureau", "", "",
                         "Total de l'actif", "", "Passif", "Passif à court terme",
                         "- Comptes à payer", "- Marge de crédit", "- Emprunts à court terme",
                         "- Billet à payer", "", "", "Passif à long terme", "- Prêt à long terme",
                         "- Autres", "", "", "Avoir du propriétaire", "Avoir au début",
                         "Bénéfice de la période", "Mise de fonds supplémentaire", "Retraits", "",
                         "", "Total du passif et de l'avoir des propriétaires"}},
        {Balance, "B2", {"An 1"}}, {Balance, "C2", {"An 2"}},
        {Depreciation, "A1", {"Tableau des amortissements"}},
        {Depreciation, "B2", {"Immobilisation"}}, {Depreciation, "C2", {"Taux d'amortissement"}},
        {Depreciation, "D2", {"Dépense d'amortissement"}}, {Depreciation, "E2", {"Immobilisation nette"}},
        {Income, "A1", {"État des résultats prévisionnels", "", "", "Ventes",
                        "Coût des marchandises vendues", "Stocks au début", "Achats", "Stocks à la fin",
                        "Autres revenus", "Bénéfice brut", "Frais d'exploitation", "Salaires",
                        "Avantages sociaux", "Loyer", "Électricité, chauffage", "Taxes, permis",
                        "Assurances", "Téléphone", "Entretien et réparations", "Dépenses de véhicules",
                        "Frais de représentation", "Publicité et promotions", "Fournitures de bureau",
                        "Honoraires de conseiller", "Crédit-bail", "Autres dépenses",
                        "Frais financiers", "Frais bancaires", "Intérêts sur marge de crédit",
                        "Intérêts sur emprunts à court terme", "Intérêts sur emprunts à long terme", "",
                        "Amortissement", "Bâtisse", "Équipement de bureau", "Équipement et outillage",
                        "Matériel roulant", "Améliorations locatives", "", "Dépenses totales",
                        "Bénéfice net avant impôt", "Impôt", "Bénéfice net après impôt"}},
        {Income, "B3", {"An 1"}}, {Income, "C3", {"An 2"}},
        {Loans, "A1", {"Intérêts sur la marge de crédit", "Marge en début de mois", "+", "- ",
                       "Marge en fin de mois", "Int sur marge", "", "", "Emprunts court terme",
                       "Nouvel emprunt court terme", "1. Paiement mensuel", "Intérêt", "Capital", "Solde",
                       "2. Paiement mensuel"}},
        {Loans, "A103", {"24. Paiement mensuel", "Intérêt", "Capital", "Solde", "",
                         "Total mensuel en intérÊts", "Total mensuel en capital", "Total mensuel en solde",
                         "", "", "Emprunts long terme", "Nouvel emprunt long terme", "1. Paiement mensuel",
                         "Intérêt", "Capital", "Solde"}},
        {Loans, "A207", {"24. Paiement mensuel", "Intérêt", "Capital", "Solde", "",
                         "Total mensuel en intérêts", "Total mensuel en capital", "Total mensuel en solde"}},
        {Advertising, "A1", {"Nature de l'activité"}}, {Advertising, "A31", {"TOTAL"}},
        {Funds, "A1", {"Besoins et sources de fonds"}},
        {Funds, "A3", {"Coût du projet", "", "1. Fonds de roulement", "Liquidité nécessaire",
                       "Inventaire nécessaire", "Autres (spécifiez ici)", "Autres (spécifiez ici)", "",
                       "2. Immobilisations", "Équipement et outillage", "Bâtiment", "Terrain",
                       "Équipement de bureau", "Matériel roulant", "Améliorations locatives",
                       "Autres (spécifiez ici)", "Autres (spécifiez ici)", "Autres (spécifiez ici)", "",
                       "3. Autres", "Spécifiez ici", "Spécifiez ici", "Spécifiez ici", "Spécifiez ici",
                       "Spécifiez ici", "", "Coût total du projet :"}},
        {Funds, "D3", {"Sources de financement", "", "1. Emprunts à court terme", "Emprunt à court terme",
                       "Marge de crédit", "Autre (spécifiez ici)", "", "", "2. Emprunts à long terme",
                       "Emprunt à long terme", "Hypothèque", "Autre (spécifiez ici)", "", "",
                       "3. Mise de fonds personnelle", "Liquidité", "Transferts d'actifs", "", "",
                       "4. Subventions", "Spécifiez ici", "Spécifiez ici", "Spécifiez ici", "", "", "",
                       "Financement total :"}},
        {Budget, "A1", {"Encaissements", "Encaisse au début", "", "Ventes", "Comptant", "0-30 jours",
                        "31-60 jours", "61-90 jours", "91 et plus", "Revenus divers", "Emprunt à C.T.",
                        "Emprunt à L.T.", "Billet à payer", "Marge de crédit", "Mise de fonds",
                        "Émission d'actions", "Subventions", "Autres", "Total des encaissements",
                        "Décaissements", "Terrain", "Bâtiments", "Équipement de bureau",
                        "Équipement et outils", "Matériel roulant", "Améliorations locatives",
                        "Inventaire de départ", "Achats", "Comptant", "0-30 jours", "31-60 jours",
                        "61-90 jours", "91 et plus", "Crédit-bail", "Salaires", "Avantages sociaux",
                        "Loyer", "Électricité et chauffage", "Taxes et permis", "Assurances",
                        "Téléphone", "Entretien et réparation", "Dépenses de véhicule",
                        "Frais de représentation", "Publicité et promotion", "Fournitures de bureau",
                        "Honoraires de conseiller", "Abonnements/cotisations", "Fourniture d'atelier",
                        "Frais de formation", "Frais légaux", "Prélèvements", "Impôts à payer", "Divers",
                        "Frais de banque", "Intérêts/emprunt c.t.", "Capital/emprunt c.t.",
                        "Intérêts/emprunt l.t.", "Capital/emprunt l.t.", "Intérêt/marge de crédit",
                        "Capital/marge de crédit", "Retraits personnels", "Total des décaissements",
                        "Encaisse à la fin"}},
        {Budget, "Z1", {"An 1"}}, {Budget, "AA1", {"An 2"}},
        {Hypotheses, "A1", {"Achats", "Pour chaque dollar d'achat, quel montant devrez-vous payer..."}},
        {Hypotheses, "B3", {"comptant?", "entre 0 et 30 jours?", "entre 31 et 60 jours",
                            "entre 61 et 90 jours?", "après 91 jours?"}},
        {Hypotheses, "A9", {"Ventes", "Pour chaque dollar de vente, quel montant encaisserez-vous..."}},
        {Hypotheses, "B11", {"comptant?", "entre 0 et 30 jours?", "entre 31 et 60 jours",
                             "entre 61 et 90 jours?", "après 91 jours?"}},
        {Hypotheses, "A17", {"Emprunts",
                             "Quel pourcentage prévoyez-vous que vous devrez payer pour financer..."}},
        {Hypotheses, "B19", {"votre marge de crédit?", "vos emprunt à court terme?",
                             "vos emprunts à long terme?"}},
        {Hypotheses, "A23", {"Sur combien de mois comptez-vous financer..."}},
        {Hypotheses, "B24", {"vos emprunt à court terme?", "vos emprunts à long terme?"}},
    };
    for (const Labels &l : labels) {
        const auto p = *wb::parseCellPos(QString::fromLatin1(l.first));
        // Text i belongs i rows below the first cell. In the Budget list starting at A1, the last
        // text has index 63 and so must stand in row 64, the closing cash row that other tests
        // read as Y64. Inserting or dropping one text shifts all those after it.
        for (int i = 0; i < l.texts.size(); ++i) {
            EXPECT_EQ(t.text(l.sheet, p.row + i, p.col), l.texts[i])
                << "sheet " << l.sheet << " " << qPrintable(wb::cellName(p.row + i, p.col));
        }
    }
    // The loan schedules repeat every four rows: payment, interest, principal, balance. Short-term
    // schedule m starts at row 4m + 7 (11 for month 1, 103 for month 24), long-term schedule m at
    // row 4m + 111 (115 to 207). This covers the headings between the first and last schedules,
    // which the lists above skip.
    for (int m = 1; m <= 24; ++m) {
        EXPECT_EQ(t.text(Budget, 1, m + 1), QString("Mois %1").arg(m));
        EXPECT_EQ(t.text(Loans, 4 * m + 7, 1), QString("%1. Paiement mensuel").arg(m));
        EXPECT_EQ(t.text(Loans, 4 * m + 111, 1), QString("%1. Paiement mensuel").arg(m));
        if (m <= 12) {
            EXPECT_EQ(t.text(Advertising, 1, m + 1), QString("Mois %1").arg(m));
        }
    }
    for (int year = 0; year < 3; ++year) {
        // The yearly blocks are eight rows apart and start at rows 3, 11 and 19. Seven labels are
        // checked in each, so the totals stand in rows 9, 17 and 25.
        const int top = 3 + 8 * year;
        const QStringList rows{QString("An %1").arg(year + 1), "Équipement et outillage", "Bâtiment",
                               "Équipement de bureau", "Matériel roulant", "Amélioration locative",
                               "Total"};
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ(t.text(Depreciation, top + i, 1), rows[i]) << top + i;
    }
}

// Walks the stored cells of all ten sheets in an untouched template. The order of the tests inside
// the callback matters: the expected error cells and the ratios are dealt with first, because they
// would fail the numeric checks that follow.
TEST(FinanceTemplate, AllInputsEmptyGiveZeroEverywhereButTheBreakEvenPoints)
{
    TemplateBook t("finance.vts");
    for (int n = 1; n <= 10; ++n) {
        t.sheet(n).forEachCell([&](const wb::CellView &c) {
            const QString at = QString("sheet %1 %2").arg(n).arg(wb::cellName(c.row, c.col));
            // With no sales, the break-even points of both years (B29 and E29) divide by zero.
            // They are compared by displayed text, and the return keeps them away from the number
            // check below.
            if (n == BreakEven && c.col <= 5 && c.row == 29 && (c.col == 2 || c.col == 5)) {
                EXPECT_EQ(templates::formattedText(t.sheet(n), c.row, c.col), "#DIV/0!") << qPrintable(at);
                return;
            }
            if (c.formula.isEmpty() && !c.value.isNumber())
                return; // labels and empty inputs
            // On the ratios sheet, cells with a formula or a number must show "s.o." while there
            // is nothing to divide, rather than an error or a zero.
            if (n == Ratios) {
                EXPECT_EQ(templates::formattedText(t.sheet(n), c.row, c.col), "s.o.") << qPrintable(at);
                return;
            }
            // Inside the callback a failed ASSERT returns from the lambda only, so the walk goes
            // on to the next cell and one run can report several bad cells.
            ASSERT_TRUE(c.value.isNumber()) << qPrintable(at);
            // With the typed shares empty, the remainder in rows 7 and 15 is 1 - 0 = 1. Rows 8 and
            // 16 must hold 1 as well.
            const bool share = n == Hypotheses && (c.row == 7 || c.row == 8 || c.row == 15 || c.row == 16);
            // Column 3 of the depreciation sheet comes filled with rates, so its numbers are
            // exempt from the zero check. Three of them are checked by their text further down.
            const bool rate = n == Depreciation && c.col == 3;
            if (share) {
                EXPECT_EQ(c.value.number(), 1) << qPrintable(at);
            } else if (!rate) {
                EXPECT_EQ(c.value.number(), 0) << qPrintable(at);
            }
        });
    }
    // What the reader sees: zero amounts in their formats, the remainder shares at one dollar.
    EXPECT_EQ(t.text(Budget, "Y64"), "0.00 $");
    EXPECT_EQ(t.text(Budget, "AA63"), "0.00 $");
    EXPECT_EQ(t.text(Balance, "C42"), "0.00 $");
    EXPECT_EQ(t.text(Income, "B43"), "0.00 $");
    EXPECT_EQ(t.text(BreakEven, "B27"), "0 $");
    EXPECT_EQ(t.text(BreakEven, "B5"), "0.00 $");
    EXPECT_EQ(t.text(Hypotheses, "C7"), "1.00 $");
    EXPECT_EQ(t.text(Hypotheses, "C15"), "1.00 $");
    EXPECT_EQ(t.text(Hypotheses, "C3"), "");
    EXPECT_EQ(t.text(Depreciation, "C4"), "10%");
    EXPECT_EQ(t.text(Depreciation, "C21"), "5%");
    EXPECT_EQ(t.text(Depreciation, "C23"), "15%");
    EXPECT_EQ(t.text(Loans, "Y110"), "0.00 $");
    EXPECT_EQ(t.text(Balance, "B36"), "0.00 $");
}

// Entries are given as strings, the way a user types them, so this covers both how input is
// understood and how it is shown. The wages typed in Budget B35 also have to reach the income and
// break-even sheets, each with its own number format.
TEST(FinanceTemplate, NumberFormatsOfRatesTermsAndCosts)
{
    TemplateBook t("finance.vts");
    t.type(Hypotheses, "C19", "7.25%");
    t.type(Hypotheses, "C24", "36");
    t.type(Hypotheses, "C3", "0.5");
    t.type(Budget, "B35", "-1234.5");
    t.type(Depreciation, "C4", "0.125");
    EXPECT_EQ(t.text(Hypotheses, "C19"), "7.25%");
    EXPECT_EQ(t.text(Hypotheses, "C24"), "36");
    EXPECT_EQ(t.text(Hypotheses, "C3"), "0.50 $");
    EXPECT_EQ(t.text(Budget, "B35"), "(1,234.50 $)");
    EXPECT_EQ(t.text(Income, "B12"), "(1,234.50 $)");
    // The same -1234.5 appears here through a format without decimals, where the half is rounded
    // away from zero to 1,235.
    EXPECT_EQ(t.text(BreakEven, "B10"), "(1,235 $)"); // no decimals, red in parentheses
    // The rate cell shows whole percents, so 12.5 % reads as 13 %. The text of a rate is therefore
    // not a sound source for its value.
    EXPECT_EQ(t.text(Depreciation, "C4"), "13%");
}

// The last share is what is left of one dollar, and it is not clamped at zero: 1 - 0.6 - 0.6 =
// -0.2 for sales and 1 - 0.7 - 0.5 = -0.2 for purchases.
TEST(FinanceTemplate, SharesAddingToMoreThanOneGiveANegativeRemainder)
{
    TemplateBook t("finance.vts");
    t.type(Hypotheses, "C11", 0.6);
    t.type(Hypotheses, "C12", 0.6);
    t.type(Hypotheses, "C3", 0.7);
    t.type(Hypotheses, "C6", 0.5);
    t.type(Budget, "B4", 1000);
    t.type(Budget, "B28", 100);
    EXPECT_EQ(t.text(Hypotheses, "C15"), "(0.20 $)");
    EXPECT_EQ(t.text(Hypotheses, "C7"), "(0.20 $)");
    EXPECT_EQ(t.text(Budget, "B5"), "600.00 $");
    // The second share of month 1 sales is collected one month later, in column C. The same 1000
    // gives 600 in month 1, 600 in month 2 and -200 in month 5.
    EXPECT_EQ(t.text(Budget, "C6"), "600.00 $");
    EXPECT_EQ(t.text(Budget, "F9"), "(200.00 $)"); // month 5 collects the negative remainder
    EXPECT_EQ(t.text(Budget, "F33"), "(20.00 $)");
    // The year still collects exactly what was sold, 600 + 600 - 200 = 1000, which is why a
    // negative remainder does not upset the totals.
    EXPECT_EQ(t.text(Budget, "Z19"), "1,000.00 $");
}

// Three shares of 0.25 leave a remainder of 0.25. For a sale in the last month, the three later
// collections fall after month 24 and have no column, so just 250 of the 1000 reaches the cash
// rows.
TEST(FinanceTemplate, SalesOfMonth24AreCollectedOnlyForTheirCashShare)
{
    TemplateBook t("finance.vts");
    t.type(Hypotheses, "C11", 0.25);
    t.type(Hypotheses, "C12", 0.25);
    t.type(Hypotheses, "C13", 0.25);
    t.type(Budget, "Y4", 1000);
    EXPECT_EQ(t.text(Budget, "Y5"), "250.00 $");
    EXPECT_EQ(t.text(Budget, "AA19"), "250.00 $");
    EXPECT_EQ(t.text(Budget, "Y64"), "250.00 $");
    // Income counts the whole sale in the year it is made, whatever was collected. The difference,
    // 1000 - 250 = 750, has to show up as receivables below or the balance sheet would not close.
    EXPECT_EQ(t.text(Income, "C4"), "1,000.00 $");
    EXPECT_EQ(t.text(Balance, "C6"), "750.00 $"); // the rest stays in receivables
    EXPECT_EQ(t.text(Balance, "B6"), "0.00 $");
}

// The tax amounts are typed on the income sheet, and the budget pays the first year's in month 17,
// within year 2. The other months must show an empty text, not a zero amount.
TEST(FinanceTemplate, TheYearOneTaxIsPaidInMonth17Only)
{
    TemplateBook t("finance.vts");
    t.type(Income, "B42", 750);
    t.type(Income, "C42", 900);
    for (int m = 1; m <= 24; ++m)
        EXPECT_EQ(t.text(Budget, 53, m + 1), m == 17 ? "750.00 $" : "") << m;
    EXPECT_EQ(t.text(Budget, "Z53"), "0.00 $");
    EXPECT_EQ(t.text(Budget, "AA53"), "750.00 $");
    // No other cash moves in this plan, so the payment alone takes the closing cash of month 24 to
    // -750.
    EXPECT_EQ(t.text(Budget, "Y64"), "(750.00 $)");
    EXPECT_EQ(t.text(Income, "B43"), "(750.00 $)");
    // The tax charged and not yet paid is a payable, so both balance sheets still balance.
    EXPECT_EQ(t.text(Balance, "B24"), "750.00 $");
    // By the end of year 2 the 750 has been paid, so the payable is the second year's 900 and not
    // the sum of 1650.
    EXPECT_EQ(t.text(Balance, "C24"), "900.00 $");
    EXPECT_EQ(t.text(Balance, "B20"), t.text(Balance, "B42"));
    EXPECT_EQ(t.text(Balance, "C20"), t.text(Balance, "C42"));
}

// Follows one loan from the budget through its schedule, the monthly totals, the budget's interest
// and principal rows and the balance sheet. Payments and principal are negative in the schedule,
// while the budget shows the matching outflows as positive amounts.
TEST(FinanceTemplate, AShortTermLoanOfMonthOnePaysFromMonthOneAndEndsWithItsTerm)
{
    TemplateBook t("finance.vts");
    t.type(Hypotheses, "C20", 0.12);
    t.type(Hypotheses, "C24", 12);
    t.type(Budget, "B11", 12000);
    const double pay = annuity(12000, 0.12, 12);
    EXPECT_EQ(t.text(Loans, "B11"), dollars(-pay));
    EXPECT_EQ(t.text(Loans, "B12"), "120.00 $"); // the full loan's interest in month 1
    // The principal part is the payment less the interest, with the payment's sign: -1066.19 + 120
    // = -946.19. The balance below drops by the same amount, to 11053.81.
    EXPECT_EQ(t.text(Loans, "B13"), dollars(-pay + 120));
    EXPECT_EQ(t.text(Loans, "B14"), dollars(12000 - pay + 120));
    // Independent run of the schedule: repaid by month 12, nothing paid after.
    double balance = 12000, paid = 0, interest = 0;
    for (int m = 1; m <= 12; ++m) {
        const double i = balance * 0.01;
        // The last payment is capped at what is still owed with its interest, so rounding in the
        // annuity cannot push the balance below zero.
        const double p = std::min(pay, balance + i);
        balance += i - p;
        paid += p;
        interest += i;
        // The schedule's balances are compared as numbers within half a cent, since the two runs
        // add up rounding errors in different ways. The interest is held to a much tighter limit.
        EXPECT_NEAR(t.number(Loans, col(m + 1) + "14"), balance, 0.005) << m;
        EXPECT_NEAR(t.number(Budget, col(m + 1) + "56"), i, 1e-9) << m;
    }
    EXPECT_EQ(t.text(Loans, "M14"), "0.00 $");
    // After the term the cells show a zero amount, not a blank. Rows 11 to 14 are the loan's own
    // schedule, and rows 108 to 110 the short-term totals for interest, principal and balance.
    for (int m = 13; m <= 24; ++m) {
        for (int row = 11; row <= 14; ++row)
            EXPECT_EQ(t.text(Loans, row, m + 1), "0.00 $") << m << "/" << row;
        for (int row = 108; row <= 110; ++row)
            EXPECT_EQ(t.text(Loans, row, m + 1), "0.00 $") << m << "/" << row;
    }
    EXPECT_EQ(t.text(Loans, "A15"), "2. Paiement mensuel");
    EXPECT_EQ(t.text(Loans, "B15"), ""); // schedule 2 starts in month 2
    EXPECT_EQ(t.text(Loans, "C15"), "0.00 $");
    EXPECT_EQ(t.text(Budget, "Z56"), dollars(interest));
    EXPECT_EQ(t.text(Budget, "Z57"), dollars(12000));
    // What is left in cash is the loan less all payments, which is minus the total interest: about
    // 12000 - 12794.23 = -794.23.
    EXPECT_EQ(t.text(Budget, "Y64"), dollars(12000 - paid));
    EXPECT_EQ(t.text(Balance, "B26"), "0.00 $");
    EXPECT_EQ(t.text(Balance, "C26"), "0.00 $");
}

// The loan starts in month 10, so its schedule is number 10, at row 4 * 10 + 111 = 151. With 60
// payments and 15 of them made by month 24, a balance must remain, and the second year's balance
// sheet has to carry it.
TEST(FinanceTemplate, ALongTermLoanLaterInTheYearRunsPastMonth24)
{
    TemplateBook t("finance.vts");
    t.type(Hypotheses, "C21", 0.06);
    t.type(Hypotheses, "C25", 60);
    t.type(Budget, "K12", 30000); // month 10
    const double pay = annuity(30000, 0.06, 60);
    double balance = 30000;
    for (int m = 10; m <= 24; ++m) {
        // Interest is taken on the balance before the payment, and the first payment falls in the
        // month of the loan itself: 30000 + 150 - 579.98 = 29570.02 at the end of month 10. No cap
        // is needed, as the term ends far beyond the loop.
        balance += balance * 0.005 - pay;
        EXPECT_NEAR(t.number(Loans, col(m + 1) + "214"), balance, 1e-6) << m;
        EXPECT_NEAR(t.number(Loans, col(m + 1) + "151"), -pay, 1e-9) << m; // schedule 10
    }
    // Column J is month 9, before this schedule begins, so the cell is blank rather than zero.
    EXPECT_EQ(t.text(Loans, "J151"), "");
    EXPECT_EQ(t.text(Balance, "C31"), dollars(balance));
    EXPECT_EQ(t.text(Budget, "K12"), "30,000.00 $");
}

TEST(FinanceTemplate, WithoutLoansEveryScheduleAndInterestRowIsZero)
{
    TemplateBook t("finance.vts");
    // Rates and terms typed, no loan: the payment is not computed at all.
    t.type(Hypotheses, "C19", 0.1);
    t.type(Hypotheses, "C20", 0.1);
    t.type(Hypotheses, "C21", 0.1);
    t.type(Hypotheses, "C24", 12);
    t.type(Hypotheses, "C25", 60);
    // A sale gives the budget some cash movement, so the zeros below do not simply come from an
    // empty plan.
    t.type(Budget, "B4", 5000);
    for (int m = 1; m <= 24; ++m) {
        // The range runs over both groups of schedules, their totals and the rows in between.
        // Blank cells are accepted, since schedule m shows nothing before month m; any cell with
        // text must read as zero.
        for (int row = 11; row <= 214; ++row) {
            const QString s = t.text(Loans, row, m + 1);
            if (!s.isEmpty()) {
                // An ASSERT, because a fault in the payment formula could otherwise be reported
                // for thousands of cells: 24 months by 204 rows.
                ASSERT_EQ(s, "0.00 $") << m << "/" << row;
            }
        }
        // Rows 56 to 60 are the interest and principal of both loan kinds and the credit line's
        // interest. Row 61, the credit line's repayment, is left out because it is typed by the
        // user.
        for (int row = 56; row <= 60; ++row)
            EXPECT_EQ(t.text(Budget, row, m + 1), "0.00 $") << m << "/" << row;
    }
    // Columns 26 and 27 are Z and AA, the yearly totals.
    for (int row = 56; row <= 60; ++row) {
        EXPECT_EQ(t.text(Budget, row, 26), "0.00 $");
        EXPECT_EQ(t.text(Budget, row, 27), "0.00 $");
    }
}

// Unlike the loans, the credit line has no schedule per drawing. Drawings (Budget row 14) raise a
// running balance and repayments (row 61) lower it, and each month's interest is 1 % of its
// closing balance: 5000 gives 50 in month 2, and 3000 gives 30 from month 5.
TEST(FinanceTemplate, CreditLineRunsAsOneBalanceWithMonthlyInterest)
{
    TemplateBook t("finance.vts");
    t.type(Hypotheses, "C19", 0.12);
    t.type(Budget, "C14", 5000);
    t.type(Budget, "F61", 2000);
    EXPECT_EQ(t.text(Loans, "C5"), "5,000.00 $");
    EXPECT_EQ(t.text(Loans, "C6"), "50.00 $");
    EXPECT_EQ(t.text(Loans, "F5"), "3,000.00 $");
    EXPECT_EQ(t.text(Budget, "F60"), "30.00 $");
    EXPECT_EQ(t.text(Budget, "Z60"), "390.00 $"); // 3 x 50 (months 2 to 4) + 8 x 30
    EXPECT_EQ(t.text(Balance, "B25"), "3,000.00 $");
    EXPECT_EQ(t.text(Balance, "C25"), "3,000.00 $");
}

// The point is fixed costs / (1 - variable costs / sales). Column C takes the fixed part of a
// cost, and the variable part is the total less that. The entries build on one another, so the
// order of the steps matters.
TEST(FinanceTemplate, ZeroSalesGiveTheDivisionErrorInTheBreakEvenCells)
{
    TemplateBook t("finance.vts");
    t.type(Budget, "B35", 2000);
    t.type(BreakEven, "C10", 1500);
    EXPECT_EQ(t.text(BreakEven, "B29"), "#DIV/0!");
    EXPECT_EQ(t.text(BreakEven, "E29"), "#DIV/0!");
    t.type(Budget, "B4", 10000);
    // fixed 1500, variable 500 of 10000 sales: 1500 / 0.95
    EXPECT_EQ(t.text(BreakEven, "B29"), dollars(1500 / 0.95));
    // The sale was in month 1, so year 2 still has no sales and keeps its error.
    EXPECT_EQ(t.text(BreakEven, "E29"), "#DIV/0!");
    // Variable costs equal to sales divide by zero, above sales give a negative point.
    t.type(BreakEven, "C10", 0);
    t.type(Budget, "B35", 10000);
    EXPECT_EQ(t.text(BreakEven, "B29"), "#DIV/0!");
    t.type(BreakEven, "C10", 1000);
    t.type(Budget, "B35", 21000);
    // Fixed 1000 and variable 20000 against sales of 10000 give 1000 / (1 - 2) = -1000, shown in
    // parentheses. The result is left negative rather than turned into an error.
    EXPECT_EQ(t.text(BreakEven, "B29"), dollars(1000 / (1 - 20000.0 / 10000)));
    EXPECT_EQ(t.text(BreakEven, "D10"), "20,000 $");
}

// Depreciation is taken on the remaining value, with a full year's charge in the year of purchase.
// Tools: 10000 loses 1000, then 900, then 810. The building, bought in year 2: 40000 loses 2000,
// then 1900.
TEST(FinanceTemplate, YearThreeDepreciatesTheYearTwoValuesWithoutPurchases)
{
    TemplateBook t("finance.vts");
    t.type(Budget, "B24", 10000); // tools, 10 %
    t.type(Budget, "N22", 40000); // building in month 13, 5 %
    EXPECT_EQ(t.text(Depreciation, "D4"), "1,000.00 $");
    EXPECT_EQ(t.text(Depreciation, "E4"), "9,000.00 $");
    EXPECT_EQ(t.text(Depreciation, "D12"), "900.00 $");
    EXPECT_EQ(t.text(Depreciation, "E12"), "8,100.00 $");
    EXPECT_EQ(t.text(Depreciation, "D13"), "2,000.00 $");
    EXPECT_EQ(t.text(Depreciation, "E13"), "38,000.00 $");
    EXPECT_EQ(t.text(Depreciation, "B20"), "");
    EXPECT_EQ(t.text(Depreciation, "D20"), "810.00 $");
    EXPECT_EQ(t.text(Depreciation, "E20"), "7,290.00 $");
    EXPECT_EQ(t.text(Depreciation, "D21"), "1,900.00 $");
    EXPECT_EQ(t.text(Depreciation, "D25"), "2,710.00 $");
    // Tools 7290 plus building 38000 - 1900 = 36100 make 43390.
    EXPECT_EQ(t.text(Depreciation, "E25"), "43,390.00 $");
    // The income sheet lists the assets in another order than the depreciation sheet: building in
    // row 34 and tools in row 36, against rows 13 and 12 there. Links between the two cannot be
    // copied by a fixed row offset.
    EXPECT_EQ(t.text(Income, "C34"), "2,000.00 $");
    EXPECT_EQ(t.text(Income, "C36"), "900.00 $");
    EXPECT_EQ(t.text(Balance, "C13"), "38,000.00 $");
    // land is not depreciated
    t.type(Budget, "B21", 25000);
    EXPECT_EQ(t.text(Balance, "C12"), "25,000.00 $");
    // The first year's total stays at 1000 although land was bought in that year.
    EXPECT_EQ(t.text(Depreciation, "D9"), "1,000.00 $");
}

// Month 2's opening cash (C2, row 2 and column 3) is a formula that follows month 1's closing
// cash. Typing into it must drop the formula for that one cell while its dependents go on
// calculating from the typed value.
TEST(FinanceTemplate, TypingOverAFormulaReplacesIt)
{
    TemplateBook t("finance.vts");
    wb::Sheet &budget = t.sheet(Budget);
    ASSERT_TRUE(budget.hasFormula(2, 3));
    t.type(Budget, "B2", "1000");
    EXPECT_EQ(t.text(Budget, "C2"), "1,000.00 $");
    t.type(Budget, "C2", "250");
    EXPECT_FALSE(budget.hasFormula(2, 3));
    EXPECT_EQ(t.text(Budget, "C2"), "250.00 $");
    EXPECT_EQ(t.text(Budget, "D2"), "250.00 $"); // the next month still follows its formula
    // The break-even sheet takes its sales from the income sheet's cell, so an amount typed there
    // reaches it without any sale in the budget.
    t.type(Income, "B4", "5000");
    EXPECT_EQ(t.text(BreakEven, "B5"), "5,000.00 $");
}

TEST(FinanceTemplate, RatiosFromTheStatementsAndTheirFormats)
{
    TemplateBook t("finance.vts");
    // Everything in month 1 and paid cash: opening cash and equity 10000, sales 20000,
    // purchases 8000 of which 2000 left in stock, a credit-line drawing without interest.
    t.type(Hypotheses, "C11", 1);
    // A cash share of 1 for both sales and purchases leaves a remainder of 0, so there are no
    // receivables or supplier payables to enter into the ratios.
    t.type(Hypotheses, "C3", 1);
    // The opening cash is typed twice, as equity here and as cash in the budget. With just one of
    // them, the two sides of the balance sheet would differ by 10000.
    t.type(Balance, "B36", 10000);
    t.type(Budget, "B2", 10000);
    t.type(Budget, "B4", 20000);
    t.type(Budget, "B28", 8000);
    t.type(Income, "B8", 2000);
    t.type(Budget, "B14", 4000); // credit line, no interest rate typed
    t.type(Budget, "B35", 3000);
    // At the tools rate of 10 % this purchase brings the depreciation of 500 and the fixed assets
    // of 4500 used in the sums below.
    t.type(Budget, "B24", 5000);
    t.type(Income, "B42", 1000);
    // current assets: cash 10000+20000+4000-8000-3000-5000 = 18000, stock 2000 -> 20000
    // current liabilities: tax 1000 + credit line 4000 = 5000; fixed 4500; total 24500
    // net profit: 20000 - (8000 - 2000) - 3000 - 500 - 1000 = 9500; equity 19500
    EXPECT_EQ(t.text(Balance, "B10"), "20,000.00 $");
    EXPECT_EQ(t.text(Balance, "B28"), "5,000.00 $");
    EXPECT_EQ(t.text(Balance, "B20"), "24,500.00 $");
    EXPECT_EQ(t.text(Balance, "B42"), "24,500.00 $");
    // From the sums above: 20000 / 5000 = 4.00, then without stock 18000 / 5000 = 3.60,
    // liabilities over total 5000 / 24500 = 20.41 %, and liabilities over equity 5000 / 19500 =
    // 0.26.
    EXPECT_EQ(t.text(Ratios, "B3"), "4.00");
    EXPECT_EQ(t.text(Ratios, "B4"), "3.60");
    EXPECT_EQ(t.text(Ratios, "B5"), "20.41%");
    EXPECT_EQ(t.text(Ratios, "B6"), "0.26");
    EXPECT_EQ(t.text(Ratios, "B7"), "s.o."); // no interest
    // Gross margin (20000 - 6000) / 20000 = 70 %. The next three divide the net profit of 9500 by
    // sales of 20000, equity of 19500 and total assets of 24500.
    EXPECT_EQ(t.text(Ratios, "B8"), "70.00%");
    EXPECT_EQ(t.text(Ratios, "B9"), "47.50%");
    EXPECT_EQ(t.text(Ratios, "B10"), "48.72%");
    EXPECT_EQ(t.text(Ratios, "B11"), "38.78%");
    EXPECT_EQ(t.text(Ratios, "B12"), "0");
    for (int row = 3; row <= 12; ++row) {
        EXPECT_FALSE(t.text(Ratios, row, 1).isEmpty()) << row;
        EXPECT_EQ(t.text(Ratios, row, 3), "") << row; // the industry's values are typed
    }
    // The industry column is empty but already formatted, so a typed 1.5 shows two decimals like
    // the company's ratio beside it.
    t.type(Ratios, "C3", "1.5");
    EXPECT_EQ(t.text(Ratios, "C3"), "1.50");
}
