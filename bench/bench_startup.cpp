// SPDX-License-Identifier: MIT
// Start-up of Tarnek beside two floors, in alternating runs under an X server
// with no window manager: a minimal Qt window (minimal_window.cpp), and the
// main window's twenty controls as plain Qt widgets with no form layer
// (plain_window.cpp), whose first frame must be the very picture of Tarnek's.
//
//   bench_startup TARNEK MINIMAL_WINDOW PLAIN_WINDOW [RUNS]
//
// All three put a 425 x 341 window at 140, 100. For each run this client
// reads rows of screen pixels across that rectangle (the root window there,
// before the program starts), starts the program and times, from just before
// its start:
//   mapped       the X server's MapNotify for its top-level window;
//   first frame  the first pixel of the window's own drawing on the screen:
//                a pixel near its top left corner changed (Qt's windows have
//                no background of the X server's, so nothing else paints
//                there; polled every 0.2 ms);
//   settled      the last change of any of the rows within the 400 ms after
//                the first frame (polled every 1 ms), that is, the first frame
//                from which the window looks as it will stay; this is the
//                start-up figure;
//   idle         the answer to a _NET_WM_PING sent when the first frame was
//                seen: the event loop has got past what start-up queued;
// and then its peak memory (VmHWM). Medians over the runs, after one warm-up
// run of each program, and for each floor the median of the pairs' ratios
// (a pair: Tarnek's run and the floor's in the same round, a round being one
// run of each program, their order turning from round to round).
#include "xclient.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace xbench;

namespace {

constexpr int kLeft = 140, kTop = 100, kWidth = 425, kHeight = 341;

using Picture = std::vector<std::vector<uint32_t>>;

struct Run
{
    double mapped = 0, firstFrame = 0, settled = 0, idle = 0;
    long peakKiB = 0;
    Picture whole; // every row of the settled window, when asked for
};

// Rows across the window every `step` pixels, and its last row.
Picture picture(XClient &x, int step = 16)
{
    Picture rows;
    for (int y = 0; y < kHeight; y += step)
        rows.push_back(x.row(kLeft, kTop + y, kWidth));
    rows.push_back(x.row(kLeft, kTop + kHeight - 1, kWidth));
    return rows;
}

Run runOnce(XClient &x, const std::string &program, bool wholePicture = false)
{
    const Picture before = picture(x);
    const uint32_t cornerBefore = x.row(kLeft + 4, kTop + 4, 1)[0];
    // The first top-level window mapped after the start is the program's.
    xcb_window_t window = 0;
    Clock::time_point mapped;
    x.onEvent = [&](const xcb_generic_event_t *event) {
        if ((event->response_type & ~0x80) != XCB_MAP_NOTIFY || window)
            return;
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        if (map->event == x.root() && !map->override_redirect) {
            window = map->window;
            mapped = Clock::now();
        }
    };

    Run run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = launch(program);
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    while (x.row(kLeft + 4, kTop + 4, 1)[0] == cornerBefore) {
        if (Clock::now() > deadline)
            die(program + " drew no window at 140, 100");
        x.sleepMs(0.2);
    }
    const Clock::time_point first = Clock::now();
    run.firstFrame = msBetween(start, first);

    x.pumpUntil([&] { return window != 0; }, 5000);
    if (!window)
        die("no MapNotify for " + program);
    run.mapped = msBetween(start, mapped);
    const unsigned serial = x.ping(window);

    // The first frame reaches the screen whole (Qt puts it in one request),
    // so the rows read now show it; any later change is a later frame.
    Picture last = picture(x);
    run.settled = run.firstFrame;
    while (msBetween(first, Clock::now()) < 400) {
        x.sleepMs(1);
        Picture now = picture(x);
        if (now != last) {
            last = std::move(now);
            run.settled = msBetween(start, Clock::now());
        }
    }
    if (!x.pumpUntil([&] { return x.answered(serial); }, 5000))
        die(program + " did not answer a ping");
    run.idle = msBetween(start, x.pongTime());
    run.peakKiB = peakMemoryKiB(pid);
    if (wholePicture)
        run.whole = picture(x, 1);

    stop(pid);
    x.onEvent = {};
    // The next run starts from the same screen.
    x.pumpUntil([&] { return picture(x) == before; }, 5000);
    return run;
}

void report(const char *name, const std::vector<Run> &runs, double *settled)
{
    std::vector<double> mapped, first, settle, idle, kib;
    for (const Run &r : runs) {
        mapped.push_back(r.mapped);
        first.push_back(r.firstFrame);
        settle.push_back(r.settled);
        idle.push_back(r.idle);
        kib.push_back(static_cast<double>(r.peakKiB));
    }
    *settled = median(settle);
    std::printf("%-8s %8.1f %12.1f %9.1f %7.1f %10.0f\n", name, median(mapped), median(first),
                *settled, median(idle), median(kib));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TARNEK MINIMAL_WINDOW PLAIN_WINDOW [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 4 ? std::atoi(argv[4]) : 21;
    constexpr int kPrograms = 3;
    const char *const names[kPrograms] = {"Tarnek", "minimal", "plain"};
    XClient x;
    const std::string programs[kPrograms] = {argv[1], argv[2], argv[3]};
    Run warmUp[kPrograms];
    for (int which = 0; which < kPrograms; ++which)
        warmUp[which] = runOnce(x, programs[which], true);
    std::vector<Run> results[kPrograms];
    for (int i = 0; i < runs; ++i)
        for (int turn = 0; turn < kPrograms; ++turn) {
            const int which = (i + turn) % kPrograms;
            const Run r = runOnce(x, programs[which]);
            std::fprintf(stderr, "  run %d %s: mapped %.1f, first frame %.1f, settled %.1f, "
                                 "idle %.1f ms\n",
                         i + 1, names[which], r.mapped, r.firstFrame, r.settled, r.idle);
            results[which].push_back(r);
        }
    std::printf("start-up, medians of %d alternating runs: ms from the start, peak memory KiB\n",
                runs);
    std::printf("%-8s %8s %12s %9s %7s %10s\n", "", "mapped", "first frame", "settled", "idle",
                "VmHWM");
    double settled[kPrograms] = {};
    for (int which = 0; which < kPrograms; ++which)
        report(names[which], results[which], &settled[which]);
    // The runs of a round are seconds apart: the median of the pairs'
    // ratios leaves out the machine's load drifting over the minutes.
    for (int floor = 1; floor < kPrograms; ++floor) {
        std::vector<double> ratios;
        for (int i = 0; i < runs; ++i)
            ratios.push_back(results[0][i].settled / results[floor][i].settled);
        std::printf("ratio to %s, settled first frame: %.2f (medians), %.2f (median of the "
                    "pairs)\n",
                    names[floor], settled[0] / settled[floor], median(ratios));
    }
    // The plain window is a floor only while it shows what Tarnek shows.
    if (warmUp[2].whole != warmUp[0].whole) {
        std::printf("the plain window's picture differs from Tarnek's\n");
        return 1;
    }
    std::printf("the plain window's picture is Tarnek's, pixel for pixel\n");
    return 0;
}
