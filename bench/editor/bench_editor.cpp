// Open and save of a 50-page document in the native format and in RTF: the file functions alone
// (what tessaro-cli uses) and the editor's window path (a new document window per open).
#include "editor/CommandLine.h"
#include "editor/DocumentCommands.h"
#include "editor/DocumentFiles.h"
#include "editor/DocumentRegistry.h"
#include "editor/Zoder.h"
#include "editor/frmMDIChild.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Runtime.h"
#include "platform/text/view/TextControl.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Points at a local of main. file() dereferences it, so it must be set before prepare() and the
// benchmarks.
QTemporaryDir *g_dir = nullptr;

QString file(const char *name) { return g_dir->filePath(QString::fromLatin1(name)); }

// 50 pages of justified Arial paragraphs, each page ended by a page break, as a compiled plan.
void fill(TextControl &control)
{
    control.setFontName(QStringLiteral("Arial"));
    control.setFontSize(12);
    control.setAlignment(3);
    const QString paragraph = QStringLiteral(
        "The business plan sets out the project, its market, the means of production, the team and "
        "the financial forecasts over the first three years of operation.\r\n");
    // A page is one bold heading and twelve copies of the paragraph. Font settings are changed
    // before each insertion because they apply to the text inserted next.
    for (int page = 1; page <= 50; ++page) {
        control.setFontBold(true);
        control.setSelText(QStringLiteral("Section %1\r\n").arg(page));
        control.setFontBold(false);
        QString body;
        for (int i = 0; i < 12; ++i)
            body += paragraph;
        control.setSelText(body);
        // Character 12 is the form feed that ends a page. The last page gets none, since a 50th
        // break would open an empty page 51.
        if (page < 50)
            control.setSelText(QString(QChar(12)));
    }
}

// Both files come from the same control, so the native and RTF figures describe the same content.
// The save benchmarks write to other names (out.*, win.*), which leaves these inputs unchanged for
// whichever benchmark runs next.
void prepare()
{
    TextControl control;
    fill(control);
    editor::writeDocumentFile(control, file("plan.txm"));
    editor::writeDocumentFile(control, file("plan.rtf"));
}

void BM_LoadFile(benchmark::State &state, const char *name)
{
    for (auto _ : state) {
        TextControl control;
        const auto result = editor::loadDocumentFile(control, file(name));
        if (!result.ok)
            state.SkipWithError(qPrintable(result.message));
        // Asking for the page count inside the loop makes the time cover the page layout as well
        // as the read.
        benchmark::DoNotOptimize(control.CurrentPages());
    }
    state.counters["bytes"] = double(QFileInfo(file(name)).size());
}

// The control's own read of the data after the header, for comparison with the whole open.
void BM_ControlLoadNative(benchmark::State &state)
{
    for (auto _ : state) {
        TextControl control;
        // The start offset skips the file header, which the control's own reader does not expect.
        control.Load(file("plan.txm"), editor::NativeHeaderSize);
        benchmark::DoNotOptimize(control.CurrentPages());
    }
}

// The document is loaded once, outside the loop, so the time is that of the write alone.
void BM_SaveFile(benchmark::State &state, const char *from, const char *to)
{
    TextControl control;
    editor::loadDocumentFile(control, file(from));
    state.counters["pages"] = control.CurrentPages();
    for (auto _ : state) {
        const auto result = editor::writeDocumentFile(control, file(to));
        if (!result.ok)
            state.SkipWithError(qPrintable(result.message));
    }
}

// OpenDocument into a new window, then the window closes (its slot is reused by the next open).
void BM_OpenWindow(benchmark::State &state, const char *name)
{
    editor::Zoder::Show();
    for (auto _ : state) {
        editor::OpenDocument(file(name));
        editor::frmMDIChild *window = editor::ActiveForm();
        // Guards against timing an open that failed: there must be an active window and its Tag
        // must be "2".
        if (!window || window->Tag() != QStringLiteral("2")) {
            state.SkipWithError("open failed");
            break;
        }
        state.PauseTiming();
        window->closeWithoutQuestion();
        // No event loop is running here, so deferred deletions would wait and closed windows could
        // pile up from pass to pass. Sending them explicitly frees the window while the clock is
        // paused.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// One window serves the whole loop and is closed after it, so opening and closing stay out of the
// measured time. WriteDocument is given just a target path, so this window has to stay the active
// one.
void BM_SaveWindow(benchmark::State &state, const char *from, const char *to)
{
    editor::Zoder::Show();
    editor::OpenDocument(file(from));
    for (auto _ : state)
        editor::WriteDocument(file(to));
    editor::ActiveForm()->closeWithoutQuestion();
}

} // namespace

// The second argument becomes part of the benchmark's name (BM_LoadFile/native) and the rest are
// passed to the function after the state, so one function serves both formats.
BENCHMARK_CAPTURE(BM_LoadFile, native, "plan.txm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFile, rtf, "plan.rtf")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlLoadNative)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFile, native, "plan.txm", "out.txm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFile, rtf, "plan.rtf", "out.rtf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, native, "plan.txm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenWindow, rtf, "plan.rtf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveWindow, native, "plan.txm", "win.txm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveWindow, rtf, "plan.rtf", "win.rtf")->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // it. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    ui::setProgramFolder(dir.path());
    const QStringList none;
    // An empty list leaves the editor no command-line document to open at its first load. It is
    // passed by address, so it has to live as long as the editor may read it.
    editor::setCommandLineArguments(&none);
    ui::ScopedScriptedDialogs dialogs; // a failure message must not wait for a click
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The frame does not exist when a filter left out the window benchmarks.
    if (editor::Zoder *frame = editor::Zoder::existing()) {
        // Clearing the flags first keeps the closing frame from asking about unsaved documents.
        for (auto &s : editor::DocumentStates())
            s.Dirty = false;
        frame->close();
    }
    return 0;
}
