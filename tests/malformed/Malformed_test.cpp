// Hostile and malformed inputs for every reader of outside data, each run through tessaro-cli
// as its own process with a time and a memory bound. The cases are listed in
// tests/fixtures/malformed/cases.txt; big inputs are generated here rather than committed.
#include "ShippedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#ifdef TESSARO_SANITIZED
// The sanitizers' shadow memory counts in the resident size and everything runs slower.
constexpr long kMaxResidentKb = 3L * 1024 * 1024;
constexpr int kMaxSeconds = 120;
#else
// This is compared with ru_maxrss, which Linux reports in kilobytes, so the product stands for 1
// GiB.
constexpr long kMaxResidentKb = 1L * 1024 * 1024;
constexpr int kMaxSeconds = 30;
#endif

// The defaults describe a run that never got going. After a kill at the time bound, signal holds
// SIGKILL as well, so callers must look at finished before signal, and at signal before code,
// which stays -1 unless the process exited by itself.
struct Outcome {
    bool finished = false; // false: killed at the time bound
    int signal = 0;        // set when the process died of a signal
    int code = -1;
    long residentKb = 0;
    double seconds = 0;
    QString out, err;
};

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Starts tessaro-cli with fork and exec, polls it until it ends or the time bound passes, then
// returns its exit state, peak memory and captured output. The scratch folder must exist, because
// both output files are created in it.
Outcome runBounded(const QStringList &args, const QString &scratch)
{
    const QByteArray exe = QDir(testsupport::shippedDir()).filePath("tessaro-cli").toLocal8Bit();
    // Owns the bytes that argv points into. It is filled completely before any pointer is taken
    // and must not change afterwards, since a reallocation could leave argv dangling.
    std::vector<QByteArray> storage{exe};
    for (const QString &a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const QByteArray outPath = (scratch + "/out.txt").toLocal8Bit();
    const QByteArray errPath = (scratch + "/err.txt").toLocal8Bit();

    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        // Output goes to files rather than pipes: nobody reads while the child runs, and a full
        // pipe would block it until it looked like a timeout.
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
#ifndef TESSARO_SANITIZED
        // A runaway allocation fails at once instead of pushing the machine into swap.
        const rlimit as{4UL << 30, 4UL << 30};
        // Sanitized builds go without this limit because their shadow memory reserves a huge
        // address range at startup.
        setrlimit(RLIMIT_AS, &as);
#endif
        execv(argv[0], argv.data());
        // Reached only when execv fails. No expectation accepts 127, so a missing program fails
        // every case, and _exit skips the exit handlers and stream buffers inherited from the test
        // process.
        _exit(127);
    }
    Outcome o;
    // A failed fork returns the defaults, which the caller sees as an unfinished run.
    if (pid < 0)
        return o;
    int status = 0;
    rusage usage{};
    for (;;) {
        // WNOHANG makes this return 0 while the child still runs. wait4 reports the usage of this
        // one child, whereas getrusage for all children would carry the largest peak of earlier
        // cases into later ones.
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative and still adds up: from 10.9 s to 12.1 s gives 2 -
        // 0.8 = 1.2 s.
        o.seconds = double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) / 1e9;
        if (done == pid) {
            o.finished = true;
            break;
        }
        if (o.seconds > kMaxSeconds) {
            kill(pid, SIGKILL);
            // This wait blocks until the killed child is reaped, which leaves no zombie behind and
            // fills in status and usage for the lines below.
            wait4(pid, &status, 0, &usage);
            break;
        }
        usleep(5000);
    }
    o.residentKb = usage.ru_maxrss;
    if (WIFSIGNALED(status))
        o.signal = WTERMSIG(status);
    else if (WIFEXITED(status))
        o.code = WEXITSTATUS(status);
    // Read only after the child has been reaped, so both files hold everything it wrote.
    o.out = readText(scratch + "/out.txt");
    o.err = readText(scratch + "/err.txt");
    return o;
}

// Inputs too big to commit, made on the spot. Each returns the bytes of the file.
const std::map<QString, std::function<QByteArray()>> &generators()
{
    // The keys are the names that follow "gen:" in the case list. Each entry is a function, so the
    // megabytes are built only for the case that asks for them. Literals with embedded zero bytes
    // are given an explicit length, because QByteArray would otherwise stop at the first zero.
    static const std::map<QString, std::function<QByteArray()>> all{
        {"rtf-groups-100000-deep", [] {
             // A reader that recurses once per brace would go 100,001 levels deep here, counting
             // the outer group.
             return "{\\rtf1\\ansi " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "}";
         }},
        {"rtf-unclosed-200000", [] { return "{\\rtf1\\ansi " + QByteArray(200000, '{') + "open"; }},
        {"rtf-control-word-1mb", [] { return "{\\rtf1 \\" + QByteArray(1 << 20, 'a') + "}"; }},
        {"rtf-number-overflow", [] {
             // The font size exceeds even 64 bits; the indent and the cell edge fit in 64 bits but
             // not in 32.
             return QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\fs99999999999999999999 \\li-9999999999999 "
                               "\\trowd\\cellx99999999999999\\intbl x\\cell\\row}");
         }},
        {"rtf-picture-hex-4mb", [] {
             // The 4,194,304 hex digits decode to 2 MiB of 0xFF bytes, which do not start with the
             // PNG signature the group announces.
             return "{\\rtf1 {\\pict\\pngblip\\picw99999\\pich99999 " + QByteArray(4 << 20, 'f') + "}}";
         }},
        {"htm-text-2mb-one-line", [] { return "<html><body><p>" + QByteArray(2 << 20, 'w') + "</p></body></html>"; }},
        {"htm-table-10000-cells", [] {
             QByteArray h = "<table>";
             for (int r = 0; r < 1000; ++r) {
                 h += "<tr>";
                 for (int c = 0; c < 10; ++c)
                     h += "<td>" + QByteArray::number(r * 10 + c) + "</td>";
                 h += "</tr>";
             }
             return h + "</table>";
         }},
        {"htm-image-huge-sizes", [] {
             return QByteArray("<p><img src=\"missing.png\" width=\"1e21\" height=\"-1e21\">"
                               "<img width=\"99999999999\" height=\"nan\"></p>");
         }},
        // devices, outside files and the network named as pictures and style sheets
        {"htm-outside-resources", [] {
             return QByteArray("<html><head><link rel=\"stylesheet\" href=\"/etc/passwd\">"
                               "<style>@import url(/dev/zero);</style></head><body background=\"/dev/urandom\">"
                               "<p><img src=\"/dev/zero\"><img src=\"/dev/urandom\"><img src=\"file:///etc/passwd\">"
                               "<img src=\"../../../../../../etc/hostname\"><img src=\"http://example.invalid/a.png\"></p>"
                               "</body></html>");
         }},
        {"txm-header-only", [] { return QByteArray("\x17\x00", 2) + QByteArray(28, '\0'); }},
        {"txm-random-body", [] {
             QByteArray b = QByteArray("\x17\x00", 2) + QByteArray(28, '\x01');
             // A fixed seed makes the noise identical on every run, so a failure can be repeated.
             // The unsigned product wraps at 32 bits, and the top byte is taken because the low
             // bits of such a generator repeat after short periods.
             quint32 x = 12345;
             for (int i = 0; i < 65536; ++i) {
                 x = x * 1103515245u + 12345u;
                 b += char(x >> 24);
             }
             return b;
         }},
        {"vts-zip-of-zeros", [] { return QByteArray("PK\x03\x04", 4) + QByteArray(1 << 20, '\0'); }},
        {"pag-not-sqlite", [] { return QByteArray("This is not a database.\n"); }},
        {"pag-sqlite-header-only", [] { return QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0'); }},
        {"pag-empty", [] { return QByteArray(); }},
    };
    return all;
}

// line keeps the original text of the case for failure messages; extra holds whatever stands
// between the input and the expectation.
struct Case {
    QString kind, input, expect, line;
    QStringList extra; // numfmt: the value
};

std::vector<Case> readCases()
{
    std::vector<Case> cases;
    QFile f(testsupport::sourceDir() + "/tests/fixtures/malformed/cases.txt");
    // EXPECT does not stop the function. If the file cannot be opened the list stays empty, and
    // the test's own assertion on that ends it.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << f.fileName().toStdString();
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    const QDir fixtures(testsupport::sourceDir() + "/tests/fixtures");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        // The separator includes its spaces, so a bare bar inside an input does not split it.
        QStringList parts = line.split(QStringLiteral(" | "));
        for (QString &p : parts)
            p = p.trimmed();
        EXPECT_GE(parts.size(), 3) << line.toStdString();
        if (parts.size() < 3)
            continue;
        // For "numfmt | 0.00 | 3.5 | ok" there are four parts, so mid(2, 1) yields the value 3.5;
        // with three parts mid(2, 0) is empty.
        Case c{parts[0], parts[1], parts.last(), line, parts.mid(2, parts.size() - 3)};
        // Formulas and number formats may contain an asterisk of their own, which must not be
        // taken for a file pattern.
        const bool inline_ = c.kind == QLatin1String("formula") || c.kind == QLatin1String("numfmt");
        if (!inline_ && c.input.contains('*')) { // every matching file of a folder
            const QFileInfo pattern(fixtures.filePath(c.input));
            const QDir folder = pattern.dir();
            const QStringList names = folder.entryList({pattern.fileName()}, QDir::Files, QDir::Name);
            // A pattern without matches counts as a failure, otherwise a moved folder would
            // silently drop its cases.
            EXPECT_FALSE(names.isEmpty()) << line.toStdString();
            for (const QString &name : names) {
                Case one = c;
                one.input = folder.filePath(name);
                cases.push_back(one);
            }
            continue;
        }
        cases.push_back(c);
    }
    return cases;
}

// The file a case reads: a fixture, a generated file, or a folder where a file is expected.
QString materialise(const Case &c, const QString &scratch)
{
    if (c.input == QLatin1String("gen:folder")) {
        // The kind becomes the extension, so kind rtf gives a directory named folder.rtf.
        const QString path = scratch + "/folder." + c.kind;
        QDir().mkpath(path);
        return path;
    }
    if (c.input.startsWith(QLatin1String("gen:"))) {
        const auto it = generators().find(c.input.mid(4));
        EXPECT_NE(it, generators().end()) << c.line.toStdString();
        // The check above only records the failure, so the end iterator must be caught here before
        // it is dereferenced.
        if (it == generators().end())
            return {};
        const QString path = scratch + "/input." + c.kind;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it->second());
        return path;
    }
    if (QFileInfo(c.input).isAbsolute())
        return c.input;
    return testsupport::sourceDir() + "/tests/fixtures/" + c.input;
}

QStringList commandFor(const Case &c, const QString &scratch)
{
    // The two inline kinds are handled before materialise(), which would treat their text as a
    // path.
    if (c.kind == QLatin1String("formula"))
        return {"check", "formula", c.input};
    if (c.kind == QLatin1String("numfmt"))
        return {"check", "numfmt", c.input, c.extra.value(0)};
    const QString file = materialise(c, scratch);
    if (c.kind == QLatin1String("vts"))
        return {"vts", "get", file, "1:A1"};
    if (c.kind == QLatin1String("pag"))
        return {"check", "plan", file};
    return {"doc", "convert", file, scratch + "/converted.txt"};
}

TEST(Malformed, EveryCaseEndsWithinItsBoundsAsExpected)
{
    const std::vector<Case> cases = readCases();
    ASSERT_FALSE(cases.empty());
    for (const Case &c : cases) {
        // One pattern line yields many cases with the same text, so the path is added to tell them
        // apart.
        SCOPED_TRACE(c.line.toStdString() + (c.input.contains('/') ? " [" + c.input.toStdString() + "]" : ""));
        // A fresh folder for each case keeps output of one run from being read as that of the
        // next.
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const Outcome o = runBounded(commandFor(c, scratch.path()), scratch.path());
        if (!o.finished) {
            ADD_FAILURE() << "killed after " << kMaxSeconds << " s";
            continue;
        }
        if (o.signal != 0) {
            ADD_FAILURE() << "died of signal " << o.signal << "\n" << o.err.right(2000).toStdString();
            continue;
        }
        EXPECT_LE(o.residentKb, kMaxResidentKb) << "resident " << o.residentKb / 1024 << " MB";
        const QString firstLine = o.out.section('\n', 0, 0);
        if (c.expect == QLatin1String("ok")) {
            EXPECT_EQ(o.code, 0) << o.err.toStdString();
        } else if (c.expect.startsWith(QLatin1String("ok:"))) {
            EXPECT_EQ(o.code, 0) << o.err.toStdString();
            EXPECT_EQ(firstLine, c.expect.mid(3).trimmed());
        } else if (c.expect.startsWith(QLatin1String("refused"))) {
            EXPECT_EQ(o.code, 1) << o.out.toStdString();
            // For "refused: bad header" this drops the word, then the colon, leaving "bad header".
            // A bare "refused" leaves an empty reason, which any text contains, hence the separate
            // check that something was printed.
            const QString reason = c.expect.mid(int(strlen("refused"))).remove(0, 1).trimmed();
            EXPECT_TRUE(o.err.contains(reason)) << o.err.toStdString();
            EXPECT_FALSE(o.err.trimmed().isEmpty());
        } else if (c.expect == QLatin1String("either")) {
            EXPECT_TRUE(o.code == 0 || (o.code == 1 && !o.err.trimmed().isEmpty())) << o.code;
        } else {
            ADD_FAILURE() << "unknown expectation " << c.expect.toStdString();
        }
    }
}

} // namespace
