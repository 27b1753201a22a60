// SPDX-License-Identifier: MIT
// Start-up of Tarnek beside a minimal Qt window (minimal_window.cpp), in
// alternating runs under an X server with no window manager.
//
//   bench_startup TARNEK MINIMAL_WINDOW [RUNS]
//
// Both programs put a 425 x 341 window at 140, 100. For each run this client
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
// run of each program.
#include "xclient.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace xbench;

namespace {

constexpr int kLeft = 140, kTop = 100, kWidth = 425, kHeight = 341;

struct Run
{
    double mapped = 0, firstFrame = 0, settled = 0, idle = 0;
    long peakKiB = 0;
};

using Picture = std::vector<std::vector<uint32_t>>;

// Rows across the window every 16 pixels, and its last row.
Picture picture(XClient &x)
{
    Picture rows;
    for (int y = 0; y < kHeight; y += 16)
        rows.push_back(x.row(kLeft, kTop + y, kWidth));
    rows.push_back(x.row(kLeft, kTop + kHeight - 1, kWidth));
    return rows;
}

Run runOnce(XClient &x, const std::string &program)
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
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARNEK MINIMAL_WINDOW [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 21;
    XClient x;
    const std::string programs[2] = {argv[1], argv[2]};
    runOnce(x, programs[0]);
    runOnce(x, programs[1]);
    std::vector<Run> results[2];
    for (int i = 0; i < runs; ++i)
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (i + turn) % 2;
            const Run r = runOnce(x, programs[which]);
            std::fprintf(stderr, "  run %d %s: mapped %.1f, first frame %.1f, settled %.1f, "
                                 "idle %.1f ms\n",
                         i + 1, which ? "minimal" : "Tarnek", r.mapped, r.firstFrame, r.settled,
                         r.idle);
            results[which].push_back(r);
        }
    std::printf("start-up, medians of %d alternating runs: ms from the start, peak memory KiB\n",
                runs);
    std::printf("%-8s %8s %12s %9s %7s %10s\n", "", "mapped", "first frame", "settled", "idle",
                "VmHWM");
    double tarnek = 0, minimal = 0;
    report("Tarnek", results[0], &tarnek);
    report("minimal", results[1], &minimal);
    // Each pair of runs is seconds apart: the median of the pairs' ratios
    // leaves out the machine's load drifting over the minutes.
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i)
        ratios.push_back(results[0][i].settled / results[1][i].settled);
    std::printf("ratio, settled first frame: %.2f (medians), %.2f (median of the pairs)\n",
                tarnek / minimal, median(ratios));
    return 0;
}
