// The timed figures: every measured case and its floor, registered with Google Benchmark under
// the case's name and the name followed by "/floor".

#include <benchmark/benchmark.h>

#include "benchmarks/operations.h"

namespace {

void time_operation(benchmark::State& state, const MeasuredCase* measured, bool floor) {
    std::unique_ptr<Operation> operation = floor ? measured->make_floor() : measured->make();
    for (auto _ : state) {
        if (measured->prepares) {
            state.PauseTiming();
            operation->prepare();
            state.ResumeTiming();
        }
        operation->run();
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const MeasuredCase& measured : measured_cases()) {
        benchmark::RegisterBenchmark(measured.name.c_str(), time_operation, &measured, false);
        if (measured.make_floor)
            benchmark::RegisterBenchmark((measured.name + "/floor").c_str(), time_operation,
                                         &measured, true);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
