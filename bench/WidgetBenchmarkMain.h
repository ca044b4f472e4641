#pragma once
// The entry point of a benchmark that builds widgets: offscreen, one application,
// a fixed English locale so texts measure the same on every machine.
#include <QApplication>
#include <QLocale>

#include <benchmark/benchmark.h>

#define BRINDARO_WIDGET_BENCHMARK_MAIN()                                                                    \
    int main(int argc, char **argv)                                                                         \
    {                                                                                                       \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                            \
        QApplication app(argc, argv);                                                                       \
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));                              \
        benchmark::Initialize(&argc, argv);                                                                 \
        benchmark::RunSpecifiedBenchmarks();                                                                \
        benchmark::Shutdown();                                                                              \
        return 0;                                                                                           \
    }
