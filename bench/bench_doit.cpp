// SPDX-License-Identifier: MIT
// DoIt on long data, beside bare QLabel::setText plus sizing of the same texts
// in labels of the same fonts, on the offscreen platform. Each runs twice:
// alone, and with the repaint of the window that it causes (see repaintAfter),
// on each kind of text of benchtext.h.
#include "benchtext.h"
#include "tarneku1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

using benchtext::Kind;

// Two different codable texts of the kind and length, so that each
// conversion hands every result label a new text of that length.
QString data(Kind kind, qsizetype size, int variant)
{
    return QString::fromStdString(benchtext::make(kind, long(size), unsigned(variant)));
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

void doIt(benchmark::State &state, Kind kind, bool repaint)
{
    TTarnekf1 window;
    window.show();
    QCoreApplication::processEvents();
    auto *entry = window.findChild<QLineEdit *>(QStringLiteral("eDataToGoToBC"));
    const QString sData[] = {data(kind, state.range(0), 0), data(kind, state.range(0), 1)};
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
void bareLabels(benchmark::State &state, Kind kind, bool repaint)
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
        const QString sData = data(kind, state.range(0), variant);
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

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ClassicApplication::setScaled();
    QApplication app(argc, argv);
    // Each kind of text, DoIt beside the bare labels, alone and with the
    // repaint. The iterations are fixed: each one also sets the entry's text
    // untimed, which at a million characters takes a second.
    for (const Kind kind : {Kind::Prose, Kind::Random, Kind::Sequence})
        for (const bool repaint : {false, true})
            for (const int size : {10000, 100000, 1000000}) {
                const std::string suffix = std::string("/") + benchtext::name(kind)
                                           + (repaint ? "_repaint" : "_alone");
                const int iterations = size <= 10000 ? 300 : size <= 100000 ? 40 : 6;
                benchmark::RegisterBenchmark(("doIt" + suffix).c_str(), doIt, kind, repaint)
                    ->Arg(size)->Iterations(iterations)->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("bareLabels" + suffix).c_str(), bareLabels, kind,
                                             repaint)
                    ->Arg(size)->Iterations(iterations)->Unit(benchmark::kMillisecond);
            }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
