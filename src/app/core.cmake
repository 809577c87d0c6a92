# The core library, shared by the application and the fuzzers' own project (tests/fuzz), which
# include this file after finding the same packages.
configure_file(${CMAKE_CURRENT_LIST_DIR}/config.h.in ${CMAKE_CURRENT_BINARY_DIR}/generated/build_config.h @ONLY)

# The core: stations, the directory and the curated list, the store, audio, colour. It knows
# nothing of QML or Qt Quick, so tests, benchmarks and fuzzers use it without the screens, nor of
# GStreamer, which the audio engine library brings in when it is loaded (audio/audio_backend.h).
# brizolet_core_api carries what code built against it needs (headers, definitions, the libraries
# its headers use) without the archive itself: a program takes the core's code either from the
# archive or from the application library, never from both, or it would hold two copies of
# every global.
add_library(brizolet_core_api INTERFACE)
target_include_directories(brizolet_core_api INTERFACE ${CMAKE_CURRENT_LIST_DIR}
  ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_compile_definitions(brizolet_core_api INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
  QT_NO_URL_CAST_FROM_STRING QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
target_link_libraries(brizolet_core_api INTERFACE Qt6::Core Qt6::Gui Qt6::Network QCoro6::Core QCoro6::Network
  nlohmann_json::nlohmann_json)

set(BRIZOLET_CORE_SOURCES
  config.cpp config.h
  models/import_result.h models/qr_ref.h models/station.cpp models/station.h models/station_radio_browser.cpp
  models/station_radio_browser.h models/theme_mode.cpp models/theme_mode.h
  util/clock.cpp util/clock.h util/greek_text.cpp util/greek_text.h util/library_folder.cpp util/library_folder.h util/off_thread.h
  data/curated_repository.cpp data/curated_repository.h data/favorites_transfer.cpp data/favorites_transfer.h
  data/http.cpp data/http.h data/http_response_reader.cpp data/http_response_reader.h data/local_store.cpp
  data/local_store.h data/playlist_resolver.cpp data/playlist_resolver.h data/radio_browser_answer.cpp
  data/radio_browser_answer.h data/radio_browser_api.cpp data/radio_browser_api.h data/station_dedupe.cpp data/station_dedupe.h
  data/station_json.cpp data/station_json.h data/verified_write.cpp data/verified_write.h
  audio/audio_backend.cpp audio/audio_backend.h audio/audio_engine.h audio/audio_player.h
  audio/deferred_audio_player.cpp audio/deferred_audio_player.h audio/playback_records.h
  audio/radio_audio_handler.cpp audio/radio_audio_handler.h
  color/angles.h color/argb.h color/cam16.cpp color/cam16.h color/color_scheme.cpp color/color_scheme.h
  color/color_spaces.cpp color/color_spaces.h color/contrast.cpp color/contrast.h color/dislike.cpp
  color/dislike.h color/dynamic_colors.cpp color/dynamic_colors.h color/dynamic_scheme.cpp
  color/dynamic_scheme.h color/hct.cpp color/hct.h color/hct_solver.cpp color/hct_solver.h
  color/quantizer_celebi.cpp color/quantizer_celebi.h color/quantizer_wsmeans.cpp color/quantizer_wsmeans.h
  color/quantizer_wu.cpp color/quantizer_wu.h color/scheme_from_image.cpp color/scheme_from_image.h
  color/score.cpp color/score.h color/temperature.cpp color/temperature.h color/tonal_palette.cpp
  color/tonal_palette.h color/viewing_conditions.cpp color/viewing_conditions.h)
list(TRANSFORM BRIZOLET_CORE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_library(brizolet_core STATIC ${BRIZOLET_CORE_SOURCES})
# Linked whole into the (shared) application library.
set_target_properties(brizolet_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(brizolet_core PRIVATE ${BRIZOLET_WARNINGS})
target_link_libraries(brizolet_core PUBLIC brizolet_core_api
  PRIVATE simdjson::simdjson PkgConfig::QRENCODE ZLIB::ZLIB)
# The QML layer finds the core's gadgets (ColorScheme as `colorScheme`) in this type description.
qt_extract_metatypes(brizolet_core)

