// SPDX-License-Identifier: MIT
// The generation on codable data, beside a plain byte sum over the same
// buffer (the memory-bound floor).
#include "code128setb.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray codableData(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = static_cast<char>(32 + (i * 7 + i / 95) % 95);
    return data;
}

void byteSum(benchmark::State &state)
{
    const QByteArray data = codableData(state.range(0));
    for (auto _ : state) {
        quint64 sum = 0;
        for (const char ch : data)
            sum += static_cast<quint8>(ch);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

class TOpenEncoder : public TCode128SetB
{
public:
    using TCode128SetB::bValReturned;
};

void generation(benchmark::State &state)
{
    const QByteArray data = codableData(state.range(0));
    TOpenEncoder encoder;
    for (auto _ : state) {
        TBarcodeText result = encoder.Generate(data);
        benchmark::DoNotOptimize(result);
    }
    if (!encoder.Generate(data).boSucceeded())
        state.SkipWithError("generation failed");
    state.SetBytesProcessed(state.iterations() * data.size());
}

} // namespace

// 25 bytes: a line of a stock list, as tarnek-codes codes them one by one.
BENCHMARK(byteSum)->Arg(25)->Arg(1024)->Arg(1 << 20);
BENCHMARK(generation)->Arg(25)->Arg(1024)->Arg(1 << 20);
BENCHMARK_MAIN();
