#pragma once

#include <platform/AppKit/Workspace.h>
#include <platform/AppleEvents/AEDescriptor.h>
#include <platform/AppleEvents/AppleScript.h>
#include <platform/Foundation/Value.h>

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace testsupport {

// A scripting component for tests: it records every compile and run, checks that each Apple
// event it gets is a well-formed subroutine call (class 'ascr', ID 'psbr', aimed at this
// process with the automatic return ID and any transaction, 'snam' as Unicode text, '----' a
// list) and answers like a handler script would: with the reply or error set for the handler,
// else the null descriptor.
class RecordingScriptingComponent : public platform::ScriptingComponent {
public:
    struct HandlerCall {
        QString name;
        std::vector<platform::AEDescriptor> args;
        // The source of the script that got the call; empty for a script without source.
        QString source;
    };

    std::vector<HandlerCall> calls;
    // Sources compiled and sources run as a whole, in order.
    std::vector<QString> compiled;
    std::vector<QString> executed;

    // Answers of handler calls by handler name; a handler without one replies null.
    std::map<QString, platform::ScriptResult> replies;
    // What compiling and running a whole script give; success with a null reply by default.
    // Running a script or one of its handlers compiles the script first when it is not
    // compiled yet, and a failure to compile is the run's error.
    std::optional<platform::Dictionary> compileError;
    platform::ScriptResult executeResult = platform::ScriptResult::success({});

    // The handler names called, in order.
    std::vector<QString> handlerNames() const;

    // Error information with a message and a number, each left out when not given.
    static platform::ScriptResult error(std::optional<platform::Value> message,
                                        std::optional<platform::Value> number);

    std::optional<platform::Dictionary> compile(const platform::AppleScript& script) override;
    platform::ScriptResult execute(const platform::AppleScript& script) override;
    platform::ScriptResult executeAppleEvent(const platform::AppleScript& script,
                                             const platform::AEDescriptor& event) override;
};

// Installs a recording component while it lives, then puts back the one before.
class ScopedScriptingComponent {
public:
    ScopedScriptingComponent();
    ~ScopedScriptingComponent();
    RecordingScriptingComponent& operator*() const { return *component_; }
    RecordingScriptingComponent* operator->() const { return component_.get(); }

private:
    std::shared_ptr<RecordingScriptingComponent> component_;
    std::shared_ptr<platform::ScriptingComponent> previous_;
};

// Stands in for the running applications while it lives and counts how often they are read.
class ScopedRunningApplications {
public:
    explicit ScopedRunningApplications(std::vector<platform::RunningApplication> applications = {});
    ~ScopedRunningApplications();
    void set(std::vector<platform::RunningApplication> applications);
    // Applications with these bundle identifiers, in this order.
    void setBundleIdentifiers(const std::vector<QString>& identifiers);
    int reads() const { return *reads_; }
    void resetReads() { *reads_ = 0; }

private:
    std::shared_ptr<std::vector<platform::RunningApplication>> applications_;
    std::shared_ptr<int> reads_;
    platform::Workspace::Provider previous_;
};

} // namespace testsupport
