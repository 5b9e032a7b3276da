#pragma once
// Every setting of the program in one place: Tessaro has no configuration file of its own.
#include <QString>

namespace settings {

// Caption of the main window and title of its questions and of the plan-name box.
inline const QString kDesktopTitle = QStringLiteral("Tessaro (desktop)");
// The application title, used by message boxes that carry no title of their own.
inline const QString kApplicationTitle = QStringLiteral("Tessaro");

// The Help menu's web pages. Scheme, port and path are fixed; the hosts are ours.
inline const QString kForumAddress = QStringLiteral("http://forum.tessaro.example:8008/~1");
inline const QString kSupportAddress = QStringLiteral("http://support.tessaro.example/faq.html");
// Named in the failure message of both pages.
inline const QString kSiteName = QStringLiteral("Tessaro");

// Shipped files of the program folder.
inline const QString kReferenceDatabase = QStringLiteral("zv.tpl");
inline const QString kPlanTemplate = QStringLiteral("zvb.tpl");
inline const QString kPromoterTemplate = QStringLiteral("pers.vts");
inline const QString kMarketTemplate = QStringLiteral("conc.vts");
inline const QString kFinanceTemplate = QStringLiteral("finance.vts");
inline const QString kTitlePageTemplate = QStringLiteral("paget.txm");
inline const QString kContentsTemplate = QStringLiteral("tdm.rtf");
inline const QString kScratchHtml = QStringLiteral("temp.htm");
// The registry keys that the about box reads, kept in the program folder (platform/ui/Registry.h).
inline const QString kRegistryFile = QStringLiteral("registry.ini");

} // namespace settings
