/*
 * Drives one Capture One version through the handlers of its loaded AppleScript and, for
 * adjustments, through scripts it builds as text. The two static registries each build their own
 * instances once, so an instance from allVersions() is never the one under the same key in
 * versionedEvents(), and setVersion on one leaves the other alone. Names are compared through
 * their canonically composed forms: listFavorites sorts and merges by composed code points, and
 * validate counts prefix matches among composed variants. Generated scripts sort their lines by
 * that code-point order too.
 */
#include "CaptureOne.h"

#include "AppleScriptBridge.h"

#include <platform/AppleEvents/AppleScript.h>

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace captureone {

using platform::AEDescriptor;
using platform::AppleScript;
using platform::Dictionary;

namespace {

// Texts compare as their canonically composed forms, character by character. Each text is
// composed once, however often it is compared.
QString composed(const QString& text) {
    // Form C merges a base letter and a following combining mark into one code point where Unicode
    // has a composed character, so "e" followed by a combining acute becomes the single "é".
    return text.normalized(QString::NormalizationForm_C);
}

bool codePointLess(const QString& a, const QString& b) {
    // The code-point lists compare element by element, so a character beyond the Basic
    // Multilingual Plane sorts by its code point, not by its UTF-16 surrogates as QString's own <
    // would.
    return composed(a).toUcs4() < composed(b).toUcs4();
}

// Whether the composed text begins with the composed prefix, whole characters compared: "e" is
// not a prefix of "é" even when the accent is a combining mark of its own.
bool hasComposedPrefix(const QString& text, const QString& prefix) {
    // An empty prefix always matches; at equal lengths nothing can follow the prefix, so the texts
    // must be equal. The only caller passes both texts already composed.
    if (prefix.isEmpty() || text.size() == prefix.size())
        return text == prefix || prefix.isEmpty();
    if (!text.startsWith(prefix))
        return false;
    // startsWith alone accepts a prefix ending between a base character and a combining mark with
    // no composed form. Example: text "ab" plus such a mark, prefix "ab": startsWith holds, but
    // position 2 lies inside the last grapheme, so the result is false.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(prefix.size());
    return finder.isAtBoundary();
}

std::vector<QString> textList(const AEDescriptor& reply) {
    return fromDescriptorOrEmpty<QString>(reply);
}

} // namespace

// loadScript runs in the initializer list, so when it throws no instance exists and the caller
// gets the error.
CaptureOne::CaptureOne(CaptureOneVersion version)
    : version_(version), appleScript_(loadScript(version.scriptURL())) {}

CaptureOne::~CaptureOne() = default;

const std::vector<std::shared_ptr<CaptureOne>>& CaptureOne::allVersions() {
    // The lambda runs only on the first call, and C++ runs that initialization once even across
    // threads. An exception other than AppleScriptBridge::Error leaves the static unset, and the
    // next call tries again.
    static const std::vector<std::shared_ptr<CaptureOne>> instances = [] {
        std::vector<std::shared_ptr<CaptureOne>> list;
        // The list keeps allCases() order, which decides the instance runningCaptureOne() returns
        // when several versions run.
        for (CaptureOneVersion version : CaptureOneVersion::allCases()) {
            try {
                list.push_back(std::make_shared<CaptureOne>(version));
            } catch (const AppleScriptBridge::Error&) {
                // A version whose script does not load is left out.
            }
        }
        return list;
    }();
    return instances;
}

std::map<QString, std::shared_ptr<CaptureOne>>& CaptureOne::versionedEvents() {
    // Built apart from allVersions(), so each script is loaded a second time and the map holds
    // different objects; the non-const reference lets callers change this shared map.
    static std::map<QString, std::shared_ptr<CaptureOne>> instances = [] {
        std::map<QString, std::shared_ptr<CaptureOne>> map;
        for (CaptureOneVersion version : CaptureOneVersion::allCases()) {
            try {
                // Since C++17 the right side of = is evaluated before map[] runs, so a throwing
                // constructor adds no key. The erase can then only drop an entry that an earlier
                // version with the same human version left. A later version with an equal human
                // version replaces the earlier one.
                map[version.humanVersion()] = std::make_shared<CaptureOne>(version);
            } catch (const AppleScriptBridge::Error&) {
                map.erase(version.humanVersion());
            }
        }
        return map;
    }();
    return instances;
}

std::shared_ptr<CaptureOne> CaptureOne::runningCaptureOne() {
    for (const std::shared_ptr<CaptureOne>& instance : allVersions())
        if (instance->captureOneIsRunning())
            return instance;
    return nullptr;
}

QString CaptureOne::bundleID() const {
    return version().bundleID();
}

std::optional<platform::RunningApplication> CaptureOne::captureOne() const {
    const QString identifier = bundleID();
    // An application without a bundle identifier never matches; with several matches the first in
    // the workspace's list wins.
    for (platform::RunningApplication& application :
         platform::Workspace::shared().runningApplications())
        if (application.bundleIdentifier && *application.bundleIdentifier == identifier)
            return std::move(application);
    return std::nullopt;
}

bool CaptureOne::captureOneIsRunning() const {
    return captureOne().has_value();
}

void CaptureOne::checkRunning() const {
    if (!captureOneIsRunning())
        throw Error::captureOneNotRunning(version());
}

QString CaptureOne::currentDocument() {
    checkRunning();
    return executeThrowingOnNil<QString>(*appleScript_, QStringLiteral("currentDocument"));
}

void CaptureOne::changeSelection(SelectionChange change) {
    if (change == SelectionChange::firstVariant)
        execute(*appleScript_, QStringLiteral("selectVariant"), true);
    else if (change == SelectionChange::lastVariant)
        execute(*appleScript_, QStringLiteral("selectVariant"), false);
    else
        execute(*appleScript_, QStringLiteral("changeSelection"), change);
}

void CaptureOne::capture() {
    checkRunning();
    execute(*appleScript_, QStringLiteral("captureImage"));
}

void CaptureOne::liveView(bool state) {
    checkRunning();
    execute(*appleScript_, QStringLiteral("liveView"), state);
}

bool CaptureOne::toggleLiveView() {
    checkRunning();
    return execute(*appleScript_, QStringLiteral("toggleLiveView"), {}).booleanValue();
}

std::vector<QString> CaptureOne::listFavorites() {
    checkRunning();
    // Sorted by the code points of the composed texts; canonically equal texts are one
    // favourite, the first of them kept.
    struct Favorite {
        QList<uint> codePoints;
        QString name;
    };
    std::vector<Favorite> favorites;
    // Each name's key is computed once here, so the sort does not compose texts again on every
    // comparison.
    for (QString& name : textList(execute(*appleScript_, QStringLiteral("favoritesList"), {})))
        favorites.push_back({composed(name).toUcs4(), std::move(name)});
    // stable_sort keeps the reply's order among equal keys, and unique keeps the first of each
    // run, so the earliest spelling survives: a decomposed "Café" followed by a composed one gives
    // one entry, spelled the decomposed way.
    std::stable_sort(favorites.begin(), favorites.end(), [](const Favorite& a, const Favorite& b) {
        return a.codePoints < b.codePoints;
    });
    // unique merges only neighbours, so the sort must come first.
    favorites.erase(std::unique(favorites.begin(), favorites.end(),
                                [](const Favorite& a, const Favorite& b) {
                                    return a.codePoints == b.codePoints;
                                }),
                    favorites.end());
    std::vector<QString> names;
    names.reserve(favorites.size());
    for (Favorite& favorite : favorites)
        names.push_back(std::move(favorite.name));
    return names;
}

CaptureOneCollection::Information CaptureOne::information(const QString& collectionName) {
    checkRunning();
    return executeThrowingOnNil<CaptureOneCollection::Information>(
        *appleScript_, QStringLiteral("collectionInfo"), collectionName);
}

CollectionType CaptureOne::folderInfo(const QUrl& folder) {
    checkRunning();
    return executeThrowingOnNil<CollectionType>(*appleScript_, QStringLiteral("folderInfo"),
                                                folder);
}

std::vector<QString> CaptureOne::variants(const QString& collectionName) {
    checkRunning();
    return textList(
        execute(*appleScript_, QStringLiteral("variantsIn"), {descriptor(collectionName)}));
}

CaptureOneValidation::Result CaptureOne::validate(const CaptureOneValidation::Request& request) {
    checkRunning();
    // The comparator variants are fetched before the favourites, and variants() makes its own
    // running check. A name given twice writes the same count under the same key.
    const std::vector<QString> comparators = variants(request.comparatorCollection);
    std::vector<QString> names = request.collections;
    if (request.includeFavorites) {
        const std::vector<QString> favorites = listFavorites();
        names.insert(names.end(), favorites.begin(), favorites.end());
    }
    CaptureOneValidation::Result result{request.comparatorCollection, {}};
    if (names.empty())
        return result;
    // Sorted, the variants that begin with a name stand together from the first that is not
    // less than it.
    std::vector<QString> composedVariants;
    composedVariants.reserve(comparators.size());
    for (const QString& variant : comparators)
        composedVariants.push_back(composed(variant));
    // std::sort and lower_bound both use QString's order, so the search agrees with the sort, and
    // every text that starts with the prefix lies in one run beginning at lower_bound.
    std::sort(composedVariants.begin(), composedVariants.end());
    for (const QString& name : names) {
        const QString prefix = composed(name);
        std::int64_t count = 0;
        // Example: sorted variants "IMG_1", "IMG_10", "IMH" and name "IMG_1": the search lands on
        // "IMG_1", both of the first two count, and "IMH" ends the loop, so the count is 2.
        for (auto it = std::lower_bound(composedVariants.begin(), composedVariants.end(), prefix);
             it != composedVariants.end() && it->startsWith(prefix); ++it)
            count += hasComposedPrefix(*it, prefix) ? 1 : 0;
        // The key is the name as given, not its composed form, so two spellings of one name give
        // two entries.
        result.result[name] = count;
    }
    return result;
}

QString CaptureOne::setCaptureFolder(const QString& path) {
    checkRunning();
    return executeThrowingOnNil<QString>(*appleScript_, QStringLiteral("setCaptureFolder"), path);
}

QString CaptureOne::setCaptureFolder(const QUrl& folder) {
    checkRunning();
    return executeThrowingOnNil<QString>(*appleScript_, QStringLiteral("setCaptureFolder"), folder);
}

QString CaptureOne::getCaptureFolderName() {
    checkRunning();
    return executeThrowingOnNil<QString>(*appleScript_, QStringLiteral("getCaptureFolderName"));
}

QUrl CaptureOne::getCaptureFolder() {
    checkRunning();
    return executeThrowingOnNil<QUrl>(*appleScript_, QStringLiteral("getCaptureFolder"));
}

void CaptureOne::browseFolder(const QUrl& folder) {
    execute(*appleScript_, QStringLiteral("browseFolder"), folder);
}

QString CaptureOne::makeDirectoriesAndAddToFavs(const std::vector<QString>& names,
                                                bool setCapture) {
    checkRunning();
    const QString method = QStringLiteral("makeDirsAndFaves");
    // The reply is read as text directly, so a reply without text throws unexpectedType naming
    // this handler instead of resultWasNil.
    const std::optional<QString> text =
        execute(*appleScript_, method, {descriptor(names), descriptor(setCapture)}).stringValue();
    if (!text)
        throw Error::unexpectedType(method, QStringLiteral("String"));
    return *text;
}

void CaptureOne::addFavorites(const std::vector<QUrl>& folders) {
    checkRunning();
    execute(*appleScript_, QStringLiteral("addFavorites"),
            {descriptor(folders), descriptor(false)});
}

void CaptureOne::removeFavorites(const std::vector<QUrl>& folders) {
    checkRunning();
    execute(*appleScript_, QStringLiteral("removeFavorites"), {descriptor(folders)});
}

void CaptureOne::removeAllFavorites() {
    checkRunning();
    execute(*appleScript_, QStringLiteral("removeAllFavorites"), {});
}

void CaptureOne::setOverlay(const QString& path) {
    checkRunning();
    execute(*appleScript_, QStringLiteral("setOverlay"), {descriptor(path)});
}

void CaptureOne::toggleOverlay() {
    checkRunning();
    execute(*appleScript_, QStringLiteral("toggleOverlay"), {});
}

void CaptureOne::toggleGrid() {
    checkRunning();
    execute(*appleScript_, QStringLiteral("toggleGrid"), {});
}

void CaptureOne::toggleGuides() {
    checkRunning();
    execute(*appleScript_, QStringLiteral("toggleGuides"), {});
}

CaptureNaming CaptureOne::getCaptureName() {
    checkRunning();
    return executeThrowingOnNil<CaptureNaming>(*appleScript_, QStringLiteral("getCaptureName"));
}

CaptureNaming CaptureOne::setCaptureName(const std::optional<QString>& captureFormat,
                                         const std::optional<QString>& captureName) {
    checkRunning();
    return executeThrowingOnNil<CaptureNaming>(*appleScript_, QStringLiteral("setCaptureName"),
                                               captureFormat, captureName);
}

void CaptureOne::setCaptureCounter(std::int64_t counter) {
    checkRunning();
    execute(*appleScript_, QStringLiteral("setCaptureCounter"), counter);
}

std::vector<QString> CaptureOne::listStyles() {
    checkRunning();
    return textList(execute(*appleScript_, QStringLiteral("listStyles"), {}));
}

void CaptureOne::setCaptureStyles(const std::vector<QString>& styles) {
    checkRunning();
    execute(*appleScript_, QStringLiteral("setCaptureStyles"), {descriptor(styles)});
}

std::vector<QString> CaptureOne::listProcessRecipes() {
    checkRunning();
    return textList(execute(*appleScript_, QStringLiteral("listProcessRecipes"), {}));
}

void CaptureOne::processVariants(const std::optional<QString>& recipe) {
    checkRunning();
    execute(*appleScript_, QStringLiteral("processVariants"), recipe);
}

std::vector<QString> CaptureOne::listAttributeSettings(CameraAttribute attribute) {
    checkRunning();
    const std::optional<QString> text =
        execute(*appleScript_, QStringLiteral("availableCameraValues"), {descriptor(attribute)})
            .stringValue();
    if (!text)
        return {};
    // Example: the reply "100|200||400|" gives "100", "200", "400"; a text of separators only
    // gives an empty list.
    const QStringList pieces = text->split(u'|', Qt::SkipEmptyParts);
    return std::vector<QString>(pieces.begin(), pieces.end());
}

void CaptureOne::adjustCameraSetting(CameraAttribute attribute, const CameraSetting& settings) {
    checkRunning();
    // A reset sends the default value with resetSetting; an increment or decrement sends the
    // action itself with adjustSetting, and defaultValue goes unused.
    if (settings.action == CameraAction::reset)
        execute(*appleScript_, QStringLiteral("resetSetting"), attribute, settings.defaultValue);
    else
        execute(*appleScript_, QStringLiteral("adjustSetting"), attribute, settings.action);
}

QString CaptureOne::valueOfCameraAttribute(CameraAttribute attribute) {
    checkRunning();
    return executeThrowingOnNil<QString>(*appleScript_, QStringLiteral("valueOfSetting"),
                                         attribute);
}

void CaptureOne::moveCaptureFolder(bool up) {
    checkRunning();
    execute(*appleScript_, QStringLiteral("moveCaptureFolder"), up);
}

void CaptureOne::resetCrop() {
    checkRunning();
    execute(*appleScript_, QStringLiteral("resetCrop"), {});
}

void CaptureOne::toggleSortOrder() {
    checkRunning();
    execute(*appleScript_, QStringLiteral("toggleSortOrder"), {});
}

void CaptureOne::setStarRating(std::int64_t rating, bool primaryOnly) {
    checkRunning();
    // The rating goes to the handler unchanged; nothing here checks its range.
    execute(*appleScript_, QStringLiteral("setStarRating"), rating, primaryOnly);
}

void CaptureOne::setColorTag(ColorTag tag, bool primaryOnly) {
    checkRunning();
    execute(*appleScript_, QStringLiteral("setColorTag"), tag, primaryOnly);
}

namespace {

QString firstLine(const QString& bundleID) {
    // Each generated script opens with a use statement that names the application by the version's
    // bundle identifier.
    return QStringLiteral("use application \"") + bundleID + QStringLiteral("\"\n");
}

QString sortedLines(QStringList lines, QChar separator) {
    // Sorting makes the text depend only on the set of lines; codePointLess composes both texts on
    // every comparison.
    std::sort(lines.begin(), lines.end(), codePointLess);
    return lines.join(separator);
}

QString errorMessage(const Dictionary& info) {
    const platform::Value* message = info.find(AppleScript::errorMessageKey);
    return message && message->isString() ? message->toString()
                                          : QStringLiteral("No error message given");
}

std::optional<std::int64_t> errorNumber(const Dictionary& info) {
    const platform::Value* number = info.find(AppleScript::errorNumberKey);
    // The number is kept only for an integer that is not isUnsignedBig; otherwise the error
    // carries none.
    if (number && number->isInteger() && !number->isUnsignedBig())
        return number->toInt();
    return std::nullopt;
}

} // namespace

QString CaptureOne::makeAdjustmentsScript(const CaptureOneAdjustments& adjustments,
                                          bool primaryOnly, bool absolute) const {
    // primaryOnly wins over absolute. Primary-only addresses the primary variant, absolute
    // addresses every selected variant in one statement per setting, and relative names
    // theVariant, which the repeat loop below binds.
    const QString target = primaryOnly ? QStringLiteral("primary variant")
                           : absolute  ? QStringLiteral("every variant whose selected is true")
                                       : QStringLiteral("theVariant");
    QStringList lines;
    // Each line reads "set P of T to V", with P the raw value and T the target. In relative mode
    // scriptingValue adds to the current value, for example "P of theVariant + 0.5" for a value of
    // "0.5".
    for (const auto& [adjustment, value] : adjustments)
        lines << QStringLiteral("set ") + adjustment.rawValue() + QStringLiteral(" of ") + target +
                     QStringLiteral(" to ") + adjustment.scriptingValue(value, target, absolute);
    // These lines are joined with carriage returns, while the handler script uses line feeds.
    const QString body = sortedLines(lines, QChar(u'\r'));

    QString source = firstLine(bundleID());
    // The primary-only body runs only when a primary variant exists, the absolute body runs once
    // after an AppleScript comment line, and the relative body repeats for each selected variant.
    if (primaryOnly)
        source += QStringLiteral("if primary variant is not missing value then\n") + body +
                  QStringLiteral("\nend if");
    else if (absolute)
        source += QStringLiteral("-- Testing \"quotes\"\n") + body;
    else
        source += QStringLiteral("repeat with theVariant in (variants whose selected is true)\n") +
                  body + QStringLiteral("\nend repeat");
    return source;
}

QString CaptureOne::makeAdjustmentsHandlerScript(const CaptureOneAdjustments& adjustments) const {
    QStringList lines;
    for (const auto& [adjustment, value] : adjustments)
        lines << QStringLiteral("set ") + adjustment.rawValue() +
                     QStringLiteral(
                         " of first variant of (every image whose path is thePath) to ") +
                     value;
    // The script only defines the makeAdjustments handler, which loops over its list of paths;
    // nothing runs until that handler is called.
    return firstLine(bundleID()) + QStringLiteral("\non makeAdjustments(thePaths)\n") +
           QStringLiteral("repeat with thePath in thePaths\n") + sortedLines(lines, QChar(u'\n')) +
           QStringLiteral("\nend repeat\nend makeAdjustments");
}

void CaptureOne::makeAdjustments(const CaptureOneAdjustments& adjustments, bool primaryOnly,
                                 bool absolute) {
    checkRunning();
    const QString source = makeAdjustmentsScript(adjustments, primaryOnly, absolute);
    // Running compiles the source; a failure to compile comes back as the run's error, with
    // the scripting component's own number and message.
    AppleScript script(source);
    std::optional<Dictionary> errorInfo;
    // When the run reports an error, its message, its number and the whole source go into the
    // thrown error.
    script.executeAndReturnError(&errorInfo);
    if (errorInfo)
        throw AppleScriptBridge::Error::executionError(errorMessage(*errorInfo),
                                                       errorNumber(*errorInfo), source);
}

void CaptureOne::makeAdjustments(const std::vector<QUrl>& images,
                                 const CaptureOneAdjustments& adjustments) {
    // No running check: the script is built, then its handler gets the files as one path list,
    // called the same way as the loaded script's handlers.
    const QString source = makeAdjustmentsHandlerScript(adjustments);
    AppleScript script(source);
    execute(script, QStringLiteral("makeAdjustments"), {pathListDescriptor(images)});
}

} // namespace captureone
