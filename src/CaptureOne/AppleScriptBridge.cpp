/*
 * Runs AppleScript handlers and whole scripts, and turns each failure into an
 * AppleScriptBridge::Error. executeAppleScript finds the script in the code's bundle, loadScript
 * reads it, subroutineEvent builds the call event and execute sends it. An error dictionary from
 * the script becomes couldNotExecute, carrying its message, its number and the script's source
 * text. Each Error factory fills only the fields its kind reads back, and errorDescription and
 * failureReason compose their texts from those fields.
 */
#include "AppleScriptBridge.h"

#include <platform/Foundation/Bundle.h>

#include <QFileInfo>
#include <QStringList>

namespace captureone {

using platform::AEDescriptor;
using platform::AppleScript;
using platform::Dictionary;

// Each factory starts from the kind and sets only the fields that kind's accessors read; text_ is
// the resource name here and the error message for the execution kinds.
AppleScriptBridge::Error AppleScriptBridge::Error::couldNotLocateResource(QString called) {
    Error e(Kind::couldNotLocateResource);
    e.text_ = std::move(called);
    return e;
}

AppleScriptBridge::Error AppleScriptBridge::Error::couldNotLoadScript(QUrl at, Dictionary error) {
    Error e(Kind::couldNotLoadScript);
    e.url_ = std::move(at);
    e.errorInfo_ = std::move(error);
    return e;
}

AppleScriptBridge::Error
AppleScriptBridge::Error::couldNotExecute(std::optional<QString> method,
                                          std::vector<AEDescriptor> args, QString script,
                                          QString error, std::optional<std::int64_t> number) {
    Error e(Kind::couldNotExecute);
    e.method_ = std::move(method);
    e.args_ = std::move(args);
    e.source_ = std::move(script);
    e.text_ = std::move(error);
    e.number_ = number;
    return e;
}

AppleScriptBridge::Error AppleScriptBridge::Error::couldNotCompileSource(QString source) {
    Error e(Kind::couldNotCompileSource);
    e.source_ = std::move(source);
    return e;
}

AppleScriptBridge::Error
AppleScriptBridge::Error::executionError(QString error, std::optional<std::int64_t> number,
                                         QString source) {
    Error e(Kind::executionError);
    e.text_ = std::move(error);
    e.number_ = number;
    e.source_ = std::move(source);
    return e;
}

namespace {

// The last component of the URL's path, a trailing slash aside ("Scripts" for /tmp/Scripts/).
QString lastPathComponent(const QUrl& url) {
    // Trailing slashes go but a lone "/" stays, so "/tmp/Scripts/" gives "Scripts" and "/" gives
    // "/"; a path with no slash comes back whole, since lastIndexOf gives -1.
    QString path = url.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path == u"/" ? path : path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

// The execution kinds describe themselves with the script's own message; the other kinds use a
// fixed title.
std::optional<QString> AppleScriptBridge::Error::errorDescription() const {
    switch (kind_) {
    case Kind::couldNotLocateResource:
        return QStringLiteral("Error Locating Resource");
    case Kind::couldNotLoadScript:
        return QStringLiteral("Error Loading Script");
    case Kind::couldNotExecute:
    case Kind::executionError:
        return text_;
    case Kind::couldNotCompileSource:
        return QStringLiteral("The AppleScript source could not be compiled");
    }
    // Reached only when kind_ holds a value outside the enumeration, since every case above
    // returns.
    return std::nullopt;
}

std::optional<QString> AppleScriptBridge::Error::failureReason() const {
    switch (kind_) {
    case Kind::couldNotLocateResource:
        return QStringLiteral("Could not locate bundle resource called ") + text_;
    case Kind::couldNotLoadScript:
        return QStringLiteral("The script ") + lastPathComponent(url_) +
               QStringLiteral(" could not be loaded: ") +
               platform::errorInfoDescription(errorInfo_);
    // A whole-script run has no handler name and gets a fixed reason; a handler call joins its
    // arguments' descriptions, as in "Error Executing handler 'open' with [x, y]" for two
    // arguments.
    case Kind::couldNotExecute: {
        if (!method_)
            return QStringLiteral("Error Executing Script");
        QStringList args;
        for (const AEDescriptor& arg : args_)
            args << arg.description();
        return QStringLiteral("Error Executing handler '") + *method_ + QStringLiteral("' with [") +
               args.join(QStringLiteral(", ")) + u']';
    }
    case Kind::couldNotCompileSource:
        return QStringLiteral("The AppleScript source could not be compiled");
    case Kind::executionError:
        return QStringLiteral("The script returned an error");
    }
    return std::nullopt;
}

namespace {

// The message and number of the error information, as far as they have the expected types.
QString errorMessage(const Dictionary& info, const QString& fallback) {
    // A missing key and a value that is not a string both give the fallback text.
    const platform::Value* message = info.find(AppleScript::errorMessageKey);
    return message && message->isString() ? message->toString() : fallback;
}

std::optional<std::int64_t> errorNumber(const Dictionary& info) {
    const platform::Value* number = info.find(AppleScript::errorNumberKey);
    // A missing key, a value that is not an integer, and an integer marked as unsigned big all
    // give no number.
    if (number && number->isInteger() && !number->isUnsignedBig())
        return number->toInt();
    return std::nullopt;
}

QString sourceText(const AppleScript& script) {
    // A script without available source puts a fixed placeholder text into the error.
    return script.source().value_or(QStringLiteral("Script has no source code available"));
}

} // namespace

std::unique_ptr<AppleScript> loadScript(const QUrl& at) {
    std::optional<Dictionary> errorInfo;
    std::unique_ptr<AppleScript> script = AppleScript::contentsOfURL(at, &errorInfo);
    // A failed load can come without error information; the error then gets an empty dictionary.
    if (!script)
        throw AppleScriptBridge::Error::couldNotLoadScript(at, errorInfo.value_or(Dictionary()));
    return script;
}

AEDescriptor subroutineEvent(const QString& scriptHandler, const std::vector<AEDescriptor>& args) {
    AEDescriptor list = AEDescriptor::listDescriptor();
    // Arguments are appended in the order given, so the handler receives them in that order.
    for (const AEDescriptor& arg : args)
        list.insertDescriptor(arg, 0); // 0 appends
    const AEDescriptor target =
        AEDescriptor::withProcessSerialNumber({0, platform::ae::kCurrentProcess});
    AEDescriptor event = AEDescriptor::appleEvent(
        platform::ae::kASAppleScriptSuite, platform::ae::kASSubroutineEvent, target,
        platform::ae::kAutoGenerateReturnID, platform::ae::kAnyTransactionID);
    event.setParamDescriptor(AEDescriptor::withString(scriptHandler),
                             platform::ae::keyASSubroutineName);
    event.setParamDescriptor(list, platform::ae::keyDirectObject);
    return event;
}

AEDescriptor execute(AppleScript& script, const QString& scriptHandler,
                     const std::vector<AEDescriptor>& args) {
    std::optional<Dictionary> errorInfo;
    std::optional<AEDescriptor> reply =
        script.executeAppleEvent(subroutineEvent(scriptHandler, args), &errorInfo);
    // An error dictionary throws even when a reply came back; no reply and no error dictionary is
    // not a failure and gives the null descriptor below.
    if (errorInfo)
        throw AppleScriptBridge::Error::couldNotExecute(
            scriptHandler, args, sourceText(script),
            errorMessage(*errorInfo, QStringLiteral("No error message provided")),
            errorNumber(*errorInfo));
    return reply.value_or(AEDescriptor::nullDescriptor());
}

AEDescriptor execute(AppleScript& script) {
    std::optional<Dictionary> errorInfo;
    std::optional<AEDescriptor> reply = script.executeAndReturnError(&errorInfo);
    // The same rule as the handler call, with no handler name and no arguments, so failureReason
    // gives its fixed text.
    if (errorInfo)
        throw AppleScriptBridge::Error::couldNotExecute(
            std::nullopt, {}, sourceText(script),
            errorMessage(*errorInfo, QStringLiteral("No error message provided")),
            errorNumber(*errorInfo));
    return reply.value_or(AEDescriptor::nullDescriptor());
}

AEDescriptor AppleScriptBridge::executeAppleScript(const QString& resource,
                                                   const std::optional<QString>& extension,
                                                   const QString& scriptHandler,
                                                   const std::vector<AEDescriptor>& args) {
    // An absent extension is looked up as an empty string.
    const std::optional<QString> path =
        platform::Bundle::ofCode().pathForResource(resource, extension.value_or(QString()));
    if (!path)
        throw Error::couldNotLocateResource(resource);
    // The script is loaded again on each call and freed when this function returns.
    std::unique_ptr<AppleScript> script = loadScript(QUrl::fromLocalFile(*path));
    return execute(*script, scriptHandler, args);
}

void AppleScriptBridge::checkPermissions(const QString&) {}

} // namespace captureone
