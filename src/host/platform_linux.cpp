/*
 * Talks to the X server over XCB and to the desktop portal over the session bus to theme title
 * bars and to give unmapped windows a first picture. A portal change passes through
 * PortalDarkPreference, which drops repeats, to X11TitleBarVariant, which writes the window
 * property. TitleBarTheme owns both through its Follower and reports once when the first answer is
 * in. The background functions share no state with them and do nothing without an X11 connection.
 */
#include "platform_linux.h"

#include "platform.h"

#include <QDir>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace brizolet::host {

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    // Waits for the server. A failed request yields XCB_ATOM_NONE, on which _apply() does nothing;
    // the reply is allocated by XCB and freed here.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

PortalDarkPreference::PortalDarkPreference(const QDBusConnection &bus, QObject *parent)
    : DarkPreference(parent)
    , _appearance(new PortalAppearance(bus, this))
    , _dark(_appearance->dark())
    , _settled(_appearance->settled())
{
    // The accent colour does not concern a title bar.
    connect(_appearance, &PortalAppearance::changed, this, [this] {
        if (dark() == _dark && settled() == _settled)
            return;
        // Stored before the signal, so that a change arriving while a listener runs is compared
        // with what is being announced now.
        _dark = dark();
        _settled = settled();
        Q_EMIT changed();
    });
}

X11TitleBarVariant::X11TitleBarVariant(
    xcb_connection_t *connection, xcb_window_t window, const DarkPreference *preference, QObject *parent)
    : QObject(parent)
    , _connection(connection)
    , _window(window)
    , _preference(preference)
{
    static constexpr char propertyName[] = "_GTK_THEME_VARIANT";
    static constexpr char utf8Name[] = "UTF8_STRING";
    // Both requests go out before either reply is awaited, which costs one round trip instead of
    // two. The length leaves out the terminating zero: 18 bytes for this name.
    const auto propertyCookie = xcb_intern_atom(connection, 0, sizeof propertyName - 1, propertyName);
    const auto utf8Cookie = xcb_intern_atom(connection, 0, sizeof utf8Name - 1, utf8Name);
    _property = internAtom(connection, propertyCookie);
    _utf8String = internAtom(connection, utf8Cookie);
    connect(preference, &DarkPreference::changed, this, &X11TitleBarVariant::_apply);
    // A preference known by now may bring no further signal, so it is applied here.
    _apply();
}

void X11TitleBarVariant::_apply()
{
    const std::optional<bool> dark = _preference->dark();
    // Both sides start absent, so an unknown preference leaves the window untouched. Going from
    // dark to absent later deletes the property again.
    if (dark == _written || _property == XCB_ATOM_NONE || _utf8String == XCB_ATOM_NONE)
        return;
    if (dark) {
        const QByteArray variant = *dark ? "dark"_ba : "light"_ba;
        xcb_change_property(_connection, XCB_PROP_MODE_REPLACE, _window, _property, _utf8String, 8,
            uint32_t(variant.size()), variant.constData());
    } else {
        xcb_delete_property(_connection, _window, _property);
    }
    // XCB buffers requests; without the flush the change could sit there unsent.
    xcb_flush(_connection);
    _written = dark;
}

// ---- platform.h ------------------------------------------------------------------------------

ProcessSetup::ProcessSetup() = default;
ProcessSetup::~ProcessSetup() = default;

void releaseFreedMemory()
{
    malloc_trim(0);
}

bool hasGpuDevice()
{
    const QDir dri(u"/dev/dri"_s);
    // Device nodes are listed only under the System filter, and subdirectories do not count. A
    // missing directory gives an empty list.
    if (!dri.entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty())
        return true;
    // The digit is required: nvidia0 counts, nvidiactl does not.
    return !QDir(u"/dev"_s).entryList({ u"nvidia[0-9]*"_s }, QDir::System).isEmpty();
}

void setMapBackground(std::uintptr_t nativeWindow, const std::uint32_t *pixels, int width, int height)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || nativeWindow == 0 || !pixels || width <= 0 || height <= 0)
        return;
    const auto window = xcb_window_t(nativeWindow);
    // Pixels go over as they lie in memory: only a server of the same byte order takes them as is.
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return;
    xcb_get_geometry_reply_t *geometry
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return;
    // A background pixmap must have the depth of its window, so the window's own depth is used
    // throughout.
    const std::uint8_t depth = geometry->depth;
    std::free(geometry);
    if (depth != 24 && depth != 32)
        return;

    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, depth, pixmap, window, std::uint16_t(width), std::uint16_t(height));
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    // A request may carry only so many bytes: the picture goes in bands of whole rows.
    const std::size_t rowBytes = std::size_t(width) * 4;
    // The limit is in units of four bytes; 64 bytes are kept back for the request's header.
    const std::size_t maxBytes = std::size_t(xcb_get_maximum_request_length(connection)) * 4 - 64;
    // With a limit of 65535 units, 262076 bytes remain. A picture 460 pixels wide has rows of 1840
    // bytes, so 142 fit; at 860 rows that makes six full bands and one of 8.
    const int bandRows = int(std::max<std::size_t>(1, maxBytes / rowBytes));
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, std::uint16_t(width),
            std::uint16_t(rows), 0, std::int16_t(top), 0, depth, std::uint32_t(rowBytes * std::size_t(rows)),
            reinterpret_cast<const std::uint8_t *>(pixels + std::size_t(top) * std::size_t(width)));
    }
    xcb_free_gc(connection, gc);
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    // The window holds on to the pixmap for as long as it is its background.
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
}

void dropMapBackground(std::uintptr_t nativeWindow)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || nativeWindow == 0)
        return;
    // With no background the server leaves newly exposed areas unpainted, for the application to
    // fill.
    const std::uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(connection, xcb_window_t(nativeWindow), XCB_CW_BACK_PIXMAP, &none);
    xcb_flush(connection);
}

struct TitleBarTheme::Follower {
    Follower(xcb_connection_t *connection, xcb_window_t window)
        : preference(QDBusConnection::sessionBus())
        , titleBar(connection, window, &preference)
    { }

    // Declared before the title bar, which keeps a pointer to it: built first, destroyed last.
    PortalDarkPreference preference;
    X11TitleBarVariant titleBar;
    std::function<void()> settled;
};

TitleBarTheme::TitleBarTheme(std::uintptr_t nativeWindow, std::function<void()> settled)
{
    // Other window systems (Wayland, offscreen) have no such property; the portal is not asked.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || nativeWindow == 0) {
        settled();
        return;
    }
    _follower = std::make_unique<Follower>(x11->connection(), xcb_window_t(nativeWindow));
    // If the answer is already known, the title bar's constructor has applied it, and no later
    // signal is needed.
    if (_follower->preference.settled()) {
        settled();
        return;
    }
    // Connected after the title bar's own connection, so the callback sees the property written.
    _follower->settled = std::move(settled);
    Follower *follower = _follower.get();
    QObject::connect(&follower->preference, &DarkPreference::changed, &follower->preference, [follower] {
        // The member is emptied before the call, so later changes find nothing to run and the
        // callback runs once. The connection ends with the preference, which lives inside the
        // follower, so the raw pointer stays valid.
        if (follower->preference.settled() && follower->settled)
            std::exchange(follower->settled, {})();
    });
}

// Defined where Follower is complete, as unique_ptr needs to delete it. A callback still waiting
// is dropped without being run.
TitleBarTheme::~TitleBarTheme() = default;

} // namespace brizolet::host
