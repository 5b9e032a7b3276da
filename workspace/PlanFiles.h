#pragma once
// The plan file set: <name>.pag with <name>1_1.vts, <name>2.vts and <name>3.vts in one folder,
// copied from the templates of the program folder.
#include <QString>
#include <QStringList>

namespace workspace {

struct PlanCreation {
    enum Status { Created, NameUsed, BadName, CopyFailed };
    Status status = CopyFailed;
    QString planPath; // the .pag file (also set for NameUsed)
    QString error;    // what failed, for BadName and CopyFailed
};

// True when the file system can take the name as one file name: no "/" or "\", not "." or
// "..", not empty. Nothing else is examined (blanks are kept as typed).
bool isUsablePlanName(const QString &name);

// Makes the four files of plan `name` in `folder` from the templates in `templateFolder`.
// The name is used exactly as typed. An existing .pag refuses the name (NameUsed). Otherwise
// all four copies are made under temporary names first and only then put in place, replacing
// existing workbook files; when any copy fails nothing of this run is left behind.
PlanCreation createPlanFiles(const QString &folder, const QString &name, const QString &templateFolder);

// The four paths of a plan by the stem rule.
QStringList planFileSet(const QString &planPath);

} // namespace workspace
