/*
 * Builds and reads property lists for tests: bundleWithInfo writes a minimal XML Info.plist into a
 * fresh temporary folder, and infoPlistString reads one key back through a small Python script run
 * by runPython.
 */
#include "InfoPlist.h"

#include "Python.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace testsupport {

QString plistString(const QString& text) {
    return QStringLiteral("<string>%1</string>").arg(text.toHtmlEscaped());
}

QString bundleWithInfo(const QList<QPair<QString, QString>>& entries, bool write) {
    QString folder = temporaryDirectory();
    if (!write)
        return folder;
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n");
    for (const auto& [key, value] : entries)
        xml += QStringLiteral("<key>%1</key>%2\n").arg(key.toHtmlEscaped(), value);
    xml += QStringLiteral("</dict>\n</plist>\n");
    QFile file(folder + QStringLiteral("/Info.plist"));
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0)
        throw std::runtime_error("cannot write a test Info.plist");
    return folder;
}

std::optional<QString> infoPlistString(const QString& path, const QString& key) {
    const PythonResult read = runPython(QStringLiteral(R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    value = plistlib.load(f).get(sys.argv[2])
if not isinstance(value, str):
    sys.exit(1)
sys.stdout.buffer.write(value.encode('utf-8'))
)"),
                                        {}, {path, key});
    // The script exits with 1 when the key is absent or holds no string, and an unreadable file
    // ends it with a nonzero code too, so both give nothing.
    if (read.exitCode != 0)
        return std::nullopt;
    return QString::fromUtf8(read.out);
}

} // namespace testsupport
