// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Kubaro developers

// Loaded by scripts/compare-startup.sh into each program it starts
// (LD_PRELOAD): notes the moment the program asks the X server to map its
// first window and the moment it first sends the server an image of it,
// and writes each, as "map MICROSECONDS" and "image MICROSECONDS" of the
// real-time clock, to the pipe or file that STARTUP_MARKS names. The calls
// themselves go on to libxcb unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void mark(const char* what, bool& done)
{
    if (done)
        return;
    done = true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = std::getenv("STARTUP_MARKS");
    if (path == nullptr)
        return;
    const int fd = open(path, O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%s %lld\n", what,
                                     static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
    if (length > 0 && write(fd, line, static_cast<size_t>(length)) < 0)
        std::perror("startup_marks");
    close(fd);
}

bool mapped = false;
bool imaged = false;

// The next definition of a libxcb function: libxcb-shm is loaded by Qt's
// platform plugin, after this library, and is looked up by name.
template <typename Function>
Function next(const char* library, const char* name)
{
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    void* symbol = handle != nullptr ? dlsym(handle, name) : dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "startup_marks: no %s in %s\n", name, library);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

} // namespace

extern "C" {

using ShmSeg = uint32_t;

xcb_void_cookie_t xcb_map_window(xcb_connection_t* connection, xcb_window_t window)
{
    static const auto real =
        next<xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t)>("libxcb.so.1", "xcb_map_window");
    const xcb_void_cookie_t cookie = real(connection, window);
    mark("map", mapped);
    return cookie;
}

// Qt sends its images through shared memory where the server offers it, and
// in the request itself where not.
xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t totalWidth, uint16_t totalHeight, uint16_t srcX, uint16_t srcY,
                                    uint16_t srcWidth, uint16_t srcHeight, int16_t dstX, int16_t dstY, uint8_t depth,
                                    uint8_t format, uint8_t sendEvent, ShmSeg segment, uint32_t offset)
{
    using Function =
        xcb_void_cookie_t (*)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t, uint16_t, uint16_t,
                              uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t, ShmSeg, uint32_t);
    static const auto real = next<Function>("libxcb-shm.so.0", "xcb_shm_put_image");
    const xcb_void_cookie_t cookie = real(connection, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth,
                                          srcHeight, dstX, dstY, depth, format, sendEvent, segment, offset);
    mark("image", imaged);
    return cookie;
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* connection, uint8_t format, xcb_drawable_t drawable,
                                xcb_gcontext_t gc, uint16_t width, uint16_t height, int16_t dstX, int16_t dstY,
                                uint8_t leftPad, uint8_t depth, uint32_t dataLength, const uint8_t* data)
{
    using Function = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_drawable_t, xcb_gcontext_t, uint16_t,
                                           uint16_t, int16_t, int16_t, uint8_t, uint8_t, uint32_t, const uint8_t*);
    static const auto real = next<Function>("libxcb.so.1", "xcb_put_image");
    const xcb_void_cookie_t cookie =
        real(connection, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, dataLength, data);
    mark("image", imaged);
    return cookie;
}

} // extern "C"
