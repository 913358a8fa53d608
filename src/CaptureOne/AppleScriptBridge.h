#pragma once

#include "AppleEventDescriptorRepresentable.h"
#include "CaptureOneError.h"

#include <platform/AppleEvents/AEDescriptor.h>
#include <platform/AppleEvents/AppleScript.h>
#include <platform/Foundation/Error.h>
#include <platform/Foundation/Value.h>

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace captureone {

// Loads AppleScript scripts and calls their handlers with subroutine-call Apple events.
class AppleScriptBridge {
public:
    class Error : public platform::Error {
    public:
        enum class Kind {
            couldNotLocateResource,
            couldNotLoadScript,
            couldNotExecute,
            couldNotCompileSource,
            executionError
        };

        static Error couldNotLocateResource(QString called);
        static Error couldNotLoadScript(QUrl at, platform::Dictionary error);
        static Error couldNotExecute(std::optional<QString> method,
                                     std::vector<platform::AEDescriptor> args, QString script,
                                     QString error, std::optional<std::int64_t> number);
        static Error couldNotCompileSource(QString source);
        static Error executionError(QString error, std::optional<std::int64_t> number,
                                    QString source);

        Kind kind() const { return kind_; }
        // couldNotLocateResource: the resource name.
        const QString& called() const { return text_; }
        // couldNotLoadScript: the script's file and the error information of the load.
        const QUrl& at() const { return url_; }
        const platform::Dictionary& errorInfo() const { return errorInfo_; }
        // couldNotExecute: the handler (none for a whole script), the arguments sent and the
        // script's source text.
        const std::optional<QString>& method() const { return method_; }
        const std::vector<platform::AEDescriptor>& args() const { return args_; }
        const QString& script() const { return source_; }
        // couldNotExecute, executionError: the error message and number.
        const QString& error() const { return text_; }
        const std::optional<std::int64_t>& number() const { return number_; }
        // couldNotCompileSource, executionError: the composed source.
        const QString& source() const { return source_; }

        std::optional<QString> errorDescription() const override;
        std::optional<QString> failureReason() const override;

    private:
        explicit Error(Kind kind) : kind_(kind) {}
        Kind kind_;
        QString text_;
        QUrl url_;
        platform::Dictionary errorInfo_;
        std::optional<QString> method_;
        std::vector<platform::AEDescriptor> args_;
        QString source_;
        std::optional<std::int64_t> number_;
    };

    // Looks the resource up in the bundle holding this code, loads it and calls the handler.
    static platform::AEDescriptor
    executeAppleScript(const QString& resource, const std::optional<QString>& extension,
                       const QString& scriptHandler,
                       const std::vector<platform::AEDescriptor>& args);

    // Asks the system whether this program may send Apple events to the named target. Linux
    // has no such permission, so this does nothing, as on systems before Automation permission.
    static void checkPermissions(const QString& target);
};

// The script at a file. Throws AppleScriptBridge::Error::couldNotLoadScript with the error
// information of the load (an empty dictionary when there was none).
std::unique_ptr<platform::AppleScript> loadScript(const QUrl& at);

// The subroutine-call event for a handler: class 'ascr', ID 'psbr', aimed at this process,
// 'snam' the name exactly as given, '----' the arguments as a list (empty when there are none).
platform::AEDescriptor subroutineEvent(const QString& scriptHandler,
                                       const std::vector<platform::AEDescriptor>& args);

// Calls a handler of the script with the argument descriptors and gives the reply. Whether the
// call failed is decided by the error information alone; a failure throws couldNotExecute.
platform::AEDescriptor execute(platform::AppleScript& script, const QString& scriptHandler,
                               const std::vector<platform::AEDescriptor>& args);

// Runs the whole script. A failure throws couldNotExecute without a handler name.
platform::AEDescriptor execute(platform::AppleScript& script);

// ---- the typed family ----------------------------------------------------------------------
// Each takes the values as a variable-length list or as an array; Result = void drops the
// reply, any other Result gives std::optional<Result> (nothing when the reply does not read
// as Result). executeThrowingOnNil gives Result or throws CaptureOneError::resultWasNil naming
// the handler.

namespace bridge_detail {
template <class Result> auto convert(const platform::AEDescriptor& reply) {
    if constexpr (std::is_void_v<Result>)
        return;
    else
        return fromDescriptor<Result>(reply);
}
template <class Result>
Result convertOrThrow(const platform::AEDescriptor& reply, const QString& method) {
    std::optional<Result> value = fromDescriptor<Result>(reply);
    if (!value)
        throw CaptureOneError::resultWasNil(method);
    return std::move(*value);
}
template <AppleEventDescriptorRepresentable T>
std::vector<platform::AEDescriptor> descriptors(const std::vector<T>& values) {
    std::vector<platform::AEDescriptor> result;
    result.reserve(values.size());
    for (const T& value : values)
        result.push_back(descriptor(value));
    return result;
}
} // namespace bridge_detail

template <class Result = void, AppleEventDescriptorRepresentable... Values>
requires(std::is_void_v<Result> || AppleEventDescriptorRepresentable<Result>) auto execute(
    platform::AppleScript& script, const QString& scriptHandler, const Values&... args) {
    return bridge_detail::convert<Result>(execute(script, scriptHandler, {descriptor(args)...}));
}

template <class Result = void, AppleEventDescriptorRepresentable T>
requires(std::is_void_v<Result> || AppleEventDescriptorRepresentable<Result>) auto execute(
    platform::AppleScript& script, const QString& scriptHandler, const std::vector<T>& args) {
    return bridge_detail::convert<Result>(
        execute(script, scriptHandler, bridge_detail::descriptors(args)));
}

template <AppleEventDescriptorRepresentable Result, AppleEventDescriptorRepresentable... Values>
Result executeThrowingOnNil(platform::AppleScript& script, const QString& scriptHandler,
                            const Values&... args) {
    return bridge_detail::convertOrThrow<Result>(
        execute(script, scriptHandler, {descriptor(args)...}), scriptHandler);
}

template <AppleEventDescriptorRepresentable Result, AppleEventDescriptorRepresentable T>
Result executeThrowingOnNil(platform::AppleScript& script, const QString& scriptHandler,
                            const std::vector<T>& args) {
    return bridge_detail::convertOrThrow<Result>(
        execute(script, scriptHandler, bridge_detail::descriptors(args)), scriptHandler);
}

// The whole script, typed: an optional Result, or Result that throws resultWasNil with an empty
// method name.
template <AppleEventDescriptorRepresentable Result>
std::optional<Result> execute(platform::AppleScript& script) {
    return fromDescriptor<Result>(execute(script));
}

template <AppleEventDescriptorRepresentable Result>
Result executeThrowingOnNil(platform::AppleScript& script) {
    return bridge_detail::convertOrThrow<Result>(execute(script), QString());
}

} // namespace captureone
