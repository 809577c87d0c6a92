#pragma once

#include <QLibrary>
#include <QString>

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace brizolet {

class AudioPlayer;
struct AudioEngine;

/// The audio engine library (GStreamer and the player on it), loaded at run time on a worker
/// thread together with GStreamer's plugin registry, so that the program maps none of it before
/// it is wanted. Loaded once and kept for the rest of the run.
class AudioBackend {
public:
    /// `library`: the engine library's file.
    explicit AudioBackend(QString library);
    /// Waits for the worker, so that a program that ends while the scan is still going does not
    /// tear GStreamer down under it.
    ~AudioBackend();
    AudioBackend(const AudioBackend &) = delete;
    AudioBackend &operator=(const AudioBackend &) = delete;

    /// Has the load begin on a worker thread and returns at once; safe to call more than once.
    void start();
    /// Waits for the load start() began, starting it if need be. Throws std::runtime_error when the
    /// library or GStreamer cannot start (each call, once it has failed).
    void wait();
    /// A new player of the engine; waits for the load as wait() does, and throws as it does.
    [[nodiscard]] std::unique_ptr<AudioPlayer> createPlayer();

private:
    /// What went wrong, empty when the engine is ready.
    std::string _open();

    QLibrary _library;
    const AudioEngine *_engine = nullptr;
    std::once_flag _started;
    std::shared_future<std::string> _result;
    std::thread _worker;
};

// The program's engine: the library beside the application library.

/// Has the program's engine load on a worker thread and returns at once. Start-up calls it once
/// the window's first frame is out, so that the frame neither waits for the load nor shares the
/// processor with it. Safe to call more than once.
void startAudioBackend();

/// A new player of the program's engine; waits for its load, and throws std::runtime_error as
/// AudioBackend::wait() does.
[[nodiscard]] std::unique_ptr<AudioPlayer> createBackendPlayer();

} // namespace brizolet
