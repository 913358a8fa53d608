// vistrels-thumbnailer -s SIZE INPUT OUTPUT: the thumbnail of an overlay document, for file
// managers (freedesktop thumbnailer). Needs no display and no application object.
#include "PreviewProvider.h"
#include "ThumbnailHost.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // File managers run this on whatever lands in the Downloads folder.
    preview::ThumbnailHost::limitProcessMemory();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    preview::PreviewProvider provider;
    preview::ThumbnailHost host(provider);
    host.setProgramName(QStringLiteral("vistrels-thumbnailer"));
    const int code = host.run(arguments);
    // One thumbnail a process: once the picture is written and closed, or the error printed,
    // nothing is left to do. Tearing down would wait for the pool's drawing thread to end, which
    // costs more than the drawing; the sanitizer builds still end normally, for their leak check.
    std::fflush(nullptr);
#if !defined(__SANITIZE_ADDRESS__)
    std::_Exit(code);
#else
    return code;
#endif
}
