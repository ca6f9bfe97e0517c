#include <QCoreApplication>
#include <benchmark/benchmark.h>

// The entry of benchmarks that need Qt's event loop but no widgets: the
// application object lives for the whole run, so timers and queued calls
// work inside every benchmark.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
