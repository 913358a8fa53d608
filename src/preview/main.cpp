// vistrels-thumbnailer -s SIZE INPUT OUTPUT: the thumbnail of an overlay document, for file
// managers (freedesktop thumbnailer). Needs no display and no application object.
#include "PreviewProvider.h"
#include "ThumbnailHost.h"

#include <QFile>
#include <QStringList>
#include <QThreadPool>

int main(int argc, char** argv) {
    // File managers run this on whatever lands in the Downloads folder.
    preview::ThumbnailHost::limitProcessMemory();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    // One thumbnail a process: the pool's thread that draws it ends with its task, so the
    // process ends without waking it again.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    preview::PreviewProvider provider;
    preview::ThumbnailHost host(provider);
    host.setProgramName(QStringLiteral("vistrels-thumbnailer"));
    return host.run(arguments);
}
