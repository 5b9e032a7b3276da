#pragma once
// Runs a program as a child process whose files may grow to a given size only, as on a full
// disk: a write beyond it is cut short. SIGXFSZ is ignored in the child, so the program sees
// the short write (and must report it) instead of being killed by the signal.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

struct LimitedRun {
    bool finished = false; // false when the child did not end within the wait
    int exitCode = -1;
    QString out, err;
};

LimitedRun runWithFileSizeLimit(const QString &program, const QStringList &args, qint64 maxFileBytes,
                                int waitMs = 120000);

// The whole content of a file (empty when it cannot be read).
QByteArray fileBytes(const QString &path);

} // namespace testsupport
