/*
 * Loads scripts from files and hands every compile and run to one process-wide scripting
 * component, which sits behind a mutex and can be swapped at run time. Each entry point clears the
 * caller's error slot first and fills it only from a failure. A successful compile or run sets
 * compiledOK_, so later compiles skip the component. errorInfoDescription prints error
 * dictionaries as nested text with sorted keys.
 */
#include "AppleScript.h"

#include <platform/Foundation/NumberText.h>
#include <platform/Foundation/RegularFileReader.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// A function-local static, built on first use, so the mutex exists before any static caller can
// need it.
std::mutex& componentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Starts as an UnavailableScriptingComponent, and is read or swapped only while componentMutex is
// held.
std::shared_ptr<ScriptingComponent>& installedComponent() {
    static std::shared_ptr<ScriptingComponent> component =
        std::make_shared<UnavailableScriptingComponent>();
    return component;
}

// Maps errno to a script error number: ENOENT or ENOTDIR gives -43, EACCES or EPERM gives -54,
// anything else gives -36. For example, EISDIR gives -36. The message names only the file's last
// path component.
Dictionary fileErrorInfo(const QString& path, int code) {
    Dictionary info;
    int number = -36; // an I/O error
    if (code == ENOENT || code == ENOTDIR)
        number = -43; // no such file
    else if (code == EACCES || code == EPERM)
        number = -54; // not permitted
    info.set(AppleScript::errorMessageKey,
             QStringLiteral("The file “%1” couldn’t be read: %2.")
                 .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(std::strerror(code))));
    info.set(AppleScript::errorNumberKey, Value(number));
    return info;
}

} // namespace

Dictionary UnavailableScriptingComponent::errorInfo() {
    Dictionary info;
    info.set(AppleScript::errorMessageKey,
             QStringLiteral("AppleScript is not available on this system."));
    info.set(AppleScript::errorNumberKey, Value(-1750));
    return info;
}

std::optional<Dictionary> UnavailableScriptingComponent::compile(const AppleScript&) {
    return errorInfo();
}

ScriptResult UnavailableScriptingComponent::execute(const AppleScript&) {
    return ScriptResult::failure(errorInfo());
}

ScriptResult UnavailableScriptingComponent::executeAppleEvent(const AppleScript&,
                                                              const AEDescriptor&) {
    return ScriptResult::failure(errorInfo());
}

AppleScript::AppleScript(QString source) : source_(std::move(source)) {}

std::unique_ptr<AppleScript> AppleScript::contentsOfURL(const QUrl& url,
                                                        std::optional<Dictionary>* errorInfo) {
    // Cleared first, so the slot stays empty both on success and when a readable file decodes to
    // nothing.
    if (errorInfo)
        errorInfo->reset();
    // A URL that is not a local file gives an empty path and is reported as missing (-43), naming
    // the whole URL string.
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (path.isEmpty()) {
        if (errorInfo)
            *errorInfo = fileErrorInfo(url.toString(), ENOENT);
        return nullptr;
    }
    RegularFileContents file = readRegularFile(path);
    if (!file) {
        // A FIFO or a device is refused at once instead of waiting for a writer.
        if (errorInfo)
            *errorInfo = fileErrorInfo(path, file.code);
        return nullptr;
    }
    file.file.reset(); // the bytes are all read: the descriptor is not kept while they are decoded
    const QByteArray& bytes = file.bytes;

    std::unique_ptr<AppleScript> script(new AppleScript());
    // A compiled script is recognised by its leading signature alone. Its bytes are kept as they
    // are, source_ stays empty and compiledOK_ stays false.
    if (bytes.startsWith(compiledScriptSignature)) {
        script->compiled_ = bytes;
        return script;
    }
    // A stateless decoder reports invalid UTF-8 through hasError. Text with a NUL character is
    // refused as well. Both return nothing with errorInfo left reset.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return nullptr;
    script->source_ = std::move(text);
    return script;
}

bool AppleScript::compile(std::optional<Dictionary>* errorInfo) {
    if (errorInfo)
        errorInfo->reset();
    // An already compiled script returns true without calling the component again.
    if (compiledOK_)
        return true;
    std::optional<Dictionary> error = scriptingComponent()->compile(*this);
    if (error) {
        if (errorInfo)
            *errorInfo = std::move(error);
        return false;
    }
    compiledOK_ = true;
    return true;
}

std::optional<AEDescriptor>
AppleScript::executeAndReturnError(std::optional<Dictionary>* errorInfo) {
    if (errorInfo)
        errorInfo->reset();
    ScriptResult result = scriptingComponent()->execute(*this);
    if (result.errorInfo) {
        if (errorInfo)
            *errorInfo = std::move(result.errorInfo);
        return std::nullopt;
    }
    // A successful run counts as a compile, so a later compile() returns true at once.
    compiledOK_ = true;
    return std::move(result.reply);
}

std::optional<AEDescriptor> AppleScript::executeAppleEvent(const AEDescriptor& event,
                                                           std::optional<Dictionary>* errorInfo) {
    if (errorInfo)
        errorInfo->reset();
    ScriptResult result = scriptingComponent()->executeAppleEvent(*this, event);
    if (result.errorInfo) {
        if (errorInfo)
            *errorInfo = std::move(result.errorInfo);
        return std::nullopt;
    }
    compiledOK_ = true;
    return std::move(result.reply);
}

// The shared_ptr is copied under the lock, so the caller keeps this component alive even if
// another one is installed meanwhile.
std::shared_ptr<ScriptingComponent> AppleScript::scriptingComponent() {
    const std::lock_guard lock(componentMutex());
    return installedComponent();
}

std::shared_ptr<ScriptingComponent>
AppleScript::setScriptingComponent(std::shared_ptr<ScriptingComponent> component) {
    // A null argument is replaced before locking, so the installed component is never null.
    if (!component)
        component = std::make_shared<UnavailableScriptingComponent>();
    const std::lock_guard lock(componentMutex());
    // After the swap, `component` holds the previous component, which is returned to the caller.
    std::swap(component, installedComponent());
    return component;
}

namespace {

QString describe(const Value& value, int depth);

QString indent(int depth) {
    return QString(qsizetype(depth) * 4, u' ');
}

QString describeString(const QString& text) {
    // Strings made only of these characters print bare. Others are quoted, with `"` and `\`
    // escaped and newlines written as \n, so `no such` prints as `"no such"`.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./$:]+$"));
    if (plain.match(text).hasMatch())
        return text;
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        out += c;
    }
    return out + u'"';
}

QString describe(const Value& value, int depth) {
    switch (value.type()) {
    case Value::Type::Null:
        return QStringLiteral("<null>");
    case Value::Type::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case Value::Type::Integer:
        // Values for which isUnsignedBig holds print through toUInt, all others through toInt.
        return value.isUnsignedBig() ? QString::number(value.toUInt())
                                     : QString::number(value.toInt());
    case Value::Type::Real:
        return numberText(value.toReal());
    case Value::Type::String:
        return describeString(value.toString());
    case Value::Type::Data:
        // Data shows only its length: 12 bytes print as {length = 12}.
        return u'{' + QStringLiteral("length = %1").arg(value.toData().size()) + u'}';
    case Value::Type::Date:
        // Dates are converted to UTC and always written with a +0000 offset.
        return value.toDate().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    case Value::Type::Array: {
        QString out = QStringLiteral("(\n");
        const Value::Array& items = value.toArray();
        // Each item goes on its own line, indented one level deeper, with a comma after every item
        // but the last. For example, [1, 2] at depth 0 prints as "(\n    1,\n    2\n)".
        for (std::size_t i = 0; i < items.size(); ++i)
            out += indent(depth + 1) + describe(items[i], depth + 1) +
                   (i + 1 < items.size() ? QStringLiteral(",\n") : QStringLiteral("\n"));
        return out + indent(depth) + u')';
    }
    case Value::Type::Dictionary: {
        // Entries are sorted through pointers by QString's operator< on the key, so the output
        // does not depend on the dictionary's own order. Each entry ends with ";".
        std::vector<const Dictionary::Entry*> entries;
        for (const Dictionary::Entry& entry : value.toDictionary())
            entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        QString out = QStringLiteral("{\n");
        for (const Dictionary::Entry* entry : entries)
            out += indent(depth + 1) + describeString(entry->first) + QStringLiteral(" = ") +
                   describe(entry->second, depth + 1) + QStringLiteral(";\n");
        return out + indent(depth) + u'}';
    }
    }
    // Reached only for a type the switch does not list; gives an empty string.
    return {};
}

} // namespace

QString errorInfoDescription(const Dictionary& errorInfo) {
    // Wrapped in a Value so that describe's dictionary case prints it from depth 0.
    return describe(Value(errorInfo), 0);
}

} // namespace platform
