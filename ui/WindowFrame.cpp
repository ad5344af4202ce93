// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

#include "WindowFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "UiStyle.h"
#include "X11Connection.h"

namespace kubaro::ui {

namespace {

// The Motif window manager hints, which every X window manager reads for a
// window's functions and decorations.
constexpr quint32 kMwmHintsFunctions = 1U << 0;
constexpr quint32 kMwmHintsDecorations = 1U << 1;

constexpr quint32 kMwmFuncMove = 1U << 2;
constexpr quint32 kMwmFuncMinimize = 1U << 3;
constexpr quint32 kMwmFuncClose = 1U << 5;

constexpr quint32 kMwmDecorBorder = 1U << 1;
constexpr quint32 kMwmDecorTitle = 1U << 3;
constexpr quint32 kMwmDecorMenu = 1U << 4;
constexpr quint32 kMwmDecorMinimize = 1U << 5;

// The frame that the window manager put around the last window it framed:
// the best guess for the next window before it is framed.
QMargins lastFrame;

// The atoms the windows' first showing needs, asked of the X server together
// the first time, and kept.
struct FrameAtoms {
    xcb_atom_t motifHints = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t supportingWmCheck = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
};

const FrameAtoms& frameAtoms(xcb_connection_t* connection)
{
    static const FrameAtoms atoms = [connection] {
        constexpr std::array<const char*, 4> names{"_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "_NET_SUPPORTING_WM_CHECK",
                                                   "_NET_SUPPORTED"};
        std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
        for (std::size_t i = 0; i < names.size(); ++i)
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<quint16>(std::strlen(names[i])), names[i]);
        std::array<xcb_atom_t, names.size()> found{};
        for (std::size_t i = 0; i < names.size(); ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
            found[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
        }
        return FrameAtoms{found[0], found[1], found[2], found[3]};
    }();
    return atoms;
}

// A property's value as 32-bit words (nothing when it is not set).
std::vector<quint32> propertyWords(xcb_get_property_reply_t* reply)
{
    std::vector<quint32> value;
    if (reply && reply->format == 32) {
        const auto* first = static_cast<const quint32*>(xcb_get_property_value(reply));
        value.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return value;
}

// What is known of a window's frame.
struct FrameState {
    QMargins frame; // nothing until the window manager has framed the window
    bool coming;    // a window manager runs that says what frame it puts around its windows
};

// The frame that the X window manager says it put around the window
// (_NET_FRAME_EXTENTS, in the screen's pixels), and, where askWm, whether one
// is to come: whether a window manager runs (_NET_SUPPORTING_WM_CHECK) that
// names the frame extents among what it supports (_NET_SUPPORTED). All in one
// round trip. Qt's own reckoning of the frame is not used: under some window
// managers it walks the window tree and comes back with a frame of negative
// size.
FrameState x11FrameOf(xcb_connection_t* connection, const QWidget& window, bool askWm)
{
    const FrameAtoms& atoms = frameAtoms(connection);
    if (atoms.frameExtents == XCB_ATOM_NONE)
        return {{}, false};
    const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
    const xcb_get_property_cookie_t extents =
        xcb_get_property(connection, 0, id, atoms.frameExtents, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_cookie_t check{};
    xcb_get_property_cookie_t supported{};
    if (askWm) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        check = xcb_get_property(connection, 0, root, atoms.supportingWmCheck, XCB_ATOM_WINDOW, 0, 1);
        supported = xcb_get_property(connection, 0, root, atoms.supported, XCB_ATOM_ATOM, 0, 1024);
    }
    FrameState found{{}, true};
    if (const std::vector<quint32> sides = propertyWords(xcb_get_property_reply(connection, extents, nullptr));
        sides.size() == 4) { // left, right, top, bottom
        const double ratio = window.devicePixelRatioF();
        const auto logical = [ratio](quint32 pixels) { return static_cast<int>(std::lround(pixels / ratio)); };
        found.frame = QMargins(logical(sides[0]), logical(sides[2]), logical(sides[1]), logical(sides[3]));
    }
    if (askWm) {
        const bool wm = !propertyWords(xcb_get_property_reply(connection, check, nullptr)).empty();
        const std::vector<quint32> names = propertyWords(xcb_get_property_reply(connection, supported, nullptr));
        found.coming = wm && std::find(names.begin(), names.end(), atoms.frameExtents) != names.end();
    }
    return found;
}

// The frame around the window: nothing until the window manager has framed
// it, or where there is none; and whether a frame is still to come. askWm:
// whether the window manager's part is still to be found out; once known,
// it is not asked again.
FrameState frameOf(const QWidget& window, bool askWm)
{
    if (xcb_connection_t* connection = x11Connection())
        return x11FrameOf(connection, window, askWm);
    // Elsewhere the frame, where the program draws it, is known as soon as
    // the window is: none then is none to come.
    const QWindow* handle = window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const bool sane = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
    return {sane ? frame : QMargins(), false};
}

// Centres the window as if it had this frame.
void centre(QWidget& window, const QMargins& frame)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect client = window.geometry();
    const QPoint corner = centredIn(client.marginsAdded(frame), screen->availableGeometry());
    // A widget's move places its frame as the widget last knew it.
    const QPoint knownFrame = client.topLeft() - window.pos();
    window.move(corner + QPoint(frame.left(), frame.top()) - knownFrame);
}

void askForBoxes(QWidget& window, TitleBoxes boxes);

// Sees a window through its first showing. When it is about to map: asks the
// window manager for the window's boxes and centres it, with the frame of the
// last framed window standing in for its own; again when it changes its size
// on the way to the screen (a message box sizes itself to its text); and once
// the window manager has framed it, when its frame is not the one guessed.
// Then it goes: a window the player moves later stays where it is put.
class FirstShowing : public QObject {
public:
    FirstShowing(QWidget& window, TitleBoxes boxes)
        : QObject(&window)
        , m_window(window)
        , m_boxes(boxes)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window) {
            if (event->type() == QEvent::Show && !m_shown) {
                // The native window exists, and maps after this event.
                m_shown = true;
                m_used = lastFrame;
                measureTexts(m_window);
                askForBoxes(m_window, m_boxes);
                m_window.windowHandle()->installEventFilter(this);
                centre(m_window, m_used);
            } else if (event->type() == QEvent::Resize && m_shown) {
                centre(m_window, m_used);
            }
        } else if (event->type() == QEvent::Expose || event->type() == QEvent::Move) {
            const FrameState found = frameOf(m_window, !m_wmKnown);
            m_wmKnown = true;
            if (!found.frame.isNull()) {
                lastFrame = found.frame;
                if (found.frame != m_used)
                    centre(m_window, found.frame);
                done(watched);
            } else if (!found.coming) {
                // Without a window manager that frames windows no frame ever
                // comes, and the first place was right.
                done(watched);
            }
        }
        return false;
    }

private:
    void done(QObject* handle)
    {
        m_window.removeEventFilter(this);
        handle->removeEventFilter(this);
        deleteLater();
    }

    QWidget& m_window;
    TitleBoxes m_boxes;
    bool m_shown = false;
    bool m_wmKnown = false; // whether a frame is to come has been asked
    QMargins m_used;
};

// Writes the window's Motif hints over the ones Qt derives from the window's
// flags, which always offer a resizing border.
void askForBoxes(QWidget& window, TitleBoxes boxes)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return; // not on X: the compositor draws what the window flags ask for
    const xcb_atom_t hints = frameAtoms(connection).motifHints;
    if (hints == XCB_ATOM_NONE)
        return;
    const MotifHints words = motifHintsFor(boxes);
    // flags, functions, decorations, input mode, status
    const std::array<quint32, 5> value{words.flags, words.functions, words.decorations, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.windowHandle()->winId()),
                        hints, hints, 32, static_cast<quint32>(value.size()), value.data());
    xcb_flush(connection);
}

} // namespace

MotifHints motifHintsFor(TitleBoxes boxes)
{
    const bool minimize = boxes == TitleBoxes::MinimizeAndClose;
    return {kMwmHintsFunctions | kMwmHintsDecorations,
            kMwmFuncMove | kMwmFuncClose | (minimize ? kMwmFuncMinimize : 0U),
            kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu | (minimize ? kMwmDecorMinimize : 0U)};
}

QPoint centredIn(const QRect& frame, const QRect& area)
{
    QRect placed = frame;
    placed.moveCenter(area.center());
    const auto clamp = [](int start, int size, int areaStart, int areaSize) {
        return std::max(areaStart, std::min(start, areaStart + areaSize - size));
    };
    return {clamp(placed.left(), placed.width(), area.left(), area.width()),
            clamp(placed.top(), placed.height(), area.top(), area.height())};
}

void prepareToShow(QWidget& window, TitleBoxes boxes)
{
    new FirstShowing(window, boxes);
}

} // namespace kubaro::ui
