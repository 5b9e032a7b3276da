// tessaro-cli compile: the compile of "The current business plan" without a window, into a
// new document saved in the editor's native format.
#include "tools/cli/CliCommand.h"

#include "compile/Compile.h"
#include "editor/DocumentFiles.h"
#include "editor/PageSetup.h"
#include "platform/text/view/TextControl.h"
#include "platform/workbook/view/WorkbookControl.h"
#include "workspace/SharedState.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

namespace {

// The hidden workbook reader, set as the program sets it, for as long as the command runs.
struct SharedSpread {
    SharedSpread() { workspace::sharedState().Spread = &control; }
    ~SharedSpread() { workspace::sharedState().Spread = nullptr; }
    wb::WorkbookControl control;
};

int runCompile(const QStringList &args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tessaro-cli compile PLAN.pag OUT.txm\n");
        return 2;
    }
    const QString plan = QFileInfo(args[0]).absoluteFilePath();
    workspace::sharedState().Label5.setCaption(plan);
    SharedSpread spread;
    TextControl text;
    editor::applyDefaultPage(text);
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!compile::compilePlan(plan, text, nullptr, &error)) {
        std::fprintf(stderr, "tessaro-cli compile: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 compiled = timer.elapsed();
    const editor::DocumentFileResult saved = editor::writeDocumentFile(text, args[1]);
    if (!saved.ok) {
        std::fprintf(stderr, "tessaro-cli compile: %s\n", qPrintable(saved.message));
        return 1;
    }
    std::printf("compiled in %lld ms, %d pages, saved %s\n", compiled, text.CurrentPages(), qPrintable(args[1]));
    return 0;
}

CliCommand compileCommand{"compile", "compile PLAN.pag OUT.txm", runCompile};

} // namespace
