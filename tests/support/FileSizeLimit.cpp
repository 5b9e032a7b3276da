/*
 * Runs a program under a file size limit and collects its exit code and output, and reads back the
 * bytes of files for comparison.
 */
#include "FileSizeLimit.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

LimitedRun runWithFileSizeLimit(const QString &program, const QStringList &args, qint64 maxFileBytes, int waitMs)
{
    QProcess p;
    p.setChildProcessModifier([maxFileBytes] {
        // Between fork and exec: only async-signal-safe calls. An ignored signal stays ignored
        // across exec.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = rlim_t(maxFileBytes);
        // Lowering the hard limit too keeps an unprivileged child from raising the soft one again.
        limit.rlim_max = rlim_t(maxFileBytes);
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(program, args);
    LimitedRun run;
    run.finished = p.waitForFinished(waitMs);
    if (!run.finished) {
        p.kill();
        p.waitForFinished();
    }
    // A crash or the kill above gives -1, distinct from a normal exit code.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport
