// Text control benchmarks: pagination of a long plan-like document against Qt's own layout of
// the same content as plain HTML, insertion of the largest table-writer file, and in-process
// load and save (native, RTF).
#include "TableHtml.h"
#include "platform/text/core/DocumentOps.h"
#include "platform/text/core/NativeData.h"
#include "platform/text/core/PageLayout.h"
#include "platform/text/view/TextControl.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

const QString Paragraph = QStringLiteral(
    "The business will offer its services to small firms of the region, who today travel to the city for the "
    "same work. Our prices stand below those of the three competitors we studied, and the first year's sales "
    "rest on the letters of intent of four clients.");

// Paragraphs and ten 64-row tables, about 85 Letter pages: the shape of a compiled plan.
void buildPlan(TextControl &c, const QString &tablePath)
{
    for (int chapter = 0; chapter < 10; ++chapter) {
        c.setFontSize(12);
        for (int p = 0; p < 67; ++p)
            c.setSelText(Paragraph + QStringLiteral("\r\n\r\n"));
        c.setFontSize(6);
        c.Load(tablePath, 0, 4, true);
        c.setSelText(QStringLiteral("\r\n"));
        c.setFontSize(12);
        c.setSelText(QStringLiteral("\f"));
    }
}

struct Fixture {
    QTemporaryDir dir;
    QString tablePath;
    TextControl control;
    QString html; // the same content as plain HTML, for Qt's own layout
    QByteArray native;
    Fixture()
    {
        tablePath = dir.filePath(QStringLiteral("temp.htm"));
        QFile f(tablePath);
        f.open(QIODevice::WriteOnly);
        f.write(texttest::cashFlowTableHtml().toLatin1());
        f.close();
        buildPlan(control, tablePath);
        html = control.document()->toHtml();
        native = textcore::writeNativeData(control.document());
    }
    static Fixture &get()
    {
        static Fixture *f = new Fixture;
        return *f;
    }
};

void relayout(QTextDocument *doc)
{
    doc->markContentsDirty(0, doc->characterCount());
}

// Qt alone: the plan's HTML in a plain QTextDocument on the same page size.
void BM_PaginateQtPlainHtml(benchmark::State &state)
{
    Fixture &fx = Fixture::get();
    const textcore::PageSetup page;
    QTextDocument doc;
    doc.setHtml(fx.html);
    doc.setPageSize(QSizeF(page.contentWidth(), page.contentHeight()));
    int pages = 0;
    for (auto _ : state) {
        relayout(&doc);
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PaginateQtPlainHtml)->Unit(benchmark::kMillisecond)->MinTime(3);

// Ours: the document as the control holds it (fields, ids, explicit fonts), counted by the
// control at its layout resolution.
void BM_PaginateTextControl(benchmark::State &state)
{
    Fixture &fx = Fixture::get();
    TextControl c;
    textcore::readNativeData(fx.native, c.document());
    int pages = 0;
    for (auto _ : state) {
        relayout(c.document());
        pages = c.CurrentPages();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PaginateTextControl)->Unit(benchmark::kMillisecond)->MinTime(3);

// The 1028-line table-writer file inserted at the caret.
void BM_InsertTableWriterHtml(benchmark::State &state)
{
    Fixture &fx = Fixture::get();
    for (auto _ : state) {
        state.PauseTiming();
        auto *c = new TextControl;
        c->setSelText(QStringLiteral("Heading\r\n\r\n"));
        c->setFontSize(6);
        state.ResumeTiming();
        c->Load(fx.tablePath, 0, 4, true);
        state.PauseTiming();
        delete c;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertTableWriterHtml)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same file through Qt's own HTML import into a bare document: the peer of the insertion above.
void BM_QtImportTableWriterHtml(benchmark::State &state)
{
    Fixture &fx = Fixture::get();
    QFile f(fx.tablePath);
    if (!f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("table file missing");
        return;
    }
    const QString html = QString::fromUtf8(f.readAll());
    for (auto _ : state) {
        QTextDocument doc;
        QTextCursor cursor(&doc);
        cursor.insertHtml(html);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}
BENCHMARK(BM_QtImportTableWriterHtml)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_NativeSave(benchmark::State &state)
{
    Fixture &fx = Fixture::get();
    const QString path = fx.dir.filePath(QStringLiteral("plan.txm"));
    for (auto _ : state)
        fx.control.Save(path, 30);
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_NativeSave)->Unit(benchmark::kMillisecond);

void BM_NativeLoad(benchmark::State &state)
{
    Fixture &fx = Fixture::get();
    const QString path = fx.dir.filePath(QStringLiteral("plan-load.txm"));
    fx.control.Save(path, 30);
    for (auto _ : state) {
        TextControl c;
        c.Load(path, 30);
    }
}
BENCHMARK(BM_NativeLoad)->Unit(benchmark::kMillisecond);

// RTF of several plans in a row (about 5 MB).
QString bigRtf()
{
    Fixture &fx = Fixture::get();
    static QString path;
    if (path.isEmpty()) {
        TextControl c;
        for (int i = 0; i < 4; ++i) {
            QTextCursor cur(c.document());
            cur.movePosition(QTextCursor::End);
            textcore::insertNativeData(fx.native, cur);
        }
        path = fx.dir.filePath(QStringLiteral("big.rtf"));
        c.Save(path, 0, 5);
    }
    return path;
}

void BM_RtfLoad(benchmark::State &state)
{
    const QString path = bigRtf();
    for (auto _ : state) {
        TextControl c; // a load goes into a new document window
        c.Load(path, 0, 5);
    }
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_RtfLoad)->Unit(benchmark::kMillisecond);

void BM_RtfSave(benchmark::State &state)
{
    const QString path = bigRtf();
    TextControl c;
    c.Load(path, 0, 5);
    Fixture &fx = Fixture::get();
    const QString out = fx.dir.filePath(QStringLiteral("out.rtf"));
    for (auto _ : state)
        c.Save(out, 0, 5);
}
BENCHMARK(BM_RtfSave)->Unit(benchmark::kMillisecond);

// A load followed by the page count: what opening a document costs before it is shown.
void BM_RtfLoadAndPaginate(benchmark::State &state)
{
    const QString path = bigRtf();
    int pages = 0;
    for (auto _ : state) {
        TextControl c;
        c.Load(path, 0, 5);
        pages = c.CurrentPages();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_RtfLoadAndPaginate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
