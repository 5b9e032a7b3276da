// RTF reading and writing in process, on a generated business-plan-like document.
//   bench_rtf [benchmark options]      runs the benchmarks on a 6 MB document
//   bench_rtf --make PATH MEGABYTES    writes such a document for run.sh
#include "platform/text/rtf/RtfReader.h"
#include "platform/text/rtf/RtfTokenizer.h"
#include "platform/text/rtf/RtfWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

// The draw in makeSample uses the literal 14, the number of words here; change both together.
const char *kWords[] = {"market", "customer", "financing", "loan", "revenue", "cash", "plan",
                        "forecast", "supplier", "margin", "growth", "equipment", "staff", "risk"};

// Chapters of a chapter header field, formatted paragraphs with accents and a table, each
// chapter on a new page, until the size is reached.
QByteArray makeSample(qsizetype bytes)
{
    // Lengths are in twips, 1440 to the inch: Letter paper of 8.5 by 11 inches with one-inch
    // margins. The colour table starts with an empty entry, so \cf2 below selects the red.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                     "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}\\paperw12240\\paperh15840"
                     "\\margl1440\\margr1440\\margt1440\\margb1440\n";
    // A fixed seed makes the sample byte for byte the same in every run, so timings can be
    // compared.
    unsigned seed = 7;
    // Unsigned overflow wraps by definition, which this generator relies on. It returns bits 16 to
    // 30 of the seed, a number from 0 to 32767.
    auto next = [&] { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0x7fff; };
    // The size is tested only between chapters, so the result runs past the request by up to one
    // chapter plus the closing brace. A request of 0 gives just the header and that brace.
    for (int chapter = 1; out.size() < bytes; ++chapter) {
        if (chapter > 1)
            out += "\\page\n";
        out += "{\\*\\txfieldstart\\txfieldflags0 }\\plain\\f0\\fs28\\b\\pard Chapter " + QByteArray::number(chapter)
               + "{\\*\\txfieldend}\\plain\\f0\\fs24 \\par\\par\n";
        for (int p = 0; p < 40; ++p) {
            // The left indent cycles through 0, 360 and 720 twips, that is none, a quarter and a
            // half inch.
            out += "\\pard\\qj\\li" + QByteArray::number((p % 3) * 360) + " ";
            for (int w = 0; w < 60; ++w) {
                const char *word = kWords[next() % 14];
                // Five of the twelve outcomes give formatted or accented text and seven a plain
                // word. Cases 3 and 4 do not use the drawn word, but its draw still advances the
                // generator.
                switch (next() % 12) {
                case 0: out += "{\\b "; out += word; out += "} "; break;
                case 1: out += "{\\i\\f1 "; out += word; out += "} "; break;
                case 2: out += "{\\ul\\cf2 "; out += word; out += "} "; break;
                case 3: out += "caf\\'e9 "; break;
                case 4: out += "12\\u8364\\'80 "; break;
                default: out += word; out += ' ';
                }
            }
            out += "\\par\n";
        }
        for (int r = 0; r < 10; ++r) {
            // Five right cell edges, 1800 twips apart; the loop below must write exactly as many
            // cells.
            out += "\\trowd\\trgaph108\\cellx1800\\cellx3600\\cellx5400\\cellx7200\\cellx9000\n";
            for (int c = 0; c < 5; ++c)
                out += "\\pard\\intbl\\qr " + QByteArray::number(next() * 13) + " $\\cell";
            out += "\\row\n";
        }
        // Resets the paragraph properties, \intbl among them, so that the next chapter does not
        // continue inside the table.
        out += "\\pard\n";
    }
    out += "}\n";
    return out;
}

// Built at the first call and shared afterwards. The benchmarks call it before their loops, so
// making the sample of at least 6,291,456 bytes is never timed.
const QByteArray &sample()
{
    static const QByteArray s = makeSample(6 << 20);
    return s;
}

// Runs the validation over the bytes in place and builds no document, which gives a baseline for
// the full import below.
void BM_Tokenize(benchmark::State &state)
{
    const QByteArray &s = sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(rtf::validate(std::string_view(s.constData(), size_t(s.size()))));
    state.SetBytesProcessed(state.iterations() * s.size());
}
BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);

void BM_LoadWholeDocument(benchmark::State &state)
{
    const QByteArray &s = sample();
    for (auto _ : state) {
        QTextDocument doc;
        // Without this the import would also record undo steps, and their cost would be in the
        // time.
        doc.setUndoRedoEnabled(false);
        QTextCursor c(&doc);
        rtf::ImportOptions o;
        o.wholeDocument = true;
        if (!rtf::importRtf(c, s, o).ok)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * s.size());
}
BENCHMARK(BM_LoadWholeDocument)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    QTextCursor c(&doc);
    rtf::ImportOptions o;
    o.wholeDocument = true;
    rtf::importRtf(c, sample(), o);
    qint64 written = 0;
    for (auto _ : state) {
        // Paper size and margins repeat the figures in the sample's own header.
        const QByteArray out = rtf::writeRtf(doc, {12240, 15840, 1440, 1440, 1440, 1440});
        // Throughput is counted on the bytes produced, since the written RTF need not be as long
        // as the sample.
        written += out.size();
        benchmark::DoNotOptimize(out.size());
    }
    state.SetBytesProcessed(written);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) {
        QFile f(QString::fromLocal8Bit(argv[2]));
        // The size may be a fraction: "0.5" asks for 524288 bytes. A failed open and a failed
        // write both end with exit code 1.
        if (!f.open(QIODevice::WriteOnly) || f.write(makeSample(qsizetype(std::atof(argv[3]) * (1 << 20)))) < 0) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
