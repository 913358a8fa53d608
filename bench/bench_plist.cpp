// Reading binary property lists of 1 MB and 4 MB:
//   hostile:    arrays that hold the next array 2^16 or 2^18 times, four levels deep, so the file
//               would expand to 2^64 values and more; the reader must refuse it;
//   legitimate: documents of as many distinct frame-line-like dictionaries as fill the size.
// Each is read in this process (Google Benchmark) and once in a fresh process, as a user's
// application meets it, with that process's peak memory.
#include <platform/Foundation/PropertyList.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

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

// Four arrays, each holding the next `width` times, and a string at the bottom.
QByteArray hostile(std::uint32_t width) {
    constexpr int levels = 4;
    QByteArray out("bplist00");
    std::vector<std::uint64_t> offsets;
    for (int level = 0; level < levels; ++level) {
        offsets.push_back(std::uint64_t(out.size()));
        out += QByteArray("\xAF\x12", 2) + bigEndian(width, 4);
        out += bigEndian(std::uint64_t(level + 1), 4).repeated(width);
    }
    offsets.push_back(std::uint64_t(out.size()));
    out += "\x51x";
    const auto table = std::uint64_t(out.size());
    for (std::uint64_t offset : offsets)
        out += bigEndian(offset, 4);
    out += QByteArray(6, '\0');
    out += char(4);
    out += char(4);
    out += bigEndian(offsets.size(), 8) + bigEndian(0, 8) + bigEndian(table, 8);
    return out;
}

Value colour(double r, double g, double b, double a) {
    Dictionary d;
    d.set(QStringLiteral("red"), Value(r));
    d.set(QStringLiteral("green"), Value(g));
    d.set(QStringLiteral("blue"), Value(b));
    d.set(QStringLiteral("alpha"), Value(a));
    return Value(d);
}

// Distinct dictionaries shaped like frame lines until the file reaches `size` bytes.
QByteArray legitimate(qsizetype size) {
    Value::Array lines;
    QByteArray bytes;
    for (int round = 0; bytes.size() < size; ++round) {
        for (int i = 0; i < 2000; ++i) {
            const int n = int(lines.size());
            Dictionary none;
            none.set(QStringLiteral("none"), Value(Dictionary{}));
            Dictionary line;
            line.set(QStringLiteral("id"),
                     Value(QUuid::createUuid().toString(QUuid::WithoutBraces)));
            line.set(QStringLiteral("width"), Value(1.0 + n % 97));
            line.set(QStringLiteral("height"), Value(1.0 + n % 89));
            line.set(QStringLiteral("lineColor"), colour(n % 7 / 7.0, n % 11 / 11.0, 0.5, 1));
            line.set(QStringLiteral("fillColor"), colour(0, 0, 0, n % 5 / 5.0));
            line.set(QStringLiteral("weight"), Value(1.0 + n % 13));
            line.set(QStringLiteral("rowType"), Value(none));
            line.set(QStringLiteral("columnType"), Value(none));
            line.set(QStringLiteral("children"), Value(Value::Array{}));
            lines.push_back(Value(line));
        }
        Dictionary root;
        root.set(QStringLiteral("ratios"), Value(lines));
        bytes = platform::plist::serialize(Value(root), platform::plist::Format::binary);
    }
    return bytes;
}

const std::map<std::string, QByteArray>& files() {
    static const std::map<std::string, QByteArray> all = {
        {"hostile_1MB", hostile(1u << 16)},
        {"hostile_4MB", hostile(1u << 18)},
        {"legitimate_1MB", legitimate(1 << 20)},
        {"legitimate_4MB", legitimate(4 << 20)},
    };
    return all;
}

bool read(const QByteArray& bytes) {
    try {
        benchmark::DoNotOptimize(platform::plist::parse(bytes));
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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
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
