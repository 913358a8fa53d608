#pragma once

#include "Value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// A folder of resources with an optional information dictionary (Info.plist in its resource
// folder). The main bundle is the program's installation: <prefix>/bin/<program> with its
// resources in <prefix>/share/vistrels, the same in the build tree and the install tree.
// Resource bundles are folders named <Name>.bundle that hold their resources directly.
class Bundle {
public:
    // Keys of the information dictionary.
    static inline const QString nameKey = QStringLiteral("CFBundleName");
    static inline const QString identifierKey = QStringLiteral("CFBundleIdentifier");
    static inline const QString versionKey = QStringLiteral("CFBundleVersion");
    static inline const QString shortVersionKey = QStringLiteral("CFBundleShortVersionString");
    static inline const QString updateFeedKey = QStringLiteral("SUFeedURL");
    static inline const QString updateChannelKey = QStringLiteral("KXUpdateChannel");

    static const Bundle& main();

    // The bundle at a folder, or nothing when no readable folder is there.
    static std::optional<Bundle> open(const QString& path);

    // The bundle that holds the program's code. Every module is linked into the program, so
    // this is the main bundle.
    static const Bundle& ofCode() { return main(); }

    // Finds "<name>.bundle" in the first candidate folder where it opens.
    static std::optional<Bundle> find(const QString& name, const QStringList& candidateFolders);

    // A module's resource bundle "<name>.bundle", looked for once per process and name in the
    // main bundle's resource folder, the resource folder of the bundle that holds the code and
    // the main bundle's own folder. Stops the program with "unable to find bundle named <name>"
    // when none opens: the installation is broken.
    static const Bundle& module(const QString& name);

    const QString& bundlePath() const { return bundlePath_; }
    const QString& resourcePath() const { return resourcePath_; }

    // The information dictionary, read once; nothing when the bundle has none or it does not
    // read as a property-list dictionary.
    const std::optional<Dictionary>& infoDictionary() const;
    const Value* objectForInfoDictionaryKey(const QString& key) const;
    std::optional<QString> bundleIdentifier() const;

    // The path of resource "<name>.<extension>" (extension may be empty), optionally in a
    // subfolder of the resource folder; nothing when there is no such file.
    std::optional<QString> pathForResource(const QString& name, const QString& extension,
                                           const QString& subdirectory = {}) const;

private:
    Bundle(QString bundlePath, QString resourcePath);
    QString bundlePath_;
    QString resourcePath_;
    mutable std::optional<std::optional<Dictionary>> info_;
};

} // namespace platform
