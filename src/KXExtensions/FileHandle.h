#pragma once

#include <QString>

#include <functional>

class QObject;

namespace kx {

// Watches the read end of a terminal or pipe for the escape sequence that sets a terminal's
// window title (ESC ] digit ; title BEL) and hands each title to `callback`: the first one of
// every delivery of data, on this thread's event loop. Deliveries that are not UTF-8 or hold no
// title are passed over. Returns at once with the watch, which deletes itself at end of file.
// The descriptor stays the caller's and must stay open while the watch lasts.
QObject* readTitle(int fileHandle, std::function<void(const QString&)> callback);

} // namespace kx
