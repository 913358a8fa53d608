// Property-list bytes to values; what is read is written back in both formats and read again,
// and must come back the same.

#include <platform/Foundation/Error.h>
#include <platform/Foundation/PropertyList.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

[[noreturn]] void fault(const char* what) {
    std::fprintf(stderr, "fuzz fault: %s\n", what);
    std::abort();
}

void roundTrip(const Value& value, plist::Format format) {
    QByteArray first;
    try {
        first = plist::serialize(value, format);
    } catch (const Error&) {
        fault("a value that was read cannot be written");
    }
    Value again;
    try {
        again = plist::parse(first);
    } catch (const Error&) {
        fault("written bytes cannot be read back");
    }
    if (plist::serialize(again, format) != first)
        fault("a round trip changed the value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Value value;
    try {
        value = plist::parse(bytes);
    } catch (const Error&) {
        return 0;
    }
    roundTrip(value, plist::Format::binary);
    roundTrip(value, plist::Format::xml);
    return 0;
}
