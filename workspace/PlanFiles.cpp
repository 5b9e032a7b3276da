/*
 * Makes the files of a new plan from templates in two passes: each template is first copied to a
 * ".part" name beside its destination, and only when all four copies exist are they renamed into
 * place. Outcomes travel back in a PlanCreation, whose status starts as CopyFailed, so the failing
 * paths in both loops only fill in the error text. planFileSet fixes the order of the
 * destinations, and the template list is paired with it by index.
 */
#include "workspace/PlanFiles.h"

#include "workspace/SharedState.h"
#include "platform/ui/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <utility>
#include <vector>

namespace workspace {

bool isUsablePlanName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A separator would turn the name into a path: "a/b" would point into a folder "a". Dots
    // inside a name are accepted, so "shop.v2" passes and becomes "shop.v2.pag".
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QStringList planFileSet(const QString &planPath)
{
    return {planPath, promoterWorkbookPath(planPath), marketWorkbookPath(planPath), financeWorkbookPath(planPath)};
}

PlanCreation createPlanFiles(const QString &folder, const QString &name, const QString &templateFolder)
{
    PlanCreation result;
    if (!isUsablePlanName(name)) {
        result.status = PlanCreation::BadName;
        result.error = QObject::tr("\"%1\" cannot be the name of a plan: a plan name cannot contain \"/\" or \"\\\", "
                                   "nor be \".\" or \"..\".")
                           .arg(name);
        return result;
    }
    const QString planPath = folder + QLatin1Char('/') + name + QStringLiteral(".pag");
    result.planPath = planPath;
    // Only the .pag decides whether a name is taken; workbook files without one do not block it.
    if (QFileInfo::exists(planPath)) {
        result.status = PlanCreation::NameUsed;
        return result;
    }

    const QStringList destinations = planFileSet(planPath);
    const QStringList templates{settings::kPlanTemplate, settings::kPromoterTemplate, settings::kMarketTemplate,
                                settings::kFinanceTemplate};
    std::vector<QString> made; // temporaries of this run
    auto discard = [&made] {
        for (const QString &f : made)
            QFile::remove(f);
    };
    for (int i = 0; i < templates.size(); ++i) {
        const QString source = templateFolder + QLatin1Char('/') + templates[i];
        const QString temporary = destinations[i] + QStringLiteral(".part");
        if (!QFileInfo(source).isFile()) {
            discard();
            result.error = QObject::tr("The template \"%1\" is missing from the program folder \"%2\".")
                               .arg(templates[i], QDir::toNativeSeparators(templateFolder));
            return result;
        }
        // QFile::copy does not overwrite, so a leftover temporary would make the copy fail.
        QFile::remove(temporary);
        QFile in(source);
        if (!in.copy(temporary)) {
            discard();
            // The copy that failed is not yet in made, so discard does not cover it.
            QFile::remove(temporary);
            QString why = in.errorString();
            // The message names the final file instead of the temporary one.
            why.replace(temporary, destinations[i]);
            if (!QFileInfo(folder).isDir())
                why = QObject::tr("the folder \"%1\" does not exist").arg(QDir::toNativeSeparators(folder));
            result.error = QObject::tr("\"%1\" could not be made from \"%2\": %3")
                               .arg(QDir::toNativeSeparators(destinations[i]), templates[i], why);
            return result;
        }
        made.push_back(temporary);
    }
    // Every copy is there: put them in place, the plan database last so that an existing
    // plan name keeps meaning a complete set.
    const int order[] = {1, 2, 3, 0};
    std::vector<QString> placed;
    for (int i : order) {
        // QFile::rename also refuses an existing target.
        QFile::remove(destinations[i]);
        if (!QFile::rename(made[i], destinations[i])) {
            discard();
            for (const QString &p : placed)
                QFile::remove(p);
            result.error = QObject::tr("\"%1\" could not be written.").arg(QDir::toNativeSeparators(destinations[i]));
            return result;
        }
        placed.push_back(destinations[i]);
    }
    result.status = PlanCreation::Created;
    return result;
}

} // namespace workspace
