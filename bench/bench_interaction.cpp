// SPDX-License-Identifier: MIT
// The keys that convert, timed in the real window under an X server, beside
// the same keys in a bare Qt window (bare_window.cpp) holding the same text.
//
//   bench_interaction TARNEK BARE_WINDOW [N[:ROUNDS]...]
//
// Each N is measured on each kind of text of benchtext.h (prose, random
// printable ASCII, the sequence of before), in that order.
// Both programs run side by side. In each round, for each window in turn
// (the order alternates from round to round):
//   - the window gets the keyboard focus, and both are left to settle;
//   - N characters are pasted into its field (Ctrl+A, Ctrl+V from a
//     clipboard that this client owns; the text of the kind differs from
//     round to round, so that every Enter converts new text);
//   - Enter is pressed and released, and timed: from sending the key through
//     XTest until the window's event loop is idle again, as _NET_WM_PING round
//     trips tell (XClient::settle), that is, until it has done the key's work,
//     the painting it caused and whatever else fell due meanwhile (the
//     cursor does not blink; see switchOffCursorBlinking);
//   - Tab is timed the same way (the focus leaves the field; the real window
//     converts again, with the text it has already converted);
//   - Shift+Tab brings the focus back to the field, untimed.
// Medians over the rounds, and the median of each round's ratio, are printed
// per N and kind of text.
#include "benchtext.h"
#include "xclient.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace xbench;

namespace {

struct Size
{
    long characters;
    int rounds;
};

double timedKeys(XClient &x, xcb_window_t window, std::initializer_list<xcb_keysym_t> keys)
{
    const Clock::time_point start = Clock::now();
    x.keys(keys);
    return msBetween(start, x.settle(window));
}

// A line edit's cursor blinks every 500 ms, and each blink repaints the field
// in both windows alike: about 25 ms with 100,000 characters, 250 ms with
// 1,000,000, which would fall at random into the timed work. Both programs
// therefore run with the blinking off, by the one desktop setting that Qt 6.4
// reads for it on X11 without a platform theme plugin (KDE's CursorBlinkRate
// 0), in a configuration folder of their own. The style stays Fusion, and
// both windows set their own font.
std::string switchOffCursorBlinking()
{
    char folder[] = "/tmp/bench_interaction.XXXXXX";
    if (!mkdtemp(folder))
        die("cannot make a configuration folder");
    std::ofstream(std::string(folder) + "/kdeglobals") << "[KDE]\nCursorBlinkRate=0\n";
    setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);
    setenv("KDE_SESSION_VERSION", "5", 1);
    return folder;
}

struct Samples
{
    std::vector<double> enter, tab;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TARNEK BARE_WINDOW [N[:ROUNDS]...]\n", argv[0]);
        return 2;
    }
    std::vector<Size> sizes;
    for (int i = 3; i < argc; ++i) {
        char *end = nullptr;
        const long n = std::strtol(argv[i], &end, 10);
        const int rounds = *end == ':' ? std::atoi(end + 1) : 0;
        sizes.push_back({n, rounds});
    }
    if (sizes.empty())
        sizes = {{10000, 0}, {100000, 0}, {1000000, 0}};
    for (Size &s : sizes)
        if (s.rounds <= 0)
            s.rounds = s.characters <= 10000 ? 15 : s.characters <= 100000 ? 11 : 9;

    XClient x;
    const std::string configFolder = switchOffCursorBlinking();
    const pid_t pids[2] = {launch(argv[1]), launch(argv[2])};
    const xcb_window_t windows[2] = {x.waitForWindowOf(pids[0]), x.waitForWindowOf(pids[1])};
    const char *const names[2] = {"Tarnek", "bare"};
    x.sleepMs(1000);

    // What the measurement itself costs: settling an idle window.
    std::vector<double> idle[2];
    for (int i = 0; i < 20; ++i)
        for (int which = 0; which < 2; ++which) {
            const Clock::time_point start = Clock::now();
            idle[which].push_back(msBetween(start, x.settle(windows[which])));
        }

    std::printf("Enter and Tab, from the key to the event loop idle again; medians in ms,\n"
                "ratios the median of each round's Tarnek / bare\n");
    std::printf("(two ping round trips to the idle window, in each figure: %.3f ms Tarnek, "
                "%.3f ms bare)\n",
                median(idle[0]), median(idle[1]));
    std::printf("%9s %-8s %7s %12s %10s %6s %11s %9s %6s\n", "N", "text", "rounds",
                "Enter Tarnek", "Enter bare", "ratio", "Tab Tarnek", "Tab bare", "ratio");
    std::fflush(stdout);
    using benchtext::Kind;
    for (const Size &size : sizes) {
        for (const Kind kind : {Kind::Prose, Kind::Random, Kind::Sequence}) {
            Samples samples[2];
            for (int round = 0; round < size.rounds; ++round) {
                const std::string data = benchtext::make(kind, size.characters, unsigned(round));
                for (int turn = 0; turn < 2; ++turn) {
                    const int which = (round + turn) % 2;
                    const xcb_window_t w = windows[which];
                    x.focus(w);
                    // Qt deactivates the window that lost the focus only after a
                    // delay; let that pass before anything is timed.
                    x.sleepMs(600);
                    x.settle(windows[0]);
                    x.settle(windows[1]);

                    x.offerClipboard(data);
                    const int served = x.clipboardServed();
                    x.keys({kControlL, kA});
                    x.keys({kControlL, kV});
                    if (!x.pumpUntil([&] { return x.clipboardServed() > served; }, 60000))
                        die(std::string(names[which]) + " did not fetch the pasted text");
                    x.settle(w);
                    x.sleepMs(100);
                    x.settle(w);

                    samples[which].enter.push_back(timedKeys(x, w, {kReturn}));
                    x.sleepMs(100);
                    x.settle(w);

                    samples[which].tab.push_back(timedKeys(x, w, {kTab}));
                    x.sleepMs(100);
                    x.keys({kShiftL, kTab});
                    x.settle(w);
                    std::fprintf(stderr, "  N=%ld %s round %d %s: Enter %.2f ms, Tab %.2f ms\n",
                                 size.characters, benchtext::name(kind), round + 1, names[which],
                                 samples[which].enter.back(), samples[which].tab.back());
                }
            }
            // Each round times both windows within seconds of each other, so the
            // ratio is taken per round, and its median reported: the machine's
            // load, which drifts over minutes, cancels out.
            std::vector<double> enterRatio, tabRatio;
            for (int round = 0; round < size.rounds; ++round) {
                enterRatio.push_back(samples[0].enter[round] / samples[1].enter[round]);
                tabRatio.push_back(samples[0].tab[round] / samples[1].tab[round]);
            }
            std::printf("%9ld %-8s %7d %12.2f %10.2f %6.2f %11.2f %9.2f %6.2f\n",
                        size.characters, benchtext::name(kind), size.rounds,
                        median(samples[0].enter), median(samples[1].enter), median(enterRatio),
                        median(samples[0].tab), median(samples[1].tab), median(tabRatio));
            std::fflush(stdout);
        }
    }
    stop(pids[0]);
    stop(pids[1]);
    std::filesystem::remove_all(configFolder);
    return 0;
}
