// SPDX-License-Identifier: MIT
#include "xclient.h"

#include <xcb/xtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace xbench {

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> reply(T *r)
{
    return Reply<T>(r, &std::free);
}

} // namespace

void die(const std::string &why)
{
    std::fprintf(stderr, "error: %s\n", why.c_str());
    std::exit(1);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

pid_t launch(const std::string &program)
{
    const pid_t pid = fork();
    if (pid < 0)
        die("fork failed");
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

long peakMemoryKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return 0;
}

XClient::XClient()
{
    int screenNumber = 0;
    m_c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_c))
        die("cannot connect to the X server ($DISPLAY)");
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;

    // Map notifications of top-level windows, and the answers to pings,
    // which Qt sends to the root window for its structure.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
    m_own = xcb_generate_id(m_c);
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_own, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);

    m_wmProtocols = atom("WM_PROTOCOLS");
    m_ping = atom("_NET_WM_PING");
    m_pid = atom("_NET_WM_PID");
    m_clipboard = atom("CLIPBOARD");
    m_targets = atom("TARGETS");
    m_utf8 = atom("UTF8_STRING");
    m_text = atom("TEXT");

    const xcb_setup_t *setup = xcb_get_setup(m_c);
    m_minKeycode = setup->min_keycode;
    auto map = reply(xcb_get_keyboard_mapping_reply(
        m_c,
        xcb_get_keyboard_mapping(m_c, setup->min_keycode,
                                 setup->max_keycode - setup->min_keycode + 1),
        nullptr));
    if (!map)
        die("no keyboard mapping");
    m_keysymsPerKeycode = map->keysyms_per_keycode;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    m_keymap.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
}

XClient::~XClient()
{
    xcb_disconnect(m_c);
}

xcb_atom_t XClient::atom(const char *name)
{
    auto r = reply(xcb_intern_atom_reply(
        m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    if (!r)
        die(std::string("cannot intern ") + name);
    return r->atom;
}

xcb_keycode_t XClient::keycode(xcb_keysym_t keysym)
{
    for (size_t i = 0; i < m_keymap.size(); ++i)
        if (i % m_keysymsPerKeycode == 0 && m_keymap[i] == keysym)
            return static_cast<xcb_keycode_t>(m_minKeycode + i / m_keysymsPerKeycode);
    die("no key for keysym " + std::to_string(keysym));
}

xcb_window_t XClient::waitForWindowOf(pid_t pid, double timeoutMs)
{
    const Clock::time_point end = msFromNow(timeoutMs);
    while (Clock::now() < end) {
        auto tree = reply(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr));
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t w = children[i];
            auto attributes = reply(xcb_get_window_attributes_reply(
                m_c, xcb_get_window_attributes(m_c, w), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            auto property = reply(xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, w, m_pid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
            if (property && xcb_get_property_value_length(property.get()) == 4
                && *static_cast<uint32_t *>(xcb_get_property_value(property.get()))
                       == static_cast<uint32_t>(pid))
                return w;
        }
        sleepMs(5);
    }
    die("no window of process " + std::to_string(pid));
}

unsigned XClient::ping(xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_wmProtocols;
    event.data.data32[0] = m_ping;
    event.data.data32[1] = ++m_serial; // in the timestamp's place; echoed back
    event.data.data32[2] = window;
    xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(m_c);
    return m_serial;
}

Clock::time_point XClient::settle(xcb_window_t window)
{
    Clock::time_point idleSince;
    for (int i = 0;; ++i) {
        const Clock::time_point sent = Clock::now();
        const unsigned serial = ping(window);
        if (!pumpUntil([&] { return answered(serial); }, 120000))
            die("a window did not answer a ping");
        if (i >= 2 && msBetween(sent, m_pongTime) <= kIdleRoundTripMs)
            return idleSince;
        idleSince = m_pongTime;
    }
}

void XClient::focus(xcb_window_t window)
{
    xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(m_c);
}

void XClient::keys(std::initializer_list<xcb_keysym_t> keysyms)
{
    for (const xcb_keysym_t k : keysyms)
        xcb_test_fake_input(m_c, XCB_KEY_PRESS, keycode(k), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto k = std::rbegin(keysyms); k != std::rend(keysyms); ++k)
        xcb_test_fake_input(m_c, XCB_KEY_RELEASE, keycode(*k), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_c);
}

void XClient::offerClipboard(std::string text)
{
    // The text goes out as one property, without the incremental protocol:
    // fine as long as it fits one request (16 MiB on Xvfb).
    if (text.size() + 1024 > size_t(xcb_get_maximum_request_length(m_c)) * 4)
        die("clipboard text larger than one X request");
    m_clipText = std::move(text);
    xcb_set_selection_owner(m_c, m_own, m_clipboard, XCB_CURRENT_TIME);
    xcb_flush(m_c);
}

void XClient::serveSelection(const xcb_selection_request_event_t *request)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = request->property ? request->property : request->target;
    if (request->selection != m_clipboard) {
        notify.property = XCB_NONE;
    } else if (request->target == m_targets) {
        const xcb_atom_t targets[] = {m_targets, m_utf8, XCB_ATOM_STRING, m_text};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request->requestor, notify.property,
                            XCB_ATOM_ATOM, 32, 4, targets);
    } else if (request->target == m_utf8 || request->target == XCB_ATOM_STRING
               || request->target == m_text) {
        // The benchmarks' texts are ASCII, valid as any of these.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, request->requestor, notify.property,
                            request->target == m_text ? m_utf8 : request->target, 8,
                            static_cast<uint32_t>(m_clipText.size()), m_clipText.data());
        ++m_served;
    } else {
        notify.property = XCB_NONE;
    }
    xcb_send_event(m_c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
    xcb_flush(m_c);
}

void XClient::handle(xcb_generic_event_t *event)
{
    if (onEvent)
        onEvent(event);
    switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
        const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
        if (message->window == m_root && message->type == m_wmProtocols
            && message->data.data32[0] == m_ping && message->data.data32[1] > m_lastPong) {
            m_lastPong = message->data.data32[1];
            m_pongTime = Clock::now();
        }
        break;
    }
    case XCB_SELECTION_REQUEST:
        serveSelection(reinterpret_cast<xcb_selection_request_event_t *>(event));
        break;
    case 0: {
        const auto *error = reinterpret_cast<xcb_generic_error_t *>(event);
        std::fprintf(stderr, "X error %d (request %d)\n", error->error_code, error->major_code);
        break;
    }
    default:
        break;
    }
}

void XClient::pump(double timeoutMs)
{
    xcb_generic_event_t *event = xcb_poll_for_event(m_c);
    if (!event) {
        pollfd fd{xcb_get_file_descriptor(m_c), POLLIN, 0};
        const int ms = static_cast<int>(std::max(0.0, std::min(timeoutMs, 1e6)));
        // Sub-millisecond waits spin on poll(0) so that answers are timed
        // finely.
        poll(&fd, 1, ms >= 1 ? 1 : 0);
        event = xcb_poll_for_event(m_c);
    }
    for (; event; event = xcb_poll_for_event(m_c)) {
        handle(event);
        std::free(event);
    }
    if (xcb_connection_has_error(m_c))
        die("lost the X connection");
}

void XClient::sleepMs(double ms)
{
    const Clock::time_point end = msFromNow(ms);
    pumpUntil([&] { return Clock::now() >= end; }, ms + 1);
}

std::vector<uint32_t> XClient::row(int x, int y, int width)
{
    auto image = reply(xcb_get_image_reply(
        m_c,
        xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(width), 1, ~0u),
        nullptr));
    if (!image)
        die("cannot read the screen");
    std::vector<uint32_t> pixels(width);
    const int bytes = std::min<int>(xcb_get_image_data_length(image.get()), width * 4);
    std::memcpy(pixels.data(), xcb_get_image_data(image.get()), bytes);
    for (uint32_t &p : pixels)
        p &= 0xffffff;
    return pixels;
}

} // namespace xbench
