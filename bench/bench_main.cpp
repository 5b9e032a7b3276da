// The main of the benchmarks that run windows of the program: offscreen, on the program folder
// that the build made, unless the environment says otherwise.
#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TESSARO_SHIPPED_DIR"))
        qputenv("TESSARO_SHIPPED_DIR", TESSARO_SHIPPED_DIR);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
