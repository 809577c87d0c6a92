// Saving an own station whose playlist link never answers or trickles its body: the save gives up
// on its time limit, keeps the link as typed and stores the station, again and again.

#include "coro_wait.h"
#include "data/curated_repository.h"
#include "data/local_store.h"
#include "data/radio_browser_api.h"
#include "http_server.h"
#include "state/custom_station_form.h"
#include "state/favorites_controller.h"
#include "state/stations_controller.h"
#include "temp_settings.h"
#include "test_paths.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Qt itself is not instrumented: a reply used after it was freed goes unnoticed unless the freed
// memory is overwritten, which turns such a use into a crash here.
extern "C" const char *__asan_default_options();
extern "C" const char *__asan_default_options()
{
    return "max_free_fill_size=1048576";
}

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace brizolet;
using namespace brizolet::test;

class TestCustomStationSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slowPlaylistsNeverLoseTheStation()
    {
        TempSettings prefs;
        LocalStore store { prefs.settings() };
        HttpServer playlists;
        QVERIFY(playlists.isListening());
        playlists.setAnswer(u"/hang.pls"_s, Answer::never());
        // Far longer than the time limit at one byte every 20 ms.
        playlists.setAnswer(u"/trickle.m3u"_s,
            Answer::trickle("#EXTM3U\nhttp://never.example.gr/stream\n" + QByteArray(400, '#'), 20ms));
        QNetworkAccessManager client;
        StationsController stations(std::make_unique<CuratedRepository>(CuratedRepository::Options {
                                        .remoteUrl = playlists.url(u"/none"_s),
                                        .assetPath = sourcePath(u"tests/fixtures/curated/catalogue.json"_s),
                                        .timeLimit = 1s,
                                    }),
            std::make_unique<RadioBrowserApi>(&client,
                RadioBrowserSettings {
                    .discoveryHost = playlists.host(),
                    .fallbackHosts = { playlists.host() },
                    .scheme = u"http"_s,
                    .timeLimit = 1s,
                    .shuffle = [](QStringList &) {},
                }),
            &store);
        FavoritesController favorites(stations, &store);

        constexpr int rounds = 24;
        for (int i = 0; i < rounds; ++i) {
            const QString path = i % 2 == 0 ? u"/hang.pls"_s : u"/trickle.m3u"_s;
            const QString link = playlists.url(path).toString();
            CustomStationForm form;
            form.setFavorites(&favorites);
            form.setResolverOptions({ .timeLimit = 150ms + 10ms * (i % 5) });
            QSignalSpy saved(&form, &CustomStationForm::saved);
            form.add(u"Δικός μου %1"_s.arg(i), link);
            QVERIFY2(saved.wait(5000), qPrintable(u"round %1 never saved"_s.arg(i)));
            const auto station = saved.first().first().value<Station>();
            QCOMPARE(station.streamUrl(), link);
            QCOMPARE(favorites.favorites().size(), i + 1);
            QCOMPARE(favorites.favorites().last().name(), u"Δικός μου %1"_s.arg(i));
            // Whatever the aborted reply still has queued runs before the next save.
            QTest::qWait(30);
        }
        QCOMPARE(playlists.requestCount("/hang.pls") + playlists.requestCount("/trickle.m3u"), rounds);
    }
};

QTEST_GUILESS_MAIN(TestCustomStationSave)
#include "tst_custom_station_save.moc"
