// Overlays made from the input's numbers, as a hand-edited or hostile document could hold them:
// NaN, infinities, 1e308, negative weights, huge margins, grids of any size, deep nesting. Each
// is painted on the canvas, rendered small and taken through its property list and back.

#include "FuzzSupport.h"

#include <overlay/AspectRatio.h>
#include <overlay/GridType.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Reads the fuzzer's bytes front to back and never fails: once they run out every byte is 0, so
// number() gives 0, integer() gives 0 and grid() gives none.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }

    // A number from the table of troublesome values, or eight raw bytes.
    double number() {
        static constexpr double inf = std::numeric_limits<double>::infinity();
        static const std::array<double, 24> table = {
            0,        1,
            -1,       0.5,
            2,        3,
            16,       9,
            3000,     2000,
            1e-9,     -1e-9,
            1e6,      1e9,
            -1e9,     1e12,
            -1e12,    1e308,
            -1e308,   inf,
            -inf,     std::numeric_limits<double>::quiet_NaN(),
            4.9e-324, 32768};
        const std::uint8_t choice = byte();
        // A choice below 192 (24 × 8) picks from the table, wrapping around: 30 gives 30 % 24 = 6,
        // which is 16. Choices from 192 to 255, a quarter of all choices, read eight more bytes as
        // a raw double in host byte order, so any bit pattern can appear.
        if (choice < table.size() * 8)
            return table[choice % table.size()];
        double raw = 0;
        std::uint8_t bytes[sizeof raw];
        for (std::uint8_t& b : bytes)
            b = byte();
        std::memcpy(&raw, bytes, sizeof raw);
        return raw;
    }

    std::int64_t integer() {
        static const std::array<std::int64_t, 10> table = {
            0,
            1,
            2,
            3,
            -1,
            100,
            1000000,
            1000000000,
            std::numeric_limits<std::int64_t>::max(),
            std::numeric_limits<std::int64_t>::min()};
        // A byte of 8 gives the int64 maximum and 9 the minimum; 18 wraps to 8.
        return table[byte() % table.size()];
    }

    overlay::GridType grid() {
        switch (byte() % 3) {
        case 0:
            return overlay::GridType::none();
        case 1:
            return overlay::GridType::pixels(integer());
        default:
            return overlay::GridType::divisor(integer());
        }
    }

    pictor::Color color() { return pictor::Color(number(), number(), number(), number()); }

    bool done() const { return position_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Builds frame lines recursively from the input: up to 5 at the top level and up to 2 at each
// deeper level. It stops early once the input is used up.
std::vector<overlay::AspectRatio> frameLines(Input& input, int depth) {
    std::vector<overlay::AspectRatio> lines;
    const int count = depth == 0 ? input.byte() % 6 : input.byte() % 3;
    for (int i = 0; i < count && !input.done(); ++i) {
        const double width = input.number();
        const double height = input.number();
        const pictor::Color color = input.color();
        const pictor::Color fill = input.color();
        const double weight = input.number();
        const overlay::GridType rows = input.grid();
        const overlay::GridType columns = input.grid();
        std::optional<std::vector<overlay::AspectRatio>> children;
        // Each line reads one byte to decide whether it has children. The depth check stops at 100
        // levels below the top, so even a long run of odd bytes cannot make the fuzzer's own
        // recursion unbounded.
        if (depth < 100 && input.byte() % 2)
            children = frameLines(input, depth + 1);
        overlay::AspectRatio line(width, height, color, fill, weight, rows, columns,
                                  std::move(children));
        line.clearParent = input.byte() % 2;
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    // Reads the canvas size first, then the background, then the frame lines, in that order, so
    // the same bytes always give the same overlay.
    const pictor::Size canvasSize(input.number(), input.number(), input.number());
    const pictor::Color background = input.color();
    overlay::OverlayGen overlay(canvasSize, background, frameLines(input, 0));

    fuzz::paintCanvas(overlay);

    platform::PropertyListEncoder encoder;
    QByteArray saved;
    // An overlay the encoder refuses is not a fault; the input is dropped before any round trip is
    // tried.
    try {
        saved = encoder.encode(overlay);
    } catch (const platform::Error&) {
        return 0;
    }
    const auto reopened = fuzz::openDocument(saved);
    if (!reopened)
        fuzz::fault("a saved overlay does not open again");
    // The check is exact byte equality with the first save, not equality of values.
    if (encoder.encode(reopened->overlay()) != saved)
        fuzz::fault("a reopened overlay saves differently");

    fuzz::renderSmall(overlay);
    return 0;
}
