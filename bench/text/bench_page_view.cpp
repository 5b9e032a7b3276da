// One repaint of the page view over a long borderless table (the table writers' layout grid)
// and over pages of text: plain, with the table grid lines, with the control characters.
#include "platform/text/view/PageView.h"
#include "platform/text/view/TextControl.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextTable>
#include <benchmark/benchmark.h>

namespace {

// The values are bits tested with & in repaint(), so a new mark needs the next power of two.
enum Marks { Plain = 0, GridLines = 1, ControlChars = 2 };

void repaint(benchmark::State &state, TextControl &control)
{
    control.setTableGridLinesShown(state.range(0) & GridLines);
    control.setControlCharsShown(state.range(0) & ControlChars);
    auto *view = control.findChild<textview::PageView *>();
    // Halfway down, the view shows the inside of a long document and not its first page.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    // Events pending from the show and the scroll are handled here, so that they do not fall into
    // the first pass.
    QCoreApplication::processEvents();
    // repaint() paints before it returns, so one pass is one paint; update() would merely queue a
    // request.
    for (auto _ : state)
        view->viewport()->repaint();
}

void BM_RepaintLongTable(benchmark::State &state)
{
    TextControl control;
    control.resize(900, 700);
    control.show();
    control.TableInsert(1028, 4, -1);
    // The document was empty before, so the first child frame of its root is the table just
    // inserted.
    auto *table = qobject_cast<QTextTable *>(control.document()->rootFrame()->childFrames().first());
    QTextTableFormat f = table->format();
    f.setBorder(0);
    f.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    table->setFormat(f);
    QTextCursor block(control.document()); // one layout for all the cell texts
    block.beginEditBlock();
    // Rows and columns count from 1. Only the first of the four columns gets text.
    for (int r = 1; r <= 1028; ++r)
        control.setTableCellText(0, r, 1, QStringLiteral("Line %1 of the statement").arg(r));
    block.endEditBlock();
    repaint(state, control);
}
BENCHMARK(BM_RepaintLongTable)->Arg(Plain)->Arg(GridLines)->Unit(benchmark::kMillisecond);

void BM_RepaintText(benchmark::State &state)
{
    TextControl control;
    control.resize(900, 700);
    control.show();
    QString body;
    // Each of the 400 lines holds a tab and ends a paragraph, which gives the control-character
    // run marks to draw.
    for (int i = 0; i < 400; ++i)
        body += QStringLiteral("The business plan sets out the project, its market and\tthe forecasts.\r\n");
    control.setSelText(body);
    repaint(state, control);
}
// Each Arg registers a run of its own, and its value reaches repaint() as state.range(0); plain is
// the base for comparison.
BENCHMARK(BM_RepaintText)->Arg(Plain)->Arg(ControlChars)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform on construction. It overrides the
    // environment, so this benchmark always runs offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
