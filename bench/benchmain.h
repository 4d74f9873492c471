// What every benchmark program shares: its main, and waiting while other
// processes work.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <functional>

namespace fdbench {

// A benchmark program's main: the registered benchmarks under a Qt application;
// atEnd runs before the application goes (to drop venues kept across runs).
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& atEnd = {})
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd)
        atEnd();
    return 0;
}

// Lets the event loop run for `ms` milliseconds (sockets and child processes
// answer meanwhile).
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace fdbench
