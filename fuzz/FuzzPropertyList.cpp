// Property-list bytes to values; what is read is written back in both formats and read again,
// and must come back the same. XML alone may refuse a value, and only one whose text holds
// characters XML cannot carry (control characters, U+FFFE and U+FFFF, read from a binary
// property list); no reader gives text with an unpaired surrogate.

#include <platform/Foundation/Coding.h>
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

bool xmlCanCarry(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(c))
            fault("a text with an unpaired surrogate was read");
        if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

bool xmlCanCarry(const Value& value) {
    switch (value.type()) {
    case Value::Type::String:
        return xmlCanCarry(value.toString());
    case Value::Type::Array:
        for (const Value& item : value.toArray())
            if (!xmlCanCarry(item))
                return false;
        return true;
    case Value::Type::Dictionary:
        for (const auto& [key, item] : value.toDictionary())
            if (!xmlCanCarry(key) || !xmlCanCarry(item))
                return false;
        return true;
    default:
        return true;
    }
}

void roundTrip(const Value& value, plist::Format format) {
    QByteArray first;
    try {
        first = plist::serialize(value, format);
    } catch (const EncodingError&) {
        if (format == plist::Format::xml && !xmlCanCarry(value))
            return;
        fault("a value that was read cannot be written");
    } catch (const Error&) {
        fault("a value that was read cannot be written");
    }
    if (format == plist::Format::xml && !xmlCanCarry(value))
        fault("XML was written with characters it cannot carry");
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
