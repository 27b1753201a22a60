// SPDX-License-Identifier: MIT
// A small X client for the benchmarks that drive real windows under Xvfb:
// it starts programs, finds their windows, types at them through XTest,
// offers text on the clipboard, reads pixels of the screen, and asks a
// window's event loop whether it is idle with _NET_WM_PING.
//
// A Qt program answers _NET_WM_PING in its xcb plugin as soon as its main
// thread takes the ping from the X connection, so the answer says "the event
// loop got this far". A ping sent right after some input can be taken in the
// same turn as that input, before the input's work runs; a second ping, sent
// when the first is answered, is taken only in a later turn, after the work
// of that turn and the paint events it posted. Work can still follow in later
// turns (a timer that fell due meanwhile: with a million characters, each
// blink of a line edit's cursor repaints it for about 250 ms). So settle()
// pings on, each ping when the last is answered, until one after the second
// comes back within kIdleRoundTripMs; the loop has been idle since the answer
// before that one.
#ifndef XCLIENT_H
#define XCLIENT_H

#include <xcb/xcb.h>

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace xbench {

using Clock = std::chrono::steady_clock;

inline double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

inline Clock::time_point msFromNow(double ms)
{
    return Clock::now()
           + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

[[noreturn]] void die(const std::string &why);

double median(std::vector<double> values);

// Starts a program with its output sent to /dev/null.
pid_t launch(const std::string &program);
void stop(pid_t pid);
// VmHWM of a running process, in KiB.
long peakMemoryKiB(pid_t pid);

// Keysyms used by the benchmarks.
enum Key : xcb_keysym_t {
    kReturn = 0xff0d,
    kTab = 0xff09,
    kShiftL = 0xffe1,
    kControlL = 0xffe3,
    kA = 0x61,
    kV = 0x76,
};

class XClient
{
public:
    XClient();
    ~XClient();
    XClient(const XClient &) = delete;
    XClient &operator=(const XClient &) = delete;

    xcb_connection_t *connection() const { return m_c; }
    xcb_window_t root() const { return m_root; }

    // The mapped top-level window whose _NET_WM_PID is pid; dies after the
    // timeout.
    xcb_window_t waitForWindowOf(pid_t pid, double timeoutMs = 20000);

    // Sends one _NET_WM_PING and returns its serial; pongTime() is set when
    // the answer arrives (see pump()).
    unsigned ping(xcb_window_t window);
    bool answered(unsigned serial) const { return m_lastPong >= serial; }
    Clock::time_point pongTime() const { return m_pongTime; }

    // Pings until the window's event loop is idle (see above); returns the
    // time from which it has been idle.
    Clock::time_point settle(xcb_window_t window);
    static constexpr double kIdleRoundTripMs = 2;

    // Gives the window the keyboard focus (there is no window manager).
    void focus(xcb_window_t window);

    // Presses the keys in order and releases them in reverse order.
    void keys(std::initializer_list<xcb_keysym_t> keysyms);

    // Becomes the owner of CLIPBOARD with this UTF-8 text; clipboardServed()
    // counts the times a program has fetched the text itself.
    void offerClipboard(std::string text);
    int clipboardServed() const { return m_served; }

    // Handles the events that have arrived (pings answered, clipboard
    // requests), waiting up to timeoutMs for the first one.
    void pump(double timeoutMs);
    // Pumps until done() or the timeout; false on timeout.
    template <class Done>
    bool pumpUntil(Done done, double timeoutMs)
    {
        const Clock::time_point end = msFromNow(timeoutMs);
        while (!done()) {
            const double left = msBetween(Clock::now(), end);
            if (left <= 0)
                return false;
            pump(left);
        }
        return true;
    }
    void sleepMs(double ms); // pumping meanwhile

    // One row of screen pixels, as the X server has them now.
    std::vector<uint32_t> row(int x, int y, int width);

    // Called for every event pump() takes, before its own handling.
    std::function<void(const xcb_generic_event_t *event)> onEvent;

private:
    xcb_atom_t atom(const char *name);
    xcb_keycode_t keycode(xcb_keysym_t keysym);
    void handle(xcb_generic_event_t *event);
    void serveSelection(const xcb_selection_request_event_t *request);

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_own = 0; // an unmapped window of ours: the clipboard's owner
    xcb_atom_t m_wmProtocols, m_ping, m_pid, m_clipboard, m_targets, m_utf8, m_text;
    unsigned m_serial = 0;
    unsigned m_lastPong = 0;
    Clock::time_point m_pongTime;
    std::string m_clipText;
    int m_served = 0;
    std::vector<xcb_keysym_t> m_keymap;
    int m_minKeycode = 0;
    int m_keysymsPerKeycode = 0;
};

} // namespace xbench

#endif // XCLIENT_H
