// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// What a launcher and a task bar do with startup notification on X, for the
// end-to-end tests:
//   startup_notify listen      prints each startup-notification message on
//                              the root window ("startup: TEXT") and each
//                              request for the focus ("active: window=0x..
//                              source=N time=T"), each line after the
//                              milliseconds of the clock; "ready" first. A
//                              message is begun by _NET_STARTUP_INFO_BEGIN,
//                              as receivers require: pieces that come
//                              without one are what a receiver drops
//                              ("unbegun: TEXT")
//   startup_notify send TEXT   sends one startup-notification message
//   startup_notify time        prints the X server's present time
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
}

long long nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

xcb_window_t ownWindow(xcb_connection_t* c, xcb_screen_t* screen, uint32_t events)
{
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

int printMessages(xcb_connection_t* c, xcb_screen_t* screen)
{
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &events);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // the server has it
    std::printf("ready\n");
    std::fflush(stdout);
    // The text so far of each sender's message, and whether it was begun.
    std::map<xcb_window_t, std::pair<std::string, bool>> pieces;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if ((message->type == begin || message->type == more) && message->format == 8) {
                auto& [text, begun] = pieces[message->window];
                if (message->type == begin) {
                    text.clear();
                    begun = true;
                }
                const char* data = reinterpret_cast<const char*>(message->data.data8);
                const std::size_t length = strnlen(data, 20);
                text.append(data, length);
                if (length < 20) {
                    std::printf("%lld %s: %s\n", nowMs(), begun ? "startup" : "unbegun", text.c_str());
                    pieces.erase(message->window);
                }
            } else if (message->type == active && message->format == 32) {
                std::printf("%lld active: window=0x%x source=%u time=%u\n", nowMs(), message->window,
                            message->data.data32[0], message->data.data32[1]);
            }
            std::fflush(stdout);
        }
        std::free(event);
    }
    return 0;
}

int sendMessage(xcb_connection_t* c, xcb_screen_t* screen, const char* text)
{
    const xcb_window_t window = ownWindow(c, screen, 0);
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    const std::size_t length = std::strlen(text) + 1;
    for (std::size_t sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, text + sent, std::min<std::size_t>(20, length - sent));
        xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return 0;
}

// The server's time, as the stamp of a change to a window of this program.
int printServerTime(xcb_connection_t* c, xcb_screen_t* screen)
{
    const xcb_window_t window = ownWindow(c, screen, XCB_EVENT_MASK_PROPERTY_CHANGE);
    const char stamp = 's';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, &stamp);
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            std::printf("%u\n", reinterpret_cast<xcb_property_notify_event_t*>(event)->time);
            std::free(event);
            return 0;
        }
        std::free(event);
    }
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "startup_notify: no X display\n");
        return 2;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    int result = 2;
    if (argc == 2 && std::strcmp(argv[1], "listen") == 0)
        result = printMessages(c, screen);
    else if (argc == 3 && std::strcmp(argv[1], "send") == 0)
        result = sendMessage(c, screen, argv[2]);
    else if (argc == 2 && std::strcmp(argv[1], "time") == 0)
        result = printServerTime(c, screen);
    else
        std::fprintf(stderr, "usage: startup_notify listen | send TEXT | time\n");
    xcb_disconnect(c);
    return result;
}
