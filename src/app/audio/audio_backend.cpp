#include "audio/audio_backend.h"

#include "audio/audio_engine.h"
#include "audio/audio_player.h"
#include "util/library_folder.h"

#include <utility>

namespace brizolet {

AudioBackend::AudioBackend(QString library)
    : _library(std::move(library))
{
    // Every symbol bound now: a library that does not fit this program fails to load, rather
    // than ending the program at its first call.
    _library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

AudioBackend::~AudioBackend()
{
    if (_worker.joinable())
        _worker.join();
}

void AudioBackend::start()
{
    std::call_once(_started, [this] {
        prepareAudioEnvironment();
        std::promise<std::string> loaded;
        _result = loaded.get_future().share();
        _worker = std::thread([this, loaded = std::move(loaded)]() mutable {
            std::string error = _open();
            const bool ready = error.empty();
            loaded.set_value(std::move(error));
            // Waiters wait for the registry only; a player building its pipeline meanwhile
            // shares the plugins this brings in.
            if (ready)
                _engine->warmUp();
        });
    });
}

std::string AudioBackend::_open()
{
    if (!_library.load())
        return "the audio engine could not be loaded: " + _library.errorString().toStdString();
    using Entry = const AudioEngine *(*)();
    const auto entry = reinterpret_cast<Entry>(_library.resolve(kAudioEngineEntry));
    const AudioEngine *engine = entry ? entry() : nullptr;
    if (!engine)
        return "the audio engine library has no entry point";
    std::string error = engine->load();
    if (error.empty())
        _engine = engine;
    return error;
}

void AudioBackend::wait()
{
    start();
    // Each waiter reads the shared result through its own copy.
    const std::shared_future<std::string> result = _result;
    const std::string &error = result.get();
    if (!error.empty())
        throw std::runtime_error("The audio backend could not start: " + error);
}

std::unique_ptr<AudioPlayer> AudioBackend::createPlayer()
{
    wait();
    return std::unique_ptr<AudioPlayer>(_engine->createPlayer());
}

namespace {

// The engine is installed beside the application library (Windows: beside the program, where the
// library is too), and built there in the build tree.
QString engineFile()
{
#ifdef BRIZOLET_AUDIO_ENGINE_FILE
    const QString folder = libraryFolder();
    if (folder.isEmpty())
        return {};
    return folder + u'/' + QStringLiteral(BRIZOLET_AUDIO_ENGINE_FILE);
#else
    // A build of the core without the engine (the fuzzers'): loading fails with a load error.
    return {};
#endif
}

AudioBackend &programBackend()
{
    static AudioBackend backend(engineFile());
    return backend;
}

} // namespace

void startAudioBackend()
{
    programBackend().start();
}

std::unique_ptr<AudioPlayer> createBackendPlayer()
{
    return programBackend().createPlayer();
}

} // namespace brizolet
