// Starts a program on the current X display and reports, in one line of key=value pairs:
//   first_frame_ms  from just before exec to the first frame with content in its mapped window
//   mapped_ms       from exec to the window's first map
//   cpu_to_frame_ms processor time the program had used by then (steadier than wall time on a
//                   busy machine)
//   libraries       shared libraries the program had mapped by then (from /proc/<pid>/maps);
//                   with --libraries FILE, their paths are written to FILE, one a line
// with --final Q, once the window has drawn nothing for Q milliseconds (waiting at most 10 s more):
//   final_frame_ms  from exec to the last drawing before that quiet, when nothing moves any more
//   frames_ms       with --frames too: every drawing the window saw until then, from exec
// and with --idle S, after --settle T seconds of rest, over the following S seconds:
//   rss_kib         resident memory at the end
//   cpu_ms          processor time the program used
//   repaints        frames the X server saw drawn into the window
// Then closes the window as a window manager would and waits for the program to end.
// Usage: startup_probe [--final Q [--frames]] [--idle S] [--settle T] [--libraries FILE] -- program
//        [arguments...]

#include "x11_window_watch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using namespace std::chrono_literals;
using brizolet::x11::Clock;

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "startup_probe: %s\n", message.c_str());
    std::exit(2);
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// utime + stime of /proc/<pid>/stat, in milliseconds.
double cpuMilliseconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields that follow start after its closing parenthesis.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        else if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

long residentKib(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// The files mapped by the process that are shared libraries (the dynamic loader, plugins and the
// program's own library included), each once, sorted.
std::vector<std::string> mappedLibraries(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> libraries;
    std::string line;
    while (std::getline(file, line)) {
        // address perms offset device inode path: the path is the sixth field and may hold spaces.
        std::istringstream fields(line);
        std::string skipped;
        for (int field = 0; field < 5; ++field)
            fields >> skipped;
        std::string path;
        std::getline(fields >> std::ws, path);
        if (path.empty() || path.front() != '/')
            continue;
        const auto name = path.substr(path.rfind('/') + 1);
        // libfoo.so, libfoo.so.6, libfoo.so.6.4.2; not a font or a cache file that says ".so" elsewhere.
        const auto so = name.find(".so");
        if (so == std::string::npos || (so + 3 != name.size() && name[so + 3] != '.'))
            continue;
        libraries.push_back(path);
    }
    std::sort(libraries.begin(), libraries.end());
    libraries.erase(std::unique(libraries.begin(), libraries.end()), libraries.end());
    return libraries;
}

bool exited(pid_t pid, int *status)
{
    return waitpid(pid, status, WNOHANG) == pid;
}

} // namespace

int main(int argc, char *argv[])
{
    int idleSeconds = 0;
    int settleSeconds = 3;
    int quietMs = 0;
    bool listFrames = false;
    std::string librariesFile;
    int at = 1;
    for (; at < argc; ++at) {
        const std::string argument = argv[at];
        if (argument == "--") {
            ++at;
            break;
        }
        if (argument == "--idle" && at + 1 < argc)
            idleSeconds = std::atoi(argv[++at]);
        else if (argument == "--settle" && at + 1 < argc)
            settleSeconds = std::atoi(argv[++at]);
        else if (argument == "--final" && at + 1 < argc)
            quietMs = std::atoi(argv[++at]);
        else if (argument == "--frames")
            listFrames = true;
        else if (argument == "--libraries" && at + 1 < argc)
            librariesFile = argv[++at];
        else
            fail("unknown argument " + argument);
    }
    if (at >= argc)
        fail("usage: startup_probe [--final Q [--frames]] [--idle S] [--settle T] [--libraries FILE] "
             "-- program [arguments...]");

    brizolet::x11::WindowWatch watch;
    if (!watch.ok())
        fail("no X display with the DAMAGE extension");

    pid_t pid = 0;
    const auto started = Clock::now();
    std::vector<double> frameTimes;
    if (listFrames)
        watch.onFrame = [&](const brizolet::x11::WatchedWindow &) {
            frameTimes.push_back(millisecondsBetween(started, Clock::now()));
        };
    if (posix_spawn(&pid, argv[at], nullptr, nullptr, argv + at, environ) != 0)
        fail(std::string("cannot start ") + argv[at]);

    int status = 0;
    const brizolet::x11::WatchedWindow *window = nullptr;
    const bool shown = watch.waitUntil(
        [&] {
            window = watch.mappedWindowOf(std::uint32_t(pid));
            return (window && window->firstContentFrame) || exited(pid, &status);
        },
        60s);
    if (!shown || !window || !window->firstContentFrame) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        fail("no window with content appeared");
    }

    const double cpuToFrame = cpuMilliseconds(pid);
    const std::vector<std::string> libraries = mappedLibraries(pid);
    std::printf("first_frame_ms=%.1f mapped_ms=%.1f cpu_to_frame_ms=%.0f libraries=%zu",
        millisecondsBetween(started, *window->firstContentFrame),
        millisecondsBetween(started, *window->firstMap), cpuToFrame, libraries.size());
    if (!librariesFile.empty()) {
        std::ofstream list(librariesFile);
        for (const std::string &library : libraries)
            list << library << '\n';
    }
    if (quietMs > 0) {
        const auto quiet = std::chrono::milliseconds(quietMs);
        watch.waitUntil([&] { return Clock::now() - window->lastFrame.value_or(started) >= quiet; }, 10s);
        std::printf(" final_frame_ms=%.1f", millisecondsBetween(started, *window->lastFrame));
        if (listFrames) {
            std::printf(" frames_ms=");
            for (size_t i = 0; i < frameTimes.size(); ++i)
                std::printf(i ? ",%.1f" : "%.1f", frameTimes[i]);
            watch.onFrame = nullptr;
        }
    }
    if (idleSeconds > 0) {
        watch.waitUntil([] { return false; }, std::chrono::seconds(settleSeconds));
        const int framesBefore = window->frames;
        const double cpuBefore = cpuMilliseconds(pid);
        watch.waitUntil([] { return false; }, std::chrono::seconds(idleSeconds));
        std::printf(" rss_kib=%ld cpu_ms=%.0f repaints=%d", residentKib(pid),
            cpuMilliseconds(pid) - cpuBefore, window->frames - framesBefore);
    }
    std::printf("\n");
    std::fflush(stdout);

    watch.requestClose(window->id);
    bool ended = false;
    for (int tries = 0; tries < 100 && !ended; ++tries) {
        ended = exited(pid, &status);
        if (!ended)
            std::this_thread::sleep_for(100ms);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        fail("the program did not end after its window was closed");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the program ended with status " + std::to_string(status));
    return 0;
}
