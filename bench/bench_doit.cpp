// SPDX-License-Identifier: MIT
// DoIt on long data, label sizing included, beside bare QLabel::setText plus
// sizing of the same texts in labels of the same fonts. Offscreen.
#include "tarneku1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

QString data(qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = QLatin1Char(static_cast<char>(33 + i % 94));
    return text;
}

void doIt(benchmark::State &state)
{
    TTarnekf1 window;
    window.show();
    auto *entry = window.findChild<QLineEdit *>(QStringLiteral("eDataToGoToBC"));
    const QString sData = data(state.range(0));
    bool flip = false;
    for (auto _ : state) {
        // Alternate with empty data, as the bare labels below do.
        state.PauseTiming();
        flip = !flip;
        entry->setText(flip ? sData : QString());
        state.ResumeTiming();
        window.DoIt();
    }
}

// The same four labels, fonts and texts as DoIt's success picture.
void bareLabels(benchmark::State &state)
{
    TTarnekf1 window; // for the labels' fonts
    window.show();
    const QString sData = data(state.range(0));
    const QString sTo = QString::fromUtf8(ksStartCodeB) + sData + QLatin1Char('x')
                        + QString::fromUtf8(ksStopCode);
    QWidget host;
    host.show();
    QList<QLabel *> labels;
    for (const char *name : {"laFullBCContents", "laBarcode", "laBCData", "laChkChar"}) {
        auto *label = new QLabel(&host);
        label->setTextFormat(Qt::PlainText);
        label->setFont(window.findChild<QLabel *>(QLatin1String(name))->font());
        labels << label;
    }
    const QString texts[] = {sTo, sTo, sData, QStringLiteral("x")};
    bool flip = false;
    for (auto _ : state) {
        // Alternate with an empty text, as DoIt must not be credited with a
        // label that was handed the text it already had.
        flip = !flip;
        for (int i = 0; i < 4; ++i) {
            labels[i]->setText(flip ? texts[i] : QString());
            labels[i]->resize(labels[i]->sizeHint());
        }
    }
}

} // namespace

BENCHMARK(doIt)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(bareLabels)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ClassicApplication::setScaled();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
