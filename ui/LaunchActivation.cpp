// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "LaunchActivation.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

#include "X11Connection.h"

namespace kubaro::ui {

namespace {

constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;
constexpr xcb_window_t kNoWindow = XCB_WINDOW_NONE;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

enum Atom : std::size_t {
    NetStartupId,
    Utf8String,
    NetWmUserTime,
    NetWmUserTimeWindow,
    NetActiveWindow,
    NetStartupInfoBegin,
    NetStartupInfo,
    AtomCount
};

constexpr std::array<const char*, AtomCount> kAtomNames{
    "_NET_STARTUP_ID",          "UTF8_STRING",        "_NET_WM_USER_TIME",
    "_NET_WM_USER_TIME_WINDOW", "_NET_ACTIVE_WINDOW", "_NET_STARTUP_INFO_BEGIN",
    "_NET_STARTUP_INFO",
};

bool internAtoms(xcb_connection_t* connection, std::array<xcb_atom_t, AtomCount>& atoms)
{
    std::array<xcb_intern_atom_cookie_t, AtomCount> cookies{};
    for (std::size_t i = 0; i < AtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<quint16>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    bool all = true;
    for (std::size_t i = 0; i < AtomCount; ++i) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : kNoAtom;
        all = all && atoms[i] != XCB_ATOM_NONE;
    }
    return all;
}

xcb_window_t rootOf(xcb_connection_t* connection, xcb_window_t window)
{
    const Reply<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    return reply ? reply->root : kNoWindow;
}

// Qt keeps the window's user time on a window of its own, which the main
// window names in _NET_WM_USER_TIME_WINDOW; the window manager reads it there.
xcb_window_t userTimeWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t userTimeWindow)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, userTimeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4) {
        xcb_window_t named = XCB_WINDOW_NONE;
        std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
        if (named != XCB_WINDOW_NONE)
            return named;
    }
    return window;
}

// A startup-notification message goes to the root window in pieces of 20
// bytes, the last ending with a zero byte: the first piece as
// _NET_STARTUP_INFO_BEGIN, the rest as _NET_STARTUP_INFO, all naming the same
// window of the sender, so that receivers join them.
void sendStartupMessage(xcb_connection_t* connection, xcb_window_t root, xcb_window_t sender,
                        const std::array<xcb_atom_t, AtomCount>& atoms, const QByteArray& message)
{
    const qsizetype length = message.size() + 1;
    for (qsizetype sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = atoms[sent == 0 ? NetStartupInfoBegin : NetStartupInfo];
        const qsizetype piece = std::min<qsizetype>(20, length - sent);
        std::memcpy(event.data.data8, message.constData() + sent, static_cast<std::size_t>(piece));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

bool activateOnX11(xcb_connection_t* connection, QWidget& window, const LaunchIds& launch)
{
    if (launch.startupId.isEmpty())
        return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    std::array<xcb_atom_t, AtomCount> atoms{};
    const xcb_window_t root = rootOf(connection, id);
    if (root == XCB_WINDOW_NONE || !internAtoms(connection, atoms))
        return false;

    // The window answers this launch now: a window manager that keeps
    // launches apart (KWin) reads its new startup id while the sequence is
    // still open.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atoms[NetStartupId], atoms[Utf8String], 8,
                        static_cast<quint32>(launch.startupId.size()), launch.startupId.constData());

    const std::optional<quint32> time = startupTime(launch.startupId);
    if (time) {
        // The user's last action in this program was the launch...
        const xcb_window_t userTime = userTimeWindow(connection, id, atoms[NetWmUserTimeWindow]);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, userTime, atoms[NetWmUserTime], XCB_ATOM_CARDINAL, 32, 1,
                            &*time);
        // ...and the focus is asked for as by an application (source 1), at
        // the time of the launch: a window manager that keeps focus from
        // being stolen weighs that time against the user's last action in the
        // window that has the focus.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atoms[NetActiveWindow];
        event.data.data32[0] = 1;
        event.data.data32[1] = *time;
        const QWidget* active = QApplication::activeWindow();
        event.data.data32[2] = active ? static_cast<quint32>(active->winId()) : kNoWindow;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
    }

    sendStartupMessage(connection, root, id, atoms, startupRemoveMessage(launch.startupId));
    xcb_flush(connection);
    return time.has_value();
}

// Qt 6.4's Wayland platform asks for the focus with the activation token it
// finds in the environment, where a launcher puts it, and then takes it out.
// The later copy's token is put there for that one request.
bool activateOnWayland(QWidget& window, const LaunchIds& launch)
{
    QWindow* handle = window.windowHandle();
    if (launch.activationToken.isEmpty() || handle == nullptr)
        return false;
    qputenv("XDG_ACTIVATION_TOKEN", launch.activationToken);
    handle->requestActivate();
    qunsetenv("XDG_ACTIVATION_TOKEN");
    return true;
}

// A focus request that waits for the server's present time. It touches a
// property of the window's own (appends nothing to it), and the server
// answers with a PropertyNotify event stamped with its time. Qt takes the
// time of every such event of its windows as its own; so once that event
// has been handled, Qt's request for the focus carries it.
class ServerTimeActivation : public QObject, public QAbstractNativeEventFilter {
public:
    ServerTimeActivation(QWidget& window, xcb_window_t id, xcb_atom_t property)
        : QObject(&window) // goes with the window if the event never comes
        , m_window(&window)
        , m_id(id)
        , m_property(property)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ServerTimeActivation() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }
    ServerTimeActivation(const ServerTimeActivation&) = delete;
    ServerTimeActivation& operator=(const ServerTimeActivation&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) override
    {
        if (m_answered || eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != m_id || notify->atom != m_property)
            return false;
        // Qt handles the event once the filters have seen it: the request
        // goes after that.
        m_answered = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_window)
                    m_window->activateWindow();
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_window;
    xcb_window_t m_id;
    xcb_atom_t m_property;
    bool m_answered = false;
};

} // namespace

void activateAtServerTime(QWidget& window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection) {
        window.activateWindow();
        return;
    }
    static const xcb_atom_t property = internAtom(connection, "_KUBARO_SERVER_TIME");
    if (property == XCB_ATOM_NONE) {
        window.activateWindow();
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    new ServerTimeActivation(window, id, property);
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, property, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(connection);
}

QByteArray startupRemoveMessage(const QByteArray& startupId)
{
    QByteArray value = startupId;
    if (value.contains(' ') || value.contains('"') || value.contains('\\')) {
        value.replace('\\', "\\\\");
        value.replace('"', "\\\"");
        value = '"' + value + '"';
    }
    return "remove: ID=" + value;
}

bool activateForLaunch(QWidget& window, const LaunchIds& launch)
{
    if (xcb_connection_t* connection = x11Connection())
        return activateOnX11(connection, window, launch);
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return activateOnWayland(window, launch);
    return false;
}

} // namespace kubaro::ui
