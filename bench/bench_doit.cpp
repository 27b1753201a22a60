// SPDX-License-Identifier: MIT
// DoIt on long data, beside bare QLabel::setText plus sizing of the same texts
// in labels of the same fonts, on the offscreen platform. Each runs twice:
// alone, and with the repaint of the window that it causes (see repaintAfter).
#include "tarneku1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

// Two different codable texts of the same length, so that each conversion
// hands every result label a new text of that length.
QString data(qsizetype size, int variant)
{
    QString text(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = QLatin1Char(static_cast<char>(33 + (i + variant) % 94));
    return text;
}

// What the event loop does next on the screen: the posted events, in their
// order of priority, that is, the layout requests the new texts posted, then
// the update request that paints what changed into the backing store and
// flushes it. A second pass takes what the first one posted.
void repaintAfter()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
}

void doIt(benchmark::State &state, bool repaint)
{
    TTarnekf1 window;
    window.show();
    QCoreApplication::processEvents();
    auto *entry = window.findChild<QLineEdit *>(QStringLiteral("eDataToGoToBC"));
    const QString sData[] = {data(state.range(0), 0), data(state.range(0), 1)};
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        variant ^= 1;
        entry->setText(sData[variant]);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        window.DoIt();
        if (repaint)
            repaintAfter();
    }
}

// The same four labels, fonts, texts and places as DoIt's success picture.
void bareLabels(benchmark::State &state, bool repaint)
{
    TTarnekf1 window; // for the labels' fonts and places
    QWidget host;
    host.resize(window.size());
    QList<QLabel *> labels;
    const char *const names[] = {"laFullBCContents", "laBarcode", "laBCData", "laChkChar"};
    for (const char *name : names) {
        const auto *model = window.findChild<QLabel *>(QLatin1String(name));
        auto *label = new QLabel(&host);
        label->setTextFormat(Qt::PlainText);
        label->setFont(model->font());
        label->move(model->pos());
        labels << label;
    }
    host.show();
    QCoreApplication::processEvents();
    QStringList texts[2];
    for (int variant = 0; variant < 2; ++variant) {
        const QString sData = data(state.range(0), variant);
        const QString sTo = QString::fromUtf8(ksStartCodeB) + sData + QLatin1Char('x')
                            + QString::fromUtf8(ksStopCode);
        texts[variant] = {sTo, sTo, sData, QStringLiteral("x")};
    }
    int variant = 0;
    for (auto _ : state) {
        variant ^= 1;
        for (int i = 0; i < 4; ++i) {
            labels[i]->setText(texts[variant][i]);
            labels[i]->resize(labels[i]->sizeHint());
        }
        if (repaint)
            repaintAfter();
    }
}

} // namespace

BENCHMARK_CAPTURE(doIt, alone, false)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareLabels, alone, false)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(doIt, repaint, true)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bareLabels, repaint, true)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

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
