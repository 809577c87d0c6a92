#!/usr/bin/env python3
"""Screenshots of the real `brizolet` window, for the README.

Starts the program on a private X server (Xvfb) and session bus, against local servers (the curated
list, a directory mirror, a station that streams a tone with a song title) and a prepared
preferences file, drives it with xdotool and grabs its window with xwd, light and dark,
into PNG files.

    tools/screenshots/grab_real_window.py [--build build-test] [--out docs/screenshots] [--only NAME]

Needs: Xvfb, dbus-daemon, xdotool, xwd (x11-apps), gst-launch-1.0 with lamemp3enc; nothing else
beyond Python's standard library. Nothing leaves the machine: the stations and the directory are
loopback addresses, and the sponsor's page is shown but never opened.
"""

import argparse
import http.server
import json
import os
import shutil
import signal
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SONG = "Μάρκος Βαμβακάρης - Φραγκοσυριανή"
META_INTERVAL = 8192
WIDTH, HEIGHT = 460, 860


# --- local servers -------------------------------------------------------------------------------

class Site:
    """What the local web server answers, by path."""

    def __init__(self):
        self.files = {}
        self.tone = b""


def make_handler(site):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *args):
            pass

        def do_GET(self):
            path = self.path.split("?", 1)[0]
            if path == "/stream":
                self.stream()
                return
            body = site.files.get(path)
            if body is None:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def stream(self):
            """An endless MP3 station with ICY metadata carrying the song."""
            self.send_response(200)
            self.send_header("Content-Type", "audio/mpeg")
            self.send_header("icy-name", "Brizolet screenshots")
            wants_meta = self.headers.get("Icy-MetaData") == "1"
            if wants_meta:
                self.send_header("icy-metaint", str(META_INTERVAL))
            self.end_headers()
            title = f"StreamTitle='{SONG}';".encode("utf-8")
            blocks = (len(title) + 15) // 16
            meta = bytes([blocks]) + title.ljust(blocks * 16, b"\0")
            data = site.tone
            at = 0
            try:
                while True:
                    chunk = bytearray()
                    while len(chunk) < META_INTERVAL:
                        take = min(META_INTERVAL - len(chunk), len(data) - at)
                        chunk += data[at:at + take]
                        at = (at + take) % len(data)
                    self.wfile.write(chunk)
                    if wants_meta:
                        self.wfile.write(meta)
                    time.sleep(0.25)
            except (BrokenPipeError, ConnectionResetError):
                pass

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def quoted(text):
    """A value in the preferences file (QSettings' INI form), quoted with its escapes."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def compact(value):
    return json.dumps(value, ensure_ascii=True, separators=(",", ":"))


# --- X window grabbing ---------------------------------------------------------------------------

def xwd_to_png(xwd, path):
    """Writes an xwd dump (ZPixmap, 24 or 32 bits a pixel) as a PNG file."""
    header = struct.unpack(">25I", xwd[:100])
    header_size, _, pixmap_format, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    ncolors = header[19]
    if pixmap_format != 2 or bits_per_pixel != 32:
        raise RuntimeError(f"unexpected xwd format {pixmap_format}/{bits_per_pixel}")
    data = xwd[header_size + ncolors * 12:]
    rows = []
    for y in range(height):
        line = data[y * bytes_per_line:y * bytes_per_line + width * 4]
        row = bytearray(width * 3)
        if byte_order == 0:  # LSB first: B G R x
            row[0::3] = line[2::4]
            row[1::3] = line[1::4]
            row[2::3] = line[0::4]
        else:
            row[0::3] = line[1::4]
            row[1::3] = line[2::4]
            row[2::3] = line[3::4]
        rows.append(b"\0" + bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    Path(path).write_bytes(png)


class Session:
    """One run of the program on the private X server."""

    def __init__(self, tool, env, window):
        self.tool = tool
        self.env = env
        self.window = window

    def x(self, *args, check=True):
        return subprocess.run(["xdotool", *args], env=self.env, check=check, capture_output=True, text=True)

    def click(self, x, y, pause=0.9):
        self.x("mousemove", "--window", self.window, str(x), str(y), "click", "1")
        # Park the pointer where nothing reacts to it, so no hover shows in the picture.
        self.x("mousemove", "--window", self.window, str(self.size()[0] - 2), "2")
        time.sleep(pause)

    def key(self, name, pause=0.9):
        self.x("key", "--window", self.window, name)
        time.sleep(pause)

    def size(self):
        out = self.x("getwindowgeometry", self.window).stdout
        size = out.split("Geometry:")[1].split()[0]
        w, h = size.split("x")
        return int(w), int(h)

    def resize(self, width, height):
        self.x("windowsize", self.window, str(width), str(height))
        time.sleep(1.5)

    def grab(self, name):
        dump = subprocess.run(["xwd", "-silent", "-id", self.window], env=self.env, check=True,
                              capture_output=True).stdout
        w, h = self.size()
        path = self.tool.out / f"{name}-{self.tool.mode}-{w}x{h}.png"
        xwd_to_png(dump, path)
        self.tool.written.append(path)
        print(path.relative_to(ROOT) if path.is_relative_to(ROOT) else path)


class Tool:
    def __init__(self, args):
        self.args = args
        self.out = Path(args.out).resolve()
        self.app = Path(args.build).resolve() / "src/host/brizolet"
        self.work = Path(tempfile.mkdtemp(prefix="brizolet-"))
        self.children = []
        self.written = []
        self.mode = "light"

    def start_child(self, argv, **kwargs):
        child = subprocess.Popen(argv, **kwargs)
        self.children.append(child)
        return child

    def close(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    child.kill()
        shutil.rmtree(self.work, ignore_errors=True)

    def start_x(self):
        read, write = os.pipe()
        self.start_child(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                          "-br", "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            self.display = ":" + pipe.readline().strip()

    def start_bus(self):
        config = self.work / "bus.conf"
        config.write_text(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:dir={self.work}</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
""")
        bus = self.start_child(["dbus-daemon", "--nofork", "--print-address=1", f"--config-file={config}"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.bus = bus.stdout.readline().strip()

    def start_web(self):
        site = Site()
        self.site = site
        server = Server(("127.0.0.1", 0), make_handler(site))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.server = server
        self.host = f"127.0.0.1:{server.server_address[1]}"
        base = f"http://{self.host}"

        tone = self.work / "tone.mp3"
        subprocess.run(["gst-launch-1.0", "-q", "audiotestsrc", "num-buffers=200", "wave=sine", "freq=440",
                        "volume=0.05", "!", "audioconvert", "!", "lamemp3enc", "!", "filesink",
                        f"location={tone}"], check=True)
        site.tone = tone.read_bytes()

        # The curated list and the directory point at the local station and carry no web logos,
        # so that nothing is fetched from outside.
        curated = json.loads((ROOT / "assets/stations.json").read_text(encoding="utf-8"))
        for station in curated:
            station["streamUrl"] = f"{base}/stream"
            station.pop("logoUrl", None)
        self.curated = curated
        directory = json.loads((ROOT / "tests/fixtures/radio_browser/stations_gr.json").read_text(encoding="utf-8"))
        for record in directory:
            record["favicon"] = ""
            if record.get("url_resolved") or record.get("url"):
                record["url_resolved"] = f"{base}/stream"
        site.files = {
            "/boulaki/v1/stations.json": json.dumps(curated, ensure_ascii=False).encode("utf-8"),
            "/json/servers": json.dumps([{"name": self.host}]).encode("utf-8"),
            "/json/stations/bycountrycodeexact/GR": json.dumps(directory, ensure_ascii=False).encode("utf-8"),
        }

    def write_preferences(self, home, favorites, mode):
        picks = [s for s in self.curated if s["id"] in favorites]
        picks.sort(key=lambda s: favorites.index(s["id"]))
        lines = ["[General]"]
        lines.append("curatedStations=" + quoted(json.dumps(self.curated, ensure_ascii=True)))
        if picks:
            lines.append("favorites=" + ", ".join(quoted(compact(s)) for s in picks))
        lines.append(f"themeMode={mode}")
        lines.append("volume=0.8")
        lines.append("showAllStations=false")
        folder = home / "config/Brizolet"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "brizolet.ini").write_text("\n".join(lines) + "\n", encoding="utf-8")

    def launch(self, name, favorites, mode, size=(WIDTH, HEIGHT)):
        home = self.work / f"{name}-{mode}"
        for sub in ("cache", "runtime"):
            (home / sub).mkdir(parents=True, exist_ok=True)
        os.chmod(home / "runtime", 0o700)
        self.write_preferences(home, favorites, mode)
        # What the app's own file dialog lists: the documents folder of a listener.
        documents = home / "Documents"
        (documents / "Μουσική").mkdir(parents=True, exist_ok=True)
        for name in ("boulaki-favorites.json", "αγαπημένα-σπίτι.json"):
            (documents / name).write_text('{"favorites": []}\n', encoding="utf-8")
        env = {k: v for k, v in os.environ.items()
               if k not in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update({
            "HOME": str(home),
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            "DBUS_SESSION_BUS_ADDRESS": self.bus,
            "XDG_CONFIG_HOME": str(home / "config"),
            "XDG_CACHE_HOME": str(home / "cache"),
            "XDG_RUNTIME_DIR": str(home / "runtime"),
            "BRIZOLET_CURATED_URL": f"http://{self.host}/boulaki/v1/stations.json",
            "BRIZOLET_RB_DISCOVERY_HOST": self.host,
            "BRIZOLET_RB_FALLBACK_HOSTS": self.host,
            "BRIZOLET_RB_SCHEME": "http",
            "ASAN_OPTIONS": "detect_leaks=0",
        })
        app = self.start_child([str(self.app)], env=env, stderr=subprocess.DEVNULL)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(app.pid)],
                               env=env, capture_output=True, text=True, timeout=60)
        window = found.stdout.split()[0]
        session = Session(self, env, window)
        if size != (WIDTH, HEIGHT):
            session.resize(*size)
        time.sleep(2.5)
        return app, session

    def finish(self, app):
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()


# --- the screens ---------------------------------------------------------------------------------

FAVORITES = ["ert-proto", "ert-trito", "ert-kosmos", "ert-deftero-laika", "era-sport", "ert-kosmos-jazz"]

# Points in the 460 × 860 window (logical pixels).
TAB_FAVORITES = (115, 112)
TAB_STATIONS = (345, 112)
THEME_BUTTON = (420, 42)
FIRST_CARD = (120, 240)
MINI_PLAYER = (200, 810)
TRANSFER_MENU = (432, 162)
IMPORT_ITEM = (400, 310)
SPONSOR_BANNER = (230, 836)
ADD_OWN_STREAM = (230, 762)


def shots(tool, only):
    def wanted(name):
        return not only or name in only

    if wanted("stations"):
        app, s = tool.launch("stations", [], tool.mode)
        s.grab("stations")
        tool.finish(app)

    app, s = tool.launch("favorites", FAVORITES, tool.mode)
    if wanted("favorites"):
        s.grab("favorites")
    if wanted("theme-sheet"):
        s.click(*THEME_BUTTON, pause=1.2)
        s.grab("theme-sheet")
        s.key("Escape")
    if wanted("transfer-menu") or wanted("file-dialog"):
        s.click(*TRANSFER_MENU)
        if wanted("transfer-menu"):
            s.grab("transfer-menu")
        # No desktop portal runs here: the app's own file dialog opens.
        s.click(*IMPORT_ITEM, pause=1.5)
        if wanted("file-dialog"):
            s.grab("file-dialog")
        s.key("Escape")
    s.click(*FIRST_CARD, pause=4)
    if wanted("mini-player"):
        s.grab("mini-player")
    if wanted("player-sheet"):
        s.click(*MINI_PLAYER, pause=1.5)
        s.grab("player-sheet")
        s.key("Escape")
    tool.finish(app)

    # Pages and sheets that are left by more than Escape get a run of their own.
    for name, point in (("sponsor", SPONSOR_BANNER), ("custom-station", ADD_OWN_STREAM)):
        if wanted(name):
            app, s = tool.launch(name, FAVORITES, tool.mode)
            s.click(*point, pause=1.5)
            s.grab(name)
            tool.finish(app)

    if wanted("wide"):
        app, s = tool.launch("wide", FAVORITES, tool.mode, size=(1280, 860))
        s.grab("favorites")
        tool.finish(app)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build-test"), help="build tree holding src/host/brizolet")
    parser.add_argument("--out", default=str(ROOT / "docs/screenshots"), help="where the PNG files go")
    parser.add_argument("--only", action="append", help="grab only this screen (repeatable)")
    parser.add_argument("--mode", action="append", choices=["light", "dark"], help="light, dark or both")
    args = parser.parse_args()
    for tool_name in ("Xvfb", "dbus-daemon", "xdotool", "xwd", "gst-launch-1.0"):
        if not shutil.which(tool_name):
            sys.exit(f"{tool_name} is missing")
    tool = Tool(args)
    if not tool.app.exists():
        sys.exit(f"no program at {tool.app}: build it first")
    tool.out.mkdir(parents=True, exist_ok=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        tool.start_x()
        tool.start_bus()
        tool.start_web()
        for mode in args.mode or ["light", "dark"]:
            tool.mode = mode
            shots(tool, set(args.only or []))
    finally:
        tool.close()


if __name__ == "__main__":
    main()
