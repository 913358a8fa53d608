// Vistrels on the desktop as installed: what GIO (the file managers' look-up of file types and
// of the applications that open them) finds after an install to a prefix of the user's own, and
// what the Debian package holds.
#include <platform/Foundation/UTType.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <Desktop.h>
#include <Python.h>

namespace {

QString documentType() {
    // The MIME type that the application's own type registry gives its document type; GIO must
    // report the same one.
    return platform::UTType::withIdentifier("vistrel.aspect-ratio")->preferredMIMEType();
}

} // namespace

TEST(DesktopIntegration, GIOKnowsTheDocumentTypeAndTheApplicationThatOpensIt) {
    // Installed as into ~/.local: the prefix's share/ is the user's data folder.
    const QString dir = testsupport::temporaryDirectory();
    // A ~/.local-like prefix inside the temporary directory, so the install touches nothing of the
    // real user's.
    const QString prefix = dir + "/home/.local";
    const QString installError = testsupport::installBuild(prefix);
    ASSERT_TRUE(installError.isEmpty()) << installError.toStdString();
    // The returned environment points XDG_DATA_HOME at the prefix's share, so GIO looks at the
    // freshly installed files.
    QProcessEnvironment environment = testsupport::scratchDesktop(dir);
    ASSERT_EQ(environment.value("XDG_DATA_HOME"), prefix + "/share");

    const auto validate = testsupport::runProgram(
        "desktop-file-validate", {prefix + "/share/applications/vistrels.desktop"}, environment);
    EXPECT_EQ(validate.exitCode, 0);
    // Any output counts as a finding, even when the exit code is 0.
    EXPECT_EQ(validate.out + validate.err, QByteArray());

    QFile document(dir + "/frames of mine.vistrel");
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("bplist00"); // what a document starts with; its name tells its type
    document.close();
    // Prints one JSON object: GIO's guess from the name alone, the type from querying the file,
    // its description, the applications for it and the default one, and the applications for
    // image/png.
    static const char* script = R"PY(
import json, sys
from gi.repository import Gio
path = sys.argv[1]
kind = Gio.File.new_for_path(path).query_info("standard::content-type", 0, None).get_content_type()
default = Gio.AppInfo.get_default_for_type(kind, False)
print(json.dumps({
    "guessed": Gio.content_type_guess(path, None)[0],
    "type": kind,
    "description": Gio.content_type_get_description(kind),
    "applications": [a.get_id() for a in Gio.AppInfo.get_all_for_type(kind)],
    "default": default.get_id() if default else None,
    "pngApplications": [a.get_id() for a in Gio.AppInfo.get_all_for_type("image/png")],
}))
)PY";
    const auto answer = testsupport::runProgram("/usr/bin/python3",
                                                {"-c", script, document.fileName()}, environment);
    ASSERT_EQ(answer.exitCode, 0) << answer.err.toStdString();
    const QJsonObject seen = QJsonDocument::fromJson(answer.out).object();
    EXPECT_EQ(seen["guessed"].toString(), documentType()) << answer.out.toStdString();
    EXPECT_EQ(seen["type"].toString(), documentType()) << answer.out.toStdString();
    EXPECT_EQ(seen["description"].toString(), "Vistrels overlay");
    // Exactly one application is registered for the document type.
    EXPECT_EQ(seen["applications"].toArray(), QJsonArray{"vistrels.desktop"})
        << answer.out.toStdString();
    EXPECT_EQ(seen["default"].toString(), "vistrels.desktop");
    // Exported overlays open in it too, among the system's picture viewers.
    EXPECT_TRUE(seen["pngApplications"].toArray().contains("vistrels.desktop"))
        << answer.out.toStdString();
}

TEST(DesktopIntegration, TheDebianPackageInstallsUnderUsrAndLeavesTheCachesToDpkg) {
    const QString dir = testsupport::temporaryDirectory();
    const auto cpack = testsupport::runProgram(
        "cpack", {"--config", testsupport::buildDirectory() + "/CPackConfig.cmake", "-B", dir});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.out.toStdString() << cpack.err.toStdString();
    const QStringList packages = QDir(dir).entryList({"vistrels_*.deb"}, QDir::Files);
    // The pack must produce exactly one .deb matching the pattern.
    ASSERT_EQ(packages.size(), 1);
    const QString package = dir + u'/' + packages[0];

    // With no field names, --field prints the whole control section.
    const auto fields = testsupport::runProgram("dpkg-deb", {"--field", package});
    ASSERT_EQ(fields.exitCode, 0) << fields.err.toStdString();
    const QString control = QString::fromUtf8(fields.out);
    EXPECT_TRUE(control.contains("\nPackage: vistrels\n")) << control.toStdString();
    // Each runtime package name must appear in the control text.
    for (const char* library :
         {"libqt6gui6", "libqt6widgets6", "libpng16-16", "qt6-image-formats-plugins"})
        EXPECT_TRUE(control.contains(QString::fromLatin1(library))) << library;

    const auto listing = testsupport::runProgram("dpkg-deb", {"--contents", package});
    ASSERT_EQ(listing.exitCode, 0) << listing.err.toStdString();
    QStringList files;
    // Lines starting with 'd' are directories; mid() keeps each entry's path from its "./" on.
    for (const QByteArray& line : listing.out.split('\n'))
        if (!line.isEmpty() && !line.startsWith('d'))
            files << QString::fromUtf8(line.mid(line.indexOf("./")));
    for (const char* expected :
         {"./usr/bin/vistrels", "./usr/bin/vistrels-thumbnailer",
          "./usr/share/applications/vistrels.desktop", "./usr/share/mime/packages/vistrels.xml",
          "./usr/share/thumbnailers/vistrels.thumbnailer",
          "./usr/share/icons/hicolor/scalable/apps/vistrels.svg",
          "./usr/share/vistrels/Info.plist"})
        EXPECT_TRUE(files.contains(QString::fromLatin1(expected))) << expected;
    // Every file under /usr, and none of the caches that dpkg's triggers make for the system.
    for (const QString& file : files) {
        EXPECT_TRUE(file.startsWith("./usr/")) << file.toStdString();
        // These caches are left for the system's triggers to build after install.
        EXPECT_FALSE(file.endsWith("/mimeinfo.cache") || file.endsWith("/mime.cache") ||
                     file.startsWith("./usr/share/mime/application/"))
            << file.toStdString();
    }

    // The entries name the programs where the package puts them, not where they were staged.
    QProcess unpack;
    // --fsys-tarfile writes the package's data archive to standard output, which goes to data.tar.
    unpack.setStandardOutputFile(dir + "/data.tar");
    unpack.start("dpkg-deb", {"--fsys-tarfile", package});
    // Waits up to 300000 ms, five minutes.
    ASSERT_TRUE(unpack.waitForFinished(300000));
    const auto entry = [&](const QString& file) {
        // tar -xO extracts one member of the archive to standard output.
        return testsupport::runProgram("tar", {"-xOf", dir + "/data.tar", file}).out;
    };
    const QByteArray thumbnailer = entry("./usr/share/thumbnailers/vistrels.thumbnailer");
    // The thumbnailing service fills %s, %i and %o with the size, the input and the output.
    EXPECT_TRUE(thumbnailer.contains("\nTryExec=/usr/bin/vistrels-thumbnailer\n") &&
                thumbnailer.contains("\nExec=/usr/bin/vistrels-thumbnailer -s %s %i %o\n"))
        << thumbnailer.toStdString();
    const QByteArray application = entry("./usr/share/applications/vistrels.desktop");
    // %F passes the opened files as a list of local paths.
    EXPECT_TRUE(application.contains("\nExec=/usr/bin/vistrels %F\n")) << application.toStdString();
}
