#pragma once

#include "AEDescriptor.h"

#include <platform/Foundation/Value.h>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace platform {

class AppleScript;

// What a scripting component reports for a run: the reply, or the error information.
struct ScriptResult {
    AEDescriptor reply;
    std::optional<Dictionary> errorInfo;

    static ScriptResult success(AEDescriptor reply) { return {std::move(reply), std::nullopt}; }
    static ScriptResult failure(Dictionary errorInfo) { return {{}, std::move(errorInfo)}; }
};

// The scripting component that compiles and runs every script of this process. Error
// information is a dictionary with AppleScript::errorMessageKey (text) and
// AppleScript::errorNumberKey (integer), as a component gives them.
class ScriptingComponent {
public:
    virtual ~ScriptingComponent() = default;
    // Nothing when the script compiles, else the error information.
    virtual std::optional<Dictionary> compile(const AppleScript& script) = 0;
    // Runs the script's top-level statements.
    virtual ScriptResult execute(const AppleScript& script) = 0;
    // Hands an Apple event to the script, which runs the handler it names.
    virtual ScriptResult executeAppleEvent(const AppleScript& script,
                                           const AEDescriptor& event) = 0;
};

// The component of a system without AppleScript, which is every Linux system: it answers every
// compile and run with error number -1750 and the message
// "AppleScript is not available on this system."
class UnavailableScriptingComponent : public ScriptingComponent {
public:
    static Dictionary errorInfo();
    std::optional<Dictionary> compile(const AppleScript& script) override;
    ScriptResult execute(const AppleScript& script) override;
    ScriptResult executeAppleEvent(const AppleScript& script, const AEDescriptor& event) override;
};

// A script: its source text (or the bytes of a compiled script without source), compiled and run
// through the process's scripting component. One thread uses a script at a time.
class AppleScript {
public:
    static inline const QString errorMessageKey = QStringLiteral("NSAppleScriptErrorMessage");
    static inline const QString errorNumberKey = QStringLiteral("NSAppleScriptErrorNumber");
    // The first bytes of a compiled script file.
    static inline const QByteArray compiledScriptSignature = QByteArrayLiteral("FasdUAS");

    // A script of the given source text, not yet compiled.
    explicit AppleScript(QString source);

    // The script in a file: source text (UTF-8), or a compiled script (its bytes kept, no
    // source). A file that cannot be read gives nothing and error information with the
    // reason and number (-43 no such file, -54 not permitted, -36 any other failure); a file
    // that is neither gives nothing and no error information.
    static std::unique_ptr<AppleScript> contentsOfURL(const QUrl& url,
                                                      std::optional<Dictionary>* errorInfo);

    // The source text; nothing for a compiled script loaded without its source.
    const std::optional<QString>& source() const { return source_; }
    // The bytes of a compiled script file; empty for a script made from source.
    const QByteArray& compiledData() const { return compiled_; }
    bool isCompiled() const { return compiledOK_; }

    // Compiles through the scripting component; false with error information when it fails.
    bool compile(std::optional<Dictionary>* errorInfo);
    // Runs the top-level statements. Nothing, with error information, when it fails.
    std::optional<AEDescriptor> executeAndReturnError(std::optional<Dictionary>* errorInfo);
    // Runs the handler an Apple event names. Nothing, with error information, when it fails.
    std::optional<AEDescriptor> executeAppleEvent(const AEDescriptor& event,
                                                  std::optional<Dictionary>* errorInfo);

    // The process-wide scripting component; UnavailableScriptingComponent unless another is
    // installed.
    static std::shared_ptr<ScriptingComponent> scriptingComponent();
    // Installs a component (nullptr installs the default again); returns the one it replaces.
    static std::shared_ptr<ScriptingComponent>
    setScriptingComponent(std::shared_ptr<ScriptingComponent> component);

private:
    AppleScript() = default;
    std::optional<QString> source_;
    QByteArray compiled_;
    bool compiledOK_ = false;
};

// The error information dictionary as Foundation prints a dictionary:
// "{\n    NSAppleScriptErrorMessage = \"…\";\n    NSAppleScriptErrorNumber = -43;\n}".
QString errorInfoDescription(const Dictionary& errorInfo);

} // namespace platform
