#pragma once

namespace testsupport {

// How long a test waits for what is sure to come (a signal, a reply, a window, a line from a
// child process): only a hang lasts this long, even in a sanitizer build on two busy cores. A
// passing test never waits it out, so it costs nothing.
inline constexpr int hangTimeoutMs = 120'000;

} // namespace testsupport
