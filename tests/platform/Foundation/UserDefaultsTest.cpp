/*
 * Checks UserDefaults, which keeps typed values in an INI file whose path is given to its
 * constructor. The tests write values and read them back through a second instance on the same
 * file, and check what missing or mistyped keys read as. They show that registered values are
 * fallbacks kept only in memory, under any stored value. Observers, tied to a QObject context,
 * hear only changes to what their key reads as, whether a set, a remove or a new fallback causes
 * the change.
 */
#include "Python.h"

#include <platform/Foundation/UserDefaults.h>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Every test in this file uses this path under testsupport::temporaryDirectory.
QString settingsFile() {
    return testsupport::temporaryDirectory() + QStringLiteral("/defaults.ini");
}

} // namespace

TEST(UserDefaults, TypedValuesSurviveAReload) {
    const QString file = settingsFile();
    {
        UserDefaults defaults(file);
        defaults.setBool(QStringLiteral("flag"), true);
        defaults.setBool(QStringLiteral("off"), false);
        // The value lies below the 32-bit range, so it must be kept as a 64-bit integer.
        defaults.setInteger(QStringLiteral("count"), -9000000000);
        defaults.setDouble(QStringLiteral("ratio"), 0.1);
        // The comma, equals sign and semicolon have meaning in INI syntax, and the ü is not ASCII.
        // All must survive the round trip unchanged.
        defaults.setString(QStringLiteral("name"), QStringLiteral("Vistrels ü, with = and ;"));
        // The length 10 is given explicitly because the data begins with a NUL byte, where a char*
        // constructor would stop.
        defaults.setData(QStringLiteral("bookmark"), QByteArray("\x00\x01/tmp/a b", 10));
    }
    // The first instance went out of scope above, before the file is opened again.
    UserDefaults reread(file);
    EXPECT_TRUE(reread.boolValue(QStringLiteral("flag")));
    EXPECT_FALSE(reread.boolValue(QStringLiteral("off")));
    EXPECT_EQ(reread.integer(QStringLiteral("count")), -9000000000);
    EXPECT_EQ(reread.doubleValue(QStringLiteral("ratio")), 0.1);
    EXPECT_EQ(reread.string(QStringLiteral("name")), QStringLiteral("Vistrels ü, with = and ;"));
    EXPECT_EQ(reread.data(QStringLiteral("bookmark")), QByteArray("\x00\x01/tmp/a b", 10));
}

TEST(UserDefaults, MissingValuesReadAsEmpty) {
    UserDefaults defaults(settingsFile());
    EXPECT_FALSE(defaults.contains(QStringLiteral("nothing")));
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("nothing")));
    EXPECT_EQ(defaults.integer(QStringLiteral("nothing")), 0);
    EXPECT_EQ(defaults.doubleValue(QStringLiteral("nothing")), 0.0);
    // string and data have no value for a missing key, where the number readers give 0.
    EXPECT_FALSE(defaults.string(QStringLiteral("nothing")));
    EXPECT_FALSE(defaults.data(QStringLiteral("nothing")));
    defaults.setString(QStringLiteral("word"), QStringLiteral("maybe"));
    // Text that is no boolean or number reads as false and 0.
    EXPECT_FALSE(defaults.boolValue(QStringLiteral("word")));
    EXPECT_EQ(defaults.integer(QStringLiteral("word")), 0);
}

TEST(UserDefaults, RegisteredValuesAreOnlyFallbacks) {
    const QString file = settingsFile();
    UserDefaults defaults(file);
    const QString key = QStringLiteral("KXIncludeBetas");
    defaults.registerDefaults({{key, true}});
    EXPECT_TRUE(defaults.boolValue(key));
    defaults.setBool(key, false);
    EXPECT_FALSE(defaults.boolValue(key)); // the stored value wins
    // A later registration does not override the stored false.
    defaults.registerDefaults({{key, true}});
    EXPECT_FALSE(defaults.boolValue(key));
    defaults.remove(key);
    // Removing the stored value uncovers the registered one again.
    EXPECT_TRUE(defaults.boolValue(key));

    defaults.registerDefaults({{key, false}});
    defaults.setBool(key, true);
    EXPECT_TRUE(defaults.boolValue(key));
    // The registration domain is not written to disk.
    defaults.remove(key);
    // A new instance on the same file does not see the key, so the registered value was never
    // written to it.
    EXPECT_FALSE(UserDefaults(file).contains(key));
}

TEST(UserDefaults, ObserversHearChangesOfTheirKeyOnly) {
    UserDefaults defaults(settingsFile());
    QObject context;
    int changes = 0;
    // The context object ties the observer's lifetime to that object.
    defaults.observe(QStringLiteral("a"), &context, [&] { ++changes; });

    struct Step {
        const char* what;
        std::function<void()> run;
        int expectedChanges;
    };
    const std::vector<Step> steps = {
        {"set a", [&] { defaults.setInteger(QStringLiteral("a"), 1); }, 1},
        {"set b", [&] { defaults.setInteger(QStringLiteral("b"), 1); }, 1},
        {"set a again", [&] { defaults.setInteger(QStringLiteral("a"), 2); }, 2},
        {"register a under a stored value",
         [&] {
             // The stored 2 still hides the fallback 5, so what "a" reads as is unchanged and the
             // observer is not called.
             defaults.registerDefaults({{QStringLiteral("a"), 5}});
         },
         2},
        {"remove a: the registered value shows", [&] { defaults.remove(QStringLiteral("a")); }, 3},
        {"remove a when not stored", [&] { defaults.remove(QStringLiteral("a")); }, 3},
        {"register a new fallback",
         [&] {
             // With nothing stored, the read value goes from 5 to 6, which is a change.
             defaults.registerDefaults({{QStringLiteral("a"), 6}});
         },
         4},
        {"register the same fallback",
         [&] {
             defaults.registerDefaults({{QStringLiteral("a"), 6}});
         },
         4},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(changes, step.expectedChanges) << step.what;
    }
    // The last registered fallback is what "a" reads as at the end.
    EXPECT_EQ(defaults.integer(QStringLiteral("a")), 6);
}
