#pragma once

#include <string>

namespace brizolet {

/// Starts GStreamer and scans its plugin registry, once per process, and waits for that; safe
/// from any thread. Empty when GStreamer is ready, else what went wrong (each call, once it has
/// failed).
[[nodiscard]] std::string loadGstBackend();

/// Loads GStreamer as loadGstBackend() does; throws std::runtime_error when it cannot start. Must
/// have returned before other threads use GStreamer.
void initGstBackend();

/// Brings in the plugins a first station goes through, which a pipeline would otherwise load one
/// by one on the GUI thread while the listener waits. After a load that succeeded.
void warmUpGstBackend();

} // namespace brizolet
