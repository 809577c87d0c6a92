#pragma once

// Watches the top-level windows of an X display from outside the program that owns them: when
// each is mapped, what it draws (through the DAMAGE extension), and its `_GTK_THEME_VARIANT`
// property, with the order of these events as the X server saw it. Used by the host's window test
// and by the start-up measurement; plain C++ and xcb, so both can use it.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>

namespace brizolet::x11 {

using Clock = std::chrono::steady_clock;

struct WatchedWindow {
    xcb_window_t id = XCB_WINDOW_NONE;
    xcb_damage_damage_t damage = 0;
    int maps = 0;
    int unmaps = 0;
    bool mapped = false;
    bool destroyed = false;
    /// _NET_WM_PID and _NET_WM_NAME, read when the window is first mapped.
    std::uint32_t pid = 0;
    std::string title;
    std::optional<Clock::time_point> firstMap;
    /// What the window showed at the first drawing reported after its first map.
    std::optional<Clock::time_point> firstFrame;
    bool firstFrameHasContent = false;
    /// The first drawing, from the first map on, that shows content.
    std::optional<Clock::time_point> firstContentFrame;
    /// Drawings reported since the window was first mapped (coalesced by the server).
    int frames = 0;
    /// The latest of them.
    std::optional<Clock::time_point> lastFrame;
    /// `_GTK_THEME_VARIANT` now, and as it stood when the window was first mapped.
    std::optional<std::string> variant;
    std::optional<std::string> variantAtFirstMap;
    /// Every value the property took, in order (an empty text for a removal).
    std::string variantHistory;

    // Sequence number of the property read made when the window appeared, and whether a change
    // notice came in after it: together they tell whether the value was set before the map.
    std::uint32_t initialReadSequence = 0;
    bool variantChangedSinceRead = false;
};

class WindowWatch {
public:
    /// Connects to `display` (nullptr: $DISPLAY) and starts following new top-level windows.
    explicit WindowWatch(const char *display = nullptr)
    {
        _connection = xcb_connect(display, nullptr);
        if (xcb_connection_has_error(_connection))
            return;
        _root = xcb_setup_roots_iterator(xcb_get_setup(_connection)).data->root;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(_connection, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        _damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(_connection,
            xcb_damage_query_version(_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        _variantAtom = atom("_GTK_THEME_VARIANT");
        _pidAtom = atom("_NET_WM_PID");
        _nameAtom = atom("_NET_WM_NAME");
        _protocolsAtom = atom("WM_PROTOCOLS");
        _deleteAtom = atom("WM_DELETE_WINDOW");
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(_connection, _root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(_connection);
        _ok = true;
    }

    ~WindowWatch() { xcb_disconnect(_connection); }
    WindowWatch(const WindowWatch &) = delete;
    WindowWatch &operator=(const WindowWatch &) = delete;

    /// Called after a top-level window's map and after each drawing reported in it, with the
    /// window as it stands, while the event is handled: where a frame must be looked at the
    /// moment it appears.
    std::function<void(const WatchedWindow &)> onFrame;

    [[nodiscard]] bool ok() const { return _ok; }
    [[nodiscard]] int fileDescriptor() const { return xcb_get_file_descriptor(_connection); }

    /// Handles every event that has arrived, without blocking.
    void poll()
    {
        if (!_ok)
            return;
        while (xcb_generic_event_t *event = xcb_poll_for_event(_connection)) {
            handle(event);
            std::free(event);
        }
    }

    /// Handles events as they come until `done` holds or `timeout` passes; returns `done()`.
    bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            poll();
            if (done())
                return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || !_ok)
                return done();
            pollfd fd { fileDescriptor(), POLLIN, 0 };
            ::poll(&fd, 1, int(std::min<long long>(left.count(), 50)));
        }
    }

    /// The mapped top-level window of process `pid`, or none.
    [[nodiscard]] const WatchedWindow *mappedWindowOf(std::uint32_t pid) const
    {
        for (const auto &[id, window] : _windows) {
            if (window.firstMap && window.pid == pid && !window.destroyed)
                return &window;
        }
        return nullptr;
    }

    /// The window that has the keyboard focus.
    [[nodiscard]] xcb_window_t focusedWindow()
    {
        auto *reply = xcb_get_input_focus_reply(_connection, xcb_get_input_focus(_connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return focus;
    }

    /// Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW).
    void requestClose(xcb_window_t window)
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = _protocolsAtom;
        message.data.data32[0] = _deleteAtom;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(
            _connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
        xcb_flush(_connection);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(
            _connection, xcb_intern_atom(_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    std::optional<std::string> readText(
        xcb_window_t window, xcb_atom_t property, std::uint32_t *sequence = nullptr)
    {
        const auto cookie
            = xcb_get_property(_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        if (sequence)
            *sequence = cookie.sequence;
        auto *reply = xcb_get_property_reply(_connection, cookie, nullptr);
        if (!reply)
            return std::nullopt;
        std::optional<std::string> text;
        if (reply->type != XCB_ATOM_NONE && reply->format == 8)
            text = std::string(static_cast<const char *>(xcb_get_property_value(reply)),
                std::size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        return text;
    }

    std::uint32_t readCardinal(xcb_window_t window, xcb_atom_t property)
    {
        auto *reply = xcb_get_property_reply(_connection,
            xcb_get_property(_connection, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        std::uint32_t value = 0;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
            std::memcpy(&value, xcb_get_property_value(reply), 4);
        std::free(reply);
        return value;
    }

    // More than two colours: text or images, not a cleared surface or an undrawn one.
    bool showsContent(xcb_window_t window)
    {
        auto *geometry = xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, window), nullptr);
        if (!geometry)
            return false;
        const std::uint16_t width = geometry->width;
        const std::uint16_t height = geometry->height;
        std::free(geometry);
        auto *image = xcb_get_image_reply(_connection,
            xcb_get_image(_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
        if (!image)
            return false;
        const int length = xcb_get_image_data_length(image);
        const std::uint8_t *data = xcb_get_image_data(image);
        std::uint32_t seen[2] = {};
        int distinct = 0;
        bool content = false;
        for (int at = 0; at + 4 <= length && !content; at += 4) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + at, 4);
            pixel &= 0xffffffu;
            if ((distinct > 0 && pixel == seen[0]) || (distinct > 1 && pixel == seen[1]))
                continue;
            if (distinct == 2)
                content = true;
            else
                seen[distinct++] = pixel;
        }
        std::free(image);
        return content;
    }

    void handle(xcb_generic_event_t *event)
    {
        const auto now = Clock::now();
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *create = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (create->parent != _root || create->override_redirect)
                return;
            // Ids come back when a client ends, so a new window starts afresh.
            WatchedWindow &window = _windows[create->window] = WatchedWindow {};
            window.id = create->window;
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(_connection, window.id, XCB_CW_EVENT_MASK, &mask);
            window.damage = xcb_generate_id(_connection);
            xcb_damage_create(_connection, window.damage, window.id, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            window.variant = readText(window.id, _variantAtom, &window.initialReadSequence);
            if (window.variant)
                window.variantHistory += *window.variant + ";";
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            auto found = _windows.find(map->window);
            if (found == _windows.end() || map->event != _root)
                return;
            WatchedWindow &window = found->second;
            ++window.maps;
            window.mapped = true;
            if (!window.firstMap) {
                window.firstMap = now;
                window.pid = readCardinal(window.id, _pidAtom);
                window.title = readText(window.id, _nameAtom).value_or(std::string());
                // The property read at creation counts only if the server answered it before the map.
                const bool readBeforeMap = event->full_sequence >= window.initialReadSequence;
                if (window.variantChangedSinceRead || readBeforeMap)
                    window.variantAtFirstMap = window.variant;
            }
            if (onFrame)
                onFrame(window);
        } else if (type == XCB_UNMAP_NOTIFY) {
            const auto *unmap = reinterpret_cast<xcb_unmap_notify_event_t *>(event);
            auto found = _windows.find(unmap->window);
            if (found != _windows.end() && unmap->event == _root) {
                ++found->second.unmaps;
                found->second.mapped = false;
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto *destroy = reinterpret_cast<xcb_destroy_notify_event_t *>(event);
            auto found = _windows.find(destroy->window);
            if (found != _windows.end())
                found->second.destroyed = true;
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
            auto found = _windows.find(property->window);
            if (found == _windows.end() || property->atom != _variantAtom)
                return;
            WatchedWindow &window = found->second;
            window.variantChangedSinceRead = true;
            window.variant
                = property->state == XCB_PROPERTY_DELETE ? std::nullopt : readText(window.id, _variantAtom);
            window.variantHistory += window.variant.value_or(std::string()) + ";";
        } else if (type == _damageEvent) {
            const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            auto found = _windows.find(damage->drawable);
            if (found == _windows.end())
                return;
            WatchedWindow &window = found->second;
            xcb_damage_subtract(_connection, window.damage, XCB_NONE, XCB_NONE);
            xcb_flush(_connection);
            if (!window.firstMap || window.destroyed)
                return;
            ++window.frames;
            window.lastFrame = now;
            if (onFrame)
                onFrame(window);
            if (window.firstContentFrame)
                return;
            const bool content = window.mapped && showsContent(window.id);
            if (!window.firstFrame) {
                window.firstFrame = now;
                window.firstFrameHasContent = content;
            }
            if (content)
                window.firstContentFrame = now;
        }
    }

    xcb_connection_t *_connection = nullptr;
    xcb_window_t _root = XCB_WINDOW_NONE;
    std::uint8_t _damageEvent = 0;
    xcb_atom_t _variantAtom = XCB_ATOM_NONE;
    xcb_atom_t _pidAtom = XCB_ATOM_NONE;
    xcb_atom_t _nameAtom = XCB_ATOM_NONE;
    xcb_atom_t _protocolsAtom = XCB_ATOM_NONE;
    xcb_atom_t _deleteAtom = XCB_ATOM_NONE;
    std::map<xcb_window_t, WatchedWindow> _windows;
    bool _ok = false;
};

} // namespace brizolet::x11
