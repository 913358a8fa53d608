/*
 * Finds resource folders and reads their information dictionaries. main() works out the
 * installation prefix from the running executable once per process. module() asks find() for
 * "<name>.bundle", and find() asks open() about each candidate folder; every bundle found is kept
 * for the rest of the process. infoDictionary() parses Info.plist on first use, and the key
 * lookups and bundleIdentifier() read through it. Two function-local mutexes serialize the module
 * cache and the dictionary loading.
 */
#include "Bundle.h"

#include "ErrorTexts.h"
#include "Logging.h"
#include "PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>
#include <mutex>

namespace platform {

Bundle::Bundle(QString bundlePath, QString resourcePath)
    : bundlePath_(std::move(bundlePath)), resourcePath_(std::move(resourcePath)) {}

const Bundle& Bundle::main() {
    // The lambda runs once, on the first call, even when several threads call main() at the same
    // moment; later calls return the same object.
    static const Bundle bundle = [] {
        // The program lives in <prefix>/bin; /proc/self/exe works before any QCoreApplication.
        const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        // For a program at /opt/app/bin/tool the prefix is /opt/app, and the resource path is that
        // prefix joined with the configured subfolder, then cleaned.
        const QString prefix =
            QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/.."));
        return Bundle(prefix,
                      QDir::cleanPath(prefix + u'/' + QStringLiteral(VISTRELS_RESOURCE_SUBDIR)));
    }();
    return bundle;
}

std::optional<Bundle> Bundle::open(const QString& path) {
    const QFileInfo info(path);
    // The folder must be readable and enterable, since resources are read from inside it; an empty
    // path is turned down at once.
    if (path.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return std::nullopt;
    // Bundle path and resource path are the same folder, because resource bundles hold their
    // resources directly; cleaning turns "a/./b/.." into "a".
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    return Bundle(clean, clean);
}

std::optional<Bundle> Bundle::find(const QString& name, const QStringList& candidateFolders) {
    for (const QString& folder : candidateFolders) {
        // Without this skip, an empty entry would make the lookup "/<name>.bundle" at the file
        // system root.
        if (folder.isEmpty())
            continue;
        if (auto bundle = open(folder + u'/' + name + QStringLiteral(".bundle")))
            return bundle;
    }
    return std::nullopt;
}

const Bundle& Bundle::module(const QString& name) {
    static std::mutex mutex;
    // Entries are never erased and each bundle sits in its own heap object, so references handed
    // out earlier stay valid as the map grows.
    static std::map<QString, std::unique_ptr<const Bundle>> found;
    const std::lock_guard lock(mutex);
    auto it = found.find(name);
    if (it == found.end()) {
        // Candidates are tried in this order. Since ofCode() is main(), the first two folders are
        // the same.
        auto bundle =
            find(name, {main().resourcePath(), ofCode().resourcePath(), main().bundlePath()});
        // qFatal ends the process, so the emplace below runs only with a bundle.
        if (!bundle)
            qFatal("unable to find bundle named %s", qUtf8Printable(name));
        it = found.emplace(name, std::make_unique<const Bundle>(std::move(*bundle))).first;
    }
    return *it->second;
}

const std::optional<Dictionary>& Bundle::infoDictionary() const {
    static std::mutex mutex;
    // The mutex is static, so one lock is shared by every Bundle, not just this one.
    const std::lock_guard lock(mutex);
    // The outer optional records that a read was tried. Emplacing an empty inner value first means
    // a missing or broken Info.plist is not read again and reads as nothing.
    if (!info_) {
        info_.emplace();
        QFile file(resourcePath_ + QStringLiteral("/Info.plist"));
        if (file.open(QIODevice::ReadOnly)) {
            try {
                Value root = plist::parse(file.readAll());
                // A root of another kind is logged and left absent.
                if (root.isDictionary())
                    info_->emplace(std::move(root.toDictionary()));
                else
                    qCWarning(systemLog, "%s is not a dictionary", qUtf8Printable(file.fileName()));
            } catch (const Error& e) {
                qCWarning(systemLog).noquote() << file.fileName() +
                                                      QStringLiteral(" cannot be read: ") +
                                                      ErrorTexts::of(e).summary();
            }
        }
    }
    return *info_;
}

const Value* Bundle::objectForInfoDictionaryKey(const QString& key) const {
    const auto& info = infoDictionary();
    // The pointer points into the dictionary kept in info_, so it lives as long as this bundle.
    return info ? info->find(key) : nullptr;
}

std::optional<QString> Bundle::bundleIdentifier() const {
    const Value* v = objectForInfoDictionaryKey(identifierKey);
    if (v && v->isString())
        return v->toString();
    return std::nullopt;
}

std::optional<QString> Bundle::pathForResource(const QString& name, const QString& extension,
                                               const QString& subdirectory) const {
    QString path = resourcePath_;
    if (!subdirectory.isEmpty())
        path += u'/' + subdirectory;
    path += u'/' + name;
    if (!extension.isEmpty())
        path += u'.' + extension;
    // For name "Icon", extension "png" and subdirectory "images", this checks
    // <resourcePath>/images/Icon.png; a folder of that name does not count.
    if (QFileInfo(path).isFile())
        return path;
    return std::nullopt;
}

} // namespace platform
