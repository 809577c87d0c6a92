// What the listener sees while `brizolet` starts: the real program on a private X server, its
// window sampled from outside from the moment it is mapped (at the map itself, at every drawing the
// server reports and every few milliseconds in between) until it has been still for a while. Every
// sample must already be the settled picture: no empty (black) window, no half-laid-out frame, no
// tab pill sliding into place, no colours blending in.

#include "child_process.h"
#include "test_paths.h"
#include "x11_window_watch.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;
using brizolet::test::readLine;
using brizolet::test::startChild;
using brizolet::test::startPrivateX;
using brizolet::test::stop;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int startLimitMs = 60000;
// The window counts as settled once it has not changed for this long.
constexpr auto stillFor = std::chrono::milliseconds(1500);
constexpr auto settleLimit = std::chrono::seconds(20);

struct Frame {
    Clock::time_point at;
    QImage image;
};

/// Reads a window's pixels over a connection of its own.
class Grabber {
public:
    explicit Grabber(const QString &display)
        : _connection(xcb_connect(qPrintable(display), nullptr))
    { }
    ~Grabber() { xcb_disconnect(_connection); }
    Grabber(const Grabber &) = delete;
    Grabber &operator=(const Grabber &) = delete;

    [[nodiscard]] bool ok() const { return !xcb_connection_has_error(_connection); }

    /// The window as it shows now; null when it cannot be read (not mapped, gone).
    QImage grab(xcb_window_t window)
    {
        auto *geometry = xcb_get_geometry_reply(_connection, xcb_get_geometry(_connection, window), nullptr);
        if (!geometry)
            return {};
        const int width = geometry->width;
        const int height = geometry->height;
        std::free(geometry);
        auto *reply = xcb_get_image_reply(_connection,
            xcb_get_image(_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, std::uint16_t(width),
                std::uint16_t(height), ~0u),
            nullptr);
        if (!reply)
            return {};
        QImage image(width, height, QImage::Format_RGB32);
        const int length = xcb_get_image_data_length(reply);
        if (length >= width * height * 4) {
            const std::uint8_t *data = xcb_get_image_data(reply);
            for (int y = 0; y < height; ++y)
                std::memcpy(image.scanLine(y), data + std::size_t(y) * std::size_t(width) * 4,
                    std::size_t(width) * 4);
        } else {
            image = {};
        }
        std::free(reply);
        return image;
    }

private:
    xcb_connection_t *_connection;
};

/// The share of pure black pixels.
double blackShare(const QImage &image)
{
    qsizetype black = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            black += (line[x] & 0xFFFFFFu) == 0 ? 1 : 0;
    }
    return double(black) / double(std::max<qsizetype>(1, qsizetype(image.width()) * image.height()));
}

/// Pixels that differ between two pictures of the same size.
qsizetype differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return qsizetype(a.width()) * a.height();
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            differing += (lineA[x] & 0xFFFFFFu) != (lineB[x] & 0xFFFFFFu) ? 1 : 0;
    }
    return differing;
}

/// The first `count` stations of the built-in list, in the stored form of a favorite.
QStringList curatedStations(int count)
{
    QFile file(brizolet::test::sourcePath(u"assets/stations.json"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray all = QJsonDocument::fromJson(file.readAll()).array();
    QStringList stations;
    for (int i = 0; i < count && i < all.size(); ++i)
        stations.append(
            QString::fromUtf8(QJsonDocument(all.at(i).toObject()).toJson(QJsonDocument::Compact)));
    return stations;
}

} // namespace

class TestStartupFrames : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QProcess _xserver;
    QProcess _bus;
    QString _display;
    QString _busAddress;
    int _runs = 0;

    std::unique_ptr<QProcess> launch(const QString &home)
    {
        QDir().mkpath(home + u"/cache"_s);
        QDir().mkpath(home + u"/runtime"_s);
        QFile::setPermissions(
            home + u"/runtime"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &name : { u"QT_SCALE_FACTOR"_s, u"QT_SCREEN_SCALE_FACTORS"_s,
                 u"QT_ENABLE_HIGHDPI_SCALING"_s, u"WAYLAND_DISPLAY"_s, u"QT_QUICK_BACKEND"_s })
            env.remove(name);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        // Qt Quick's own software renderer, as the program picks on a machine without a GPU.
        env.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
        env.insert(u"DISPLAY"_s, _display);
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, _busAddress);
        env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        env.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, home + u"/runtime"_s);
        // The curated list's refresh finds nobody at home: the built-in list stays.
        env.insert(u"BRIZOLET_CURATED_URL"_s, u"http://127.0.0.1:9/stations.json"_s);
        env.insert(u"BRIZOLET_RB_DISCOVERY_HOST"_s, u"127.0.0.1:9"_s);
        env.insert(u"BRIZOLET_RB_FALLBACK_HOSTS"_s, u"127.0.0.1:9"_s);
        env.insert(u"BRIZOLET_RB_SCHEME"_s, u"http"_s);
        if (env.contains(u"ASAN_OPTIONS"_s)) {
            // As in the host test: the X11 platform cannot start under strict string checks, and
            // leaks are left to the in-process tests.
            QString options = env.value(u"ASAN_OPTIONS"_s);
            options.replace(
                QRegularExpression(u"(^|:)(strict_string_checks|detect_leaks)=[^:]*"_s), QString());
            env.insert(u"ASAN_OPTIONS"_s, options + u":detect_leaks=0"_s);
        }
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startChild(*process, QString::fromUtf8(BRIZOLET_HOST_PATH), {});
        return process;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        _display = startPrivateX(_xserver, u"1600x1200x24"_s);
        QVERIFY2(!_display.isEmpty(), "Xvfb did not start");
        // A bus of our own without a desktop portal: the app's own theme and dialogs.
        const QString config = _dir.filePath(u"bus.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow "
                   "eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
                   "</busconfig>\n"_s.arg(_dir.path())
                       .toUtf8());
        file.close();
        startChild(
            _bus, u"dbus-daemon"_s, { u"--nofork"_s, u"--print-address=1"_s, u"--config-file="_s + config });
        _busAddress = readLine(_bus);
        QVERIFY2(!_busAddress.isEmpty(), "dbus-daemon did not start");
    }

    void cleanupTestCase()
    {
        stop(_bus);
        stop(_xserver);
    }

    void everyFrameIsTheSettledOne_data()
    {
        QTest::addColumn<int>("favorites");
        QTest::addColumn<QString>("themeMode");
        QTest::newRow("first run: stations tab") << 0 << QString();
        QTest::newRow("favorites tab") << 4 << QString();
        QTest::newRow("first run, dark") << 0 << u"dark"_s;
        QTest::newRow("favorites tab, dark") << 4 << u"dark"_s;
    }

    void everyFrameIsTheSettledOne()
    {
        QFETCH(int, favorites);
        QFETCH(QString, themeMode);
        const QString home = _dir.filePath(u"run%1"_s.arg(++_runs));
        {
            QSettings settings(home + u"/config/Brizolet/brizolet.ini"_s, QSettings::IniFormat);
            if (favorites > 0)
                settings.setValue(u"favorites"_s, curatedStations(favorites));
            if (!themeMode.isEmpty())
                settings.setValue(u"themeMode"_s, themeMode);
        }

        brizolet::x11::WindowWatch watch(qPrintable(_display));
        QVERIFY2(watch.ok(), "no X connection with the DAMAGE extension");
        Grabber grabber(_display);
        QVERIFY(grabber.ok());
        std::vector<Frame> frames;
        std::uint32_t pid = 0;
        xcb_window_t window = XCB_WINDOW_NONE;
        Clock::time_point lastChange;
        const auto sample = [&](xcb_window_t id) {
            QImage image = grabber.grab(id);
            if (image.isNull())
                return;
            const auto now = Clock::now();
            if (frames.empty() || differingPixels(frames.back().image, image) > 0) {
                frames.push_back({ now, std::move(image) });
                lastChange = now;
            }
        };
        // Looked at while the X event is handled, so that the map itself is seen.
        watch.onFrame = [&](const brizolet::x11::WatchedWindow &watched) {
            if (pid != 0 && watched.pid == pid && watched.mapped) {
                window = watched.id;
                sample(watched.id);
            }
        };

        auto app = launch(home);
        const auto ends = qScopeGuard([&] { stop(*app); });
        pid = std::uint32_t(app->processId());
        QVERIFY2(
            watch.waitUntil([&] { return window != XCB_WINDOW_NONE || app->state() == QProcess::NotRunning; },
                std::chrono::milliseconds(startLimitMs)),
            "the window never appeared");
        QVERIFY2(window != XCB_WINDOW_NONE, "the program ended before its window appeared");
        const auto mappedAt = frames.empty() ? Clock::now() : frames.front().at;

        // Between reported drawings the window is looked at every few milliseconds as well.
        const auto limit = Clock::now() + settleLimit;
        while (Clock::now() < limit && (Clock::now() - lastChange < stillFor || frames.empty())) {
            watch.waitUntil([] { return false; }, std::chrono::milliseconds(4));
            sample(window);
        }
        QVERIFY2(!frames.empty(), "the window could not be read");
        QVERIFY2(Clock::now() - lastChange >= stillFor, "the window never came to rest");

        const QImage &settled = frames.back().image;
        QVERIFY2(blackShare(settled) < 0.05, "the settled window is black");
        for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
            const Frame &frame = frames[i];
            const auto ms
                = std::chrono::duration_cast<std::chrono::milliseconds>(frame.at - mappedAt).count();
            const double black = blackShare(frame.image);
            const QString kind
                = black > 0.5 ? u"an empty (black) window"_s : u"a frame before the final one"_s;
            // Kept for a look where the run asks for it.
            const QString keep = qEnvironmentVariable("BRIZOLET_STARTUP_FRAMES_DIR");
            if (!keep.isEmpty()) {
                frame.image.save(u"%1/run%2-frame%3.png"_s.arg(keep).arg(_runs).arg(i));
                settled.save(u"%1/run%2-settled.png"_s.arg(keep).arg(_runs));
            }
            QFAIL(qPrintable(u"%1 ms after the map the window showed %2 (%3 % black, %4 pixels differ "
                             "from the settled picture; %5 distinct pictures in all)"_s.arg(ms)
                                 .arg(kind)
                                 .arg(int(black * 100))
                                 .arg(differingPixels(frame.image, settled))
                                 .arg(frames.size())));
        }
    }
};

QTEST_GUILESS_MAIN(TestStartupFrames)
#include "tst_startup_frames.moc"
