/*
 * A fake scripting component for tests that records every compiled and executed source and every
 * handler call, and answers with results the test sets in advance. Runs compile first when the
 * script is not compiled, so a set compile error becomes the run's failure. The two scoped helpers
 * swap global state for a test's lifetime: one installs a fresh recording component as
 * AppleScript's scripting component, the other the running-applications list the shared Workspace
 * reads; each destructor puts back the previous one.
 */
#include "ScriptingTestSupport.h"

#include <gtest/gtest.h>

namespace testsupport {

using platform::AEDescriptor;
using platform::ScriptResult;
namespace ae = platform::ae;

// Names of the recorded handler calls in call order, handy for comparing the whole sequence at
// once.
std::vector<QString> RecordingScriptingComponent::handlerNames() const {
    std::vector<QString> names;
    for (const HandlerCall& call : calls)
        names.push_back(call.name);
    return names;
}

// Builds a failure whose dictionary holds only the keys that were given, so a test can also
// produce error information without a message or number.
ScriptResult RecordingScriptingComponent::error(std::optional<platform::Value> message,
                                                std::optional<platform::Value> number) {
    platform::Dictionary info;
    if (message)
        info.set(platform::AppleScript::errorMessageKey, std::move(*message));
    if (number)
        info.set(platform::AppleScript::errorNumberKey, std::move(*number));
    return ScriptResult::failure(std::move(info));
}

std::optional<platform::Dictionary>
RecordingScriptingComponent::compile(const platform::AppleScript& script) {
    // Records the source, or an empty string when the script has none, then returns the preset
    // compile error; nullopt means the compile succeeded.
    compiled.push_back(script.source().value_or(QString()));
    return compileError;
}

ScriptResult RecordingScriptingComponent::execute(const platform::AppleScript& script) {
    // A run compiles what is not compiled yet, and a failure to compile is the run's error.
    if (!script.isCompiled())
        if (std::optional<platform::Dictionary> error = compile(script))
            return ScriptResult::failure(std::move(*error));
    executed.push_back(script.source().value_or(QString()));
    return executeResult;
}

ScriptResult RecordingScriptingComponent::executeAppleEvent(const platform::AppleScript& script,
                                                            const AEDescriptor& event) {
    if (!script.isCompiled())
        if (std::optional<platform::Dictionary> error = compile(script))
            return ScriptResult::failure(std::move(*error));
    // Expectations rather than assertions, so a malformed event is reported but the call is still
    // recorded.
    EXPECT_TRUE(event.isAppleEvent());
    EXPECT_EQ(event.eventClass(), ae::kASAppleScriptSuite);
    EXPECT_EQ(event.eventID(), ae::kASSubroutineEvent);
    EXPECT_EQ(event.returnID(), ae::kAutoGenerateReturnID);
    EXPECT_EQ(event.transactionID(), ae::kAnyTransactionID);
    const auto target = event.attributeDescriptorForKeyword(ae::keyAddressAttr);
    EXPECT_TRUE(target && target->processSerialNumberValue() ==
                              platform::ProcessSerialNumber({0, ae::kCurrentProcess}));

    const auto name = event.paramDescriptorForKeyword(ae::keyASSubroutineName);
    const auto list = event.paramDescriptorForKeyword(ae::keyDirectObject);
    EXPECT_TRUE(name && name->descriptorType() == ae::typeUnicodeText);
    EXPECT_TRUE(list && list->isList()) << "'----' is missing or not a list";

    // A missing name or source is recorded as an empty string so the call is logged either way.
    HandlerCall call{name ? name->stringValue().value_or(QString()) : QString(),
                     {},
                     script.source().value_or(QString())};
    if (list)
        for (int i = 1; i <= list->numberOfItems(); ++i)
            call.args.push_back(*list->descriptorAtIndex(i));
    calls.push_back(call);

    // Replies are keyed by handler name; a handler without one succeeds with an empty descriptor.
    const auto reply = replies.find(call.name);
    if (reply != replies.end())
        return reply->second;
    return ScriptResult::success({});
}

// The initialiser of previous_ reads component_, so component_ must be declared before previous_
// for it to be set first.
ScopedScriptingComponent::ScopedScriptingComponent()
    : component_(std::make_shared<RecordingScriptingComponent>()),
      previous_(platform::AppleScript::setScriptingComponent(component_)) {}

ScopedScriptingComponent::~ScopedScriptingComponent() {
    // Restores whatever was installed before, the default component included.
    platform::AppleScript::setScriptingComponent(previous_);
}

ScopedRunningApplications::ScopedRunningApplications(
    std::vector<platform::RunningApplication> applications)
    : applications_(
          std::make_shared<std::vector<platform::RunningApplication>>(std::move(applications))),
      reads_(std::make_shared<int>(0)) {
    // Both the list and the read counter are shared pointers captured by value, so the provider
    // works on the helper's list and counter for as long as it is installed.
    previous_ = platform::Workspace::shared().setRunningApplicationsProvider(
        [applications = applications_, reads = reads_] {
            // Counts each time the Workspace asks for the list, so a test can check how often it
            // was read.
            ++*reads;
            return *applications;
        });
}

ScopedRunningApplications::~ScopedRunningApplications() {
    platform::Workspace::shared().setRunningApplicationsProvider(previous_);
}

// Replaces the list in place, so the installed provider returns the new one on its next call.
void ScopedRunningApplications::set(std::vector<platform::RunningApplication> applications) {
    *applications_ = std::move(applications);
}

// Each identifier gets the text after its last dot as name and a process ID counting up from 1000:
// "org.test.Viewer" then "org.test.Editor" become Viewer with 1000 and Editor with 1001.
void ScopedRunningApplications::setBundleIdentifiers(const std::vector<QString>& identifiers) {
    std::vector<platform::RunningApplication> applications;
    long long pid = 1000;
    for (const QString& identifier : identifiers)
        applications.push_back({identifier, identifier.section(u'.', -1), pid++});
    set(std::move(applications));
}

} // namespace testsupport
