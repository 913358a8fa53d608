// Reading property lists, binary and XML, and the XML that exported PNGs carry in a text chunk:
//   hostile:    binary files whose arrays hold the next array 2^16 or 2^18 times, four levels
//               deep, so the file would expand to 2^64 values and more; the reader must refuse
//               them; a 1 MB binary file of references to one array, shared as far as a file of
//               its size may expand; a 1 MB PNG whose text inflates to a gigabyte, and one whose
//               text inflates as far as a chunk of its size may and is mostly values;
//   legitimate: documents of as many distinct frame-line-like dictionaries as fill 1 MB and
//               4 MB, and of 10 000, 40 000 and 100 000 frame lines, binary, XML and in a PNG.
// The small files are read in this process (Google Benchmark); every file is read once in a
// fresh process, as a user's application meets it, with that process's peak memory.
#include "BenchSupport.h"

#include <platform/CoreGraphics/PNGEncoder.h>
#include <platform/CoreGraphics/PNGText.h>
#include <platform/Foundation/PropertyList.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using platform::Dictionary;
using platform::Value;

QByteArray bigEndian(std::uint64_t v, int bytes) {
    QByteArray b;
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        b += char((v >> shift) & 0xFF);
    return b;
}

// A binary property list of these objects, the first one on top, with references of
// `refSize` bytes and offsets of 4.
QByteArray binaryPropertyList(const std::vector<QByteArray>& objects, int refSize) {
    QByteArray out("bplist00");
    std::vector<std::uint64_t> offsets;
    for (const QByteArray& object : objects) {
        offsets.push_back(std::uint64_t(out.size()));
        out += object;
    }
    const auto table = std::uint64_t(out.size());
    for (std::uint64_t offset : offsets)
        out += bigEndian(offset, 4);
    out += QByteArray(6, '\0');
    out += char(4);
    out += char(refSize);
    out += bigEndian(offsets.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return out;
}

// Four arrays, each holding the next `width` times, and a string at the bottom.
QByteArray hostile(std::uint32_t width) {
    constexpr int levels = 4;
    std::vector<QByteArray> objects;
    for (int level = 0; level < levels; ++level)
        objects.push_back(QByteArray("\xAF\x12", 2) + bigEndian(width, 4) +
                          bigEndian(std::uint64_t(level + 1), 4).repeated(width));
    objects.push_back("\x51x");
    return binaryPropertyList(objects, 4);
}

Value colour(double r, double g, double b, double a) {
    Dictionary d;
    d.set(QStringLiteral("red"), Value(r));
    d.set(QStringLiteral("green"), Value(g));
    d.set(QStringLiteral("blue"), Value(b));
    d.set(QStringLiteral("alpha"), Value(a));
    return Value(d);
}

// One dictionary shaped like a frame line; no two share an id or a size.
Value frameLine(int n) {
    Dictionary none;
    none.set(QStringLiteral("none"), Value(Dictionary{}));
    Dictionary line;
    line.set(QStringLiteral("id"), Value(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    line.set(QStringLiteral("width"), Value(1.0 + n / 97.0));
    line.set(QStringLiteral("height"), Value(1.0 + n / 89.0));
    line.set(QStringLiteral("lineColor"), colour(n % 251 / 251.0, n % 241 / 241.0, 0.5, 1));
    line.set(QStringLiteral("fillColor"), colour(0, 0, 0, n % 5 / 5.0));
    line.set(QStringLiteral("weight"), Value(1.0 + n % 13));
    line.set(QStringLiteral("rowType"), Value(none));
    line.set(QStringLiteral("columnType"), Value(none));
    line.set(QStringLiteral("children"), Value(Value::Array{}));
    return Value(line);
}

Value frameLines(int count) {
    Value::Array lines;
    lines.reserve(std::size_t(count));
    for (int n = 0; n < count; ++n)
        lines.push_back(frameLine(n));
    Dictionary root;
    root.set(QStringLiteral("ratios"), Value(std::move(lines)));
    return Value(root);
}

// Distinct dictionaries shaped like frame lines until the file reaches `size` bytes.
QByteArray legitimate(qsizetype size) {
    QByteArray bytes;
    for (int count = 2000; bytes.size() < size; count += 2000)
        bytes = platform::plist::serialize(frameLines(count), platform::plist::Format::binary);
    return bytes;
}

// A binary file of 1 MB: an array of 746 000 one-byte references to one array of one value, and
// data that fills the rest; 84 MB of values once read, as far as a file of its size may expand.
QByteArray sharedToTheBudget() {
    constexpr int references = 746000;
    constexpr int dataSize = (1 << 20) - 71 - references;
    return binaryPropertyList(
        {
            QByteArray("\xAF\x12", 2) + bigEndian(references + 1, 4) +
                QByteArray(references, char(1)) + char(2), // references to the shared array
            QByteArray("\xA1\x03", 2),                     // [true]
            QByteArray("\x4F\x12", 2) + bigEndian(dataSize, 4) + QByteArray(dataSize, 'd'),
            QByteArray("\x09", 1), // true
        },
        1);
}

QByteArray inPNG(const QByteArray& text) {
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::optional<QByteArray> chunk = platform::pngTextChunk("vistrel.aspect-ratio", text);
    QByteArray png;
    if (!chunk || !platform::encodePNG(
                      image, [&](const QByteArray& piece) { png += piece; }, *chunk))
        return QByteArray();
    return png;
}

// A zlib stream of `head`, then `piece` `count` times, then `tail`, at the best compression.
QByteArray deflated(const QByteArray& head, const QByteArray& piece, qsizetype count,
                    const QByteArray& tail) {
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    QByteArray out;
    std::array<char, 1 << 16> buffer;
    auto feed = [&](const QByteArray& bytes, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        z.avail_in = uInt(bytes.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.append(buffer.data(), qsizetype(buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    const QByteArray block = piece.repeated(qMax<qsizetype>(1, (1 << 20) / piece.size()));
    qsizetype left = count;
    for (; left >= block.size() / piece.size(); left -= block.size() / piece.size())
        feed(block, Z_NO_FLUSH);
    feed(piece.repeated(left), Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A PNG whose text chunk holds `stream`, whatever the writer would have chosen.
QByteArray inPNGCompressed(const QByteArray& stream) {
    QByteArray png = inPNG(QByteArray("x"));
    const qsizetype chunk = png.indexOf("iTXt") - 4;
    const qsizetype oldLength = 12 + qsizetype(qFromBigEndian<quint32>(png.constData() + chunk));
    const QByteArray typeAndData =
        "iTXt" + QByteArray("vistrel.aspect-ratio") + QByteArray("\0\1\0\0\0", 5) + stream;
    const auto crc = std::uint64_t(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()),
                                         uInt(typeAndData.size())));
    return png.replace(chunk, oldLength,
                       bigEndian(std::uint64_t(typeAndData.size() - 4), 4) + typeAndData +
                           bigEndian(crc, 4));
}

// About 1 MB of compressed text that inflates to a gigabyte of white space.
QByteArray pngBomb() {
    return inPNGCompressed(deflated("<plist>", " ", qsizetype(1) << 30, "</plist>"));
}

// About 1 MB of compressed text: 800 KB of random data and then as many values as make it
// 75 MB of text, as much as a chunk of its size may hold.
QByteArray pngValues() {
    QByteArray random(800000, Qt::Uninitialized);
    QRandomGenerator generator(26);
    for (char& c : random)
        c = char(generator.bounded(256));
    QByteArray text = "<plist><array><data>" + random.toBase64() + "</data>";
    return inPNGCompressed(
        deflated(text, "<true/>", (75000000 - text.size()) / 7, "</array></plist>"));
}

const std::map<std::string, QByteArray>& files() {
    static const std::map<std::string, QByteArray> all = [] {
        std::map<std::string, QByteArray> made = {
            {"hostile_1MB", hostile(1u << 16)},          {"hostile_4MB", hostile(1u << 18)},
            {"hostile_shared_1MB", sharedToTheBudget()}, {"hostile_png_bomb_1MB", pngBomb()},
            {"hostile_png_values_1MB", pngValues()},     {"legitimate_1MB", legitimate(1 << 20)},
            {"legitimate_4MB", legitimate(4 << 20)},
        };
        for (const int count : {10000, 40000, 100000}) {
            const Value lines = frameLines(count);
            const std::string name = "lines_" + std::to_string(count);
            made[name + "_binary"] =
                platform::plist::serialize(lines, platform::plist::Format::binary);
            const QByteArray xml = platform::plist::serialize(lines, platform::plist::Format::xml);
            made[name + "_xml"] = xml;
            made[name + "_png"] = inPNG(xml);
        }
        return made;
    }();
    return all;
}

// A PNG's property list is read from its text chunk, as a document that lost its attribute.
bool read(const QByteArray& bytes) {
    try {
        if (bytes.startsWith("\x89PNG")) {
            const std::optional<QByteArray> text = platform::pngText(bytes, "vistrel.aspect-ratio");
            if (!text)
                return false;
            benchmark::DoNotOptimize(platform::plist::parse(*text));
        } else {
            benchmark::DoNotOptimize(platform::plist::parse(bytes));
        }
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

void parse(benchmark::State& state, const char* name) {
    const QByteArray& bytes = files().at(name);
    for (auto _ : state)
        state.counters["accepted"] = read(bytes) ? 1 : 0;
    state.counters["bytes"] = double(bytes.size());
}

BENCHMARK_CAPTURE(parse, hostile_1MB, "hostile_1MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, hostile_4MB, "hostile_4MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, legitimate_1MB, "legitimate_1MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, legitimate_4MB, "legitimate_4MB")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, lines_10000_binary, "lines_10000_binary")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, lines_10000_xml, "lines_10000_xml")->Unit(benchmark::kMillisecond);

// In a fresh process: this program with --read FILE reads the file once and prints the time.
void readInFreshProcess(const std::string& name, const QString& path) {
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    const char* self = program.constData();
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const QByteArray file = path.toLocal8Bit();
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--read"),
                    const_cast<char*>(file.constData()), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char output[256] = {};
    const ssize_t n = spawned == 0 ? ::read(pipeEnds[0], output, sizeof output - 1) : -1;
    close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) < 0)
        return;
    std::printf("plist-read %s bytes=%lld %.*s\n", name.c_str(), (long long)QFileInfo(path).size(),
                int(n > 0 ? n - 1 : 0), output);
}

// The peak resident memory of this process's own address space (the rusage figure of a spawned
// child also counts its parent's, from before the exec).
double peakResidentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

int readOnce(const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    QElapsedTimer timer;
    timer.start();
    const bool accepted = read(bytes);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("ms=%.2f result=%s peak_rss_mb=%.1f\n", ms, accepted ? "accepted" : "refused",
                peakResidentMegabytes());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0)
        return readOnce(argv[2]);
    QGuiApplication app(argc, argv);
    bench::runBenchmarks(argc, argv);
    QTemporaryDir folder;
    for (const auto& [name, bytes] : files()) {
        const QString path = folder.filePath(QString::fromStdString(name) + ".plist");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        file.close();
        readInFreshProcess(name, path);
    }
    return 0;
}
