// The installed thumbnailer as the desktops' own thumbnail services run it: tumbler (Xfce's and
// other file managers', asked over a session bus) and GNOME's thumbnail factory (which runs
// thumbnailers in a bubblewrap sandbox). Each runs in folders of the test's own: nothing of the
// real user's is read or written.
#include "PillowThumbnail.h"

#include <overlay/OverlayGen.h>
#include <platform/Foundation/PropertyList.h>
#include <platform/Foundation/UTType.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <Desktop.h>
#include <Python.h>
#include <unistd.h>

using namespace overlay;
using pictor::Color;

namespace {

// Waits in the clients only catch a hang: nothing depends on how fast they are.
constexpr int hangBoundSeconds = 180;

QString documentType() {
    return platform::UTType::withIdentifier("vistrel.aspect-ratio")->preferredMIMEType();
}

// Where a thumbnail of the "normal" size (128 pixels) for `uri` is stored under a cache folder.
QString normalThumbnail(const QString& cacheHome, const QString& uri) {
    return cacheHome + "/thumbnails/normal/" +
           QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex() + ".png";
}

// Ends a helper process: asked first, then killed.
void stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(30000);
    }
}

// A session bus of the test's own, without service activation: the services the test starts
// itself are the only ones on it.
class SessionBus {
public:
    SessionBus(const QString& folder, const QProcessEnvironment& environment) {
        const QString config = folder + "/session.conf";
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                    .arg(folder)
                    .toUtf8());
        f.close();
        daemon_.setProcessEnvironment(environment);
        daemon_.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
        // The address is printed once the bus listens.
        while (!address_.contains('\n') && daemon_.waitForReadyRead(hangBoundSeconds * 1000))
            address_ += daemon_.readAllStandardOutput();
        address_ = address_.trimmed();
    }
    ~SessionBus() { stop(daemon_); }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    QString address() const { return QString::fromUtf8(address_); }
    QString error() { return QString::fromUtf8(daemon_.readAllStandardError()); }

private:
    QProcess daemon_;
    QByteArray address_;
};

// An overlay whose row grid is not symmetric and whose nested frame line is in thirds, so that
// a flipped or shifted picture shows.
OverlayGen sampleOverlay() {
    AspectRatio nested(3, 2, Color(0, 0, 1, 1), Color::clear(), 30, GridType::pixels(700),
                       GridType::none(), std::vector<AspectRatio>{});
    nested.children->push_back(AspectRatio(1, 1, Color(1, 0, 0, 1), Color::clear(), 20,
                                           GridType::none(), GridType::divisor(3), std::nullopt));
    return OverlayGen(3000, 2000, 0, Color::clear(), {nested});
}

class ThumbnailClients : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::temporaryDirectory();
        const OverlayGen overlay = sampleOverlay();
        document_ =
            write("frames of mine.vistrel", platform::PropertyListEncoder().encode(overlay));
        exported_ = write("frames of mine.png", overlay.render());
        corrupt_ = write("corrupt.vistrel", "bplist00" + QByteArray(200, '\xff'));
    }

    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(dir_ + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    static QString uri(const QString& path) {
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    }

    // The stored thumbnail: the normal size (3000 × 2000 into 128), the document's URI, and the
    // picture of the exported PNG scaled down.
    void expectStoredThumbnail(const QString& cacheHome) const {
        const QString stored = normalThumbnail(cacheHome, uri(document_));
        ASSERT_TRUE(QFile::exists(stored)) << stored.toStdString();
        const QJsonObject seen = pillowThumbnail(stored, exported_);
        EXPECT_EQ(seen["format"].toString(), "PNG");
        EXPECT_EQ(seen["width"].toInt(), 128);
        EXPECT_EQ(seen["height"].toInt(), 85);
        EXPECT_EQ(seen["text"].toObject()["Thumb::URI"].toString(), uri(document_));
        EXPECT_GT(seen["drawn"].toInt(), 100);
        EXPECT_LE(seen["alphaDiff"].toInt(), 48);
        EXPECT_LE(seen["colourDiff"].toInt(), 64);
        EXPECT_FALSE(QFile::exists(normalThumbnail(cacheHome, uri(corrupt_))));
    }

    QString dir_, document_, exported_, corrupt_;
};

} // namespace

TEST_F(ThumbnailClients, TumblerStoresTheOverlayAsItsThumbnail) {
    // Installed into a prefix of its own, as to ~/.local (with a space in its path, which the
    // entry's command line must quote).
    const QString prefix = dir_ + "/local prefix";
    const QString installError = testsupport::installBuild(prefix, "thumbnailer");
    ASSERT_TRUE(installError.isEmpty()) << installError.toStdString();

    QProcessEnvironment environment = testsupport::scratchDesktop(dir_ + "/desktop");
    // The system's data folders too: gdk-pixbuf tells a PNG by the MIME database there.
    environment.insert("XDG_DATA_DIRS", prefix + "/share:/usr/share");
    SessionBus bus(dir_ + "/desktop/runtime", environment);
    ASSERT_FALSE(bus.address().isEmpty()) << bus.error().toStdString();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    QProcess tumbler;
    tumbler.setProcessEnvironment(environment);
    tumbler.setProcessChannelMode(QProcess::ForwardedChannels);
    tumbler.start("/usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd", QStringList{});
    ASSERT_TRUE(tumbler.waitForStarted(hangBoundSeconds * 1000)) << "tumblerd did not start";

    // A file manager's request: both documents at the normal size; the answer is a Ready signal
    // for the thumbnails stored and an Error signal for those that could not be made, then
    // Finished.
    static const char* client = R"PY(
import json, sys
from gi.repository import Gio, GLib
address, bound, mime = sys.argv[1], int(sys.argv[2]), sys.argv[3]
uris = sys.argv[4:]
name = "org.freedesktop.thumbnails.Thumbnailer1"
path = "/org/freedesktop/thumbnails/Thumbnailer1"
bus = Gio.DBusConnection.new_for_address_sync(address,
    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
    None, None)
loop = GLib.MainLoop()
out = {"ready": [], "errors": [], "finished": False, "hung": False}
handle = []
def signal(connection, sender, object_path, interface, member, parameters):
    args = parameters.unpack()
    if not handle or args[0] != handle[0]:
        return
    if member == "Ready":
        out["ready"] += args[1]
    elif member == "Error":
        out["errors"].append({"uris": args[1], "code": args[2], "message": args[3]})
    elif member == "Finished":
        out["finished"] = True
        loop.quit()
bus.signal_subscribe(None, name, None, path, None, Gio.DBusSignalFlags.NONE, signal)
def appeared(connection, owned, owner):
    reply = bus.call_sync(name, path, name, "Queue",
        GLib.Variant("(asasssu)", (uris, [mime] * len(uris), "normal", "default", 0)),
        GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, bound * 1000, None)
    handle.append(reply.unpack()[0])
Gio.bus_watch_name_on_connection(bus, name, Gio.BusNameWatcherFlags.NONE, appeared, None)
def hung():
    out["hung"] = True
    loop.quit()
GLib.timeout_add_seconds(bound, hung)
loop.run()
print(json.dumps(out))
)PY";
    const auto answer =
        testsupport::runProgram("/usr/bin/python3",
                                {"-c", client, bus.address(), QString::number(hangBoundSeconds),
                                 documentType(), uri(document_), uri(corrupt_)},
                                environment);
    stop(tumbler);
    ASSERT_EQ(answer.exitCode, 0) << answer.err.toStdString();
    const QJsonObject seen = QJsonDocument::fromJson(answer.out).object();
    ASSERT_TRUE(seen["finished"].toBool()) << answer.out.toStdString();
    EXPECT_EQ(seen["ready"].toArray(), QJsonArray{uri(document_)}) << answer.out.toStdString();
    const QJsonArray errors = seen["errors"].toArray();
    ASSERT_EQ(errors.size(), 1) << answer.out.toStdString();
    EXPECT_EQ(errors[0].toObject()["uris"].toArray(), QJsonArray{uri(corrupt_)});

    expectStoredThumbnail(environment.value("XDG_CACHE_HOME"));
    // tumbler's own temporary output files are gone, and nothing of ours is left beside them.
    EXPECT_EQ(QDir(environment.value("TMPDIR"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}

TEST_F(ThumbnailClients, GnomesSandboxedFactoryStoresTheOverlayAsItsThumbnail) {
    // GNOME's factory runs a thumbnailer in a bubblewrap sandbox that maps /usr (and a few other
    // system folders) only, so the thumbnailer is installed as the Debian package installs it,
    // under /usr. The test lays that install over /usr in a mount namespace of its own (of a
    // user namespace of its own when not run as root), which the rest of the system never sees.
    const QString root = dir_ + "/package";
    const QString installError = testsupport::installBuild("/usr", "thumbnailer", root);
    ASSERT_TRUE(installError.isEmpty()) << installError.toStdString();
    QStringList unshare{"--mount", "--propagation", "private"};
    if (::geteuid() != 0)
        unshare = QStringList{"--user", "--map-root-user"} + unshare;
    const auto probe = testsupport::runProgram("unshare", unshare + QStringList{"true"});
    if (probe.exitCode != 0)
        GTEST_SKIP() << "No mount namespace can be made here, so neither can bubblewrap's "
                        "sandbox: "
                     << probe.err.toStdString();

    static const char* client = R"PY(
import json, sys, gi
gi.require_version("GnomeDesktop", "4.0")
from gi.repository import GnomeDesktop, Gio, GLib
mime = sys.argv[1]
factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.NORMAL)
out = {}
for uri in sys.argv[2:]:
    info = Gio.File.new_for_uri(uri).query_info("time::modified", 0, None)
    mtime = info.get_attribute_uint64("time::modified")
    seen = out[uri] = {"can": factory.can_thumbnail(uri, mime, mtime)}
    try:
        picture = factory.generate_thumbnail(uri, mime, None)
        factory.save_thumbnail(picture, uri, mtime, None)
        seen["size"] = [picture.get_width(), picture.get_height()]
    except GLib.Error as e:
        seen["error"] = e.message
print(json.dumps(out))
)PY";
    QProcessEnvironment environment = testsupport::scratchDesktop(dir_ + "/desktop");
    const QString layered =
        QStringLiteral("mount -t overlay overlay -o lowerdir=%1/usr:/usr /usr && exec \"$@\"")
            .arg(root);
    const auto answer = testsupport::runProgram(
        "unshare",
        unshare + QStringList{"/bin/sh", "-c", layered, "sh", "/usr/bin/python3", "-c", client,
                              documentType(), uri(document_), uri(corrupt_)},
        environment);
    ASSERT_EQ(answer.exitCode, 0) << answer.err.toStdString();
    const QJsonObject seen = QJsonDocument::fromJson(answer.out).object();
    const QJsonObject good = seen[uri(document_)].toObject();
    EXPECT_TRUE(good["can"].toBool()) << answer.out.toStdString();
    EXPECT_EQ(good["size"].toArray(), (QJsonArray{128, 85})) << answer.out.toStdString();
    const QJsonObject bad = seen[uri(corrupt_)].toObject();
    EXPECT_TRUE(bad.contains("error")) << answer.out.toStdString();

    expectStoredThumbnail(environment.value("XDG_CACHE_HOME"));
}
