// Runs a fuzz target without libFuzzer, for the short runs of the test suite: every seed file
// once, then random mutations of the seeds until the time is up. The same seed gives the same
// inputs. On a crash or a failed property the input is saved beside the run and shown in hex.
//
//   fuzz_<name> [-t SECONDS] [-s SEED] [-d DICT] [-m MAX_LEN] FILE_OR_FOLDER...
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

// This is the target each fuzz program links in; its return value is ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// The input under test, for the signal handler: it may only use async-signal-safe calls.
const uint8_t *gData = nullptr;
size_t gSize = 0;
// It is filled once in main, before the handlers are installed, as
// "<cwd>/crash-<program>-seed<N>"; snprintf cuts it to 4095 characters.
char gCrashPath[4096];

// It writes to stderr with write(2), since stdio is not async-signal-safe; a failed write is
// dropped.
void writeText(const char *s)
{
    if (::write(2, s, std::strlen(s)) < 0)
        return;
}

// It saves the input being run, prints up to 2048 of its bytes as hex, then ends the process with
// the same signal. The path depends only on program and seed, so O_TRUNC makes a later crash of
// the same run overwrite it.
void onFatalSignal(int sig)
{
    const int fd = ::open(gCrashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (::write(fd, gData, gSize) < 0)
            writeText("==fuzz== could not save the input\n");
        ::close(fd);
    }
    writeText("==fuzz== the input is saved in ");
    writeText(gCrashPath);
    writeText("\n==fuzz== input (hex): ");
    // The hex comes from a table lookup rather than printf, which is not async-signal-safe.
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < gSize && i < 2048; ++i) {
        const char pair[2] = {digits[gData[i] >> 4], digits[gData[i] & 15]};
        if (::write(2, pair, 2) < 0)
            break;
    }
    writeText(gSize > 2048 ? "...\n" : "\n");
    // The default action must be restored first, or raise would enter this handler again.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The globals are set before the call so the handler sees this input; they point into `input`,
// which must outlive the call.
void runOne(const Bytes &input)
{
    gData = input.data();
    gSize = input.size();
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

Bytes toBytes(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

// A libFuzzer dictionary line: name="value" with \\, \" and \xNN escapes.
bool parseDictLine(const std::string &line, Bytes &token)
{
    // The value lies between the first and the last quote. Empty lines, '#' comments and lines
    // with fewer than two quotes are refused.
    const size_t open = line.find('"'), close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open)
        return false;
    token.clear();
    for (size_t i = open + 1; i < close; ++i) {
        // A backslash just before the closing quote is kept as a plain byte.
        if (line[i] != '\\' || i + 1 >= close) {
            token.push_back(uint8_t(line[i]));
        } else if (line[i + 1] == 'x' && i + 3 < close) {
            token.push_back(uint8_t(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            token.push_back(uint8_t(line[++i]));
        }
    }
    // An empty value, as in name="", adds no token.
    return !token.empty();
}

// Byte-level mutations in the spirit of libFuzzer's, without its coverage feedback.
class TMutator {
public:
    // Every choice comes from FRandom. The same seed, seeds and tokens therefore give the same
    // input sequence; only how far it gets depends on the time.
    TMutator(uint64_t seed, std::vector<Bytes> tokens, size_t maxLen)
        : FRandom(seed), FTokens(std::move(tokens)), FMaxLen(maxLen)
    {}

    Bytes Mutate(Bytes b, const std::vector<Bytes> &corpus)
    {
        // Each mutant takes 1 to 4 steps.
        const size_t steps = 1 + Below(4);
        for (size_t i = 0; i < steps; ++i)
            Step(b, corpus);
        // The length limit is applied only after all steps, so a step in between may exceed it.
        if (b.size() > FMaxLen)
            b.resize(FMaxLen);
        return b;
    }

    // Below(0) is 0, so callers that index with it must check for emptiness first. FTokens is
    // never empty, because builtinTokens gives several.
    size_t Below(size_t n) { return n == 0 ? 0 : size_t(FRandom() % n); }

private:
    void Step(Bytes &b, const std::vector<Bytes> &corpus)
    {
        static const uint8_t special[] = {0x00, 0xFF, 0x7F, 0x80, 0x20,
                                          '\n', '\r', '\t', 0xC3, 0xA9};
        static const char *numbers[] = {
            "0",           "-1",         "2147483647",          "2147483648",
            "-2147483649", "4294967295", "0xFFFFFFFF",          "$80000000",
            "1e308",       "1e-400",     "9223372036854775808", "00"};
        // The insertion point is in [0, size], so the end counts too; cases that do not insert
        // ignore it.
        const size_t at = Below(b.size() + 1);
        // The ten cases are picked about equally often: flip a bit, set a special byte, insert a
        // random byte, erase, insert or overwrite a token, insert a chunk of this input or of a
        // seed, insert number text, or cut the tail.
        switch (Below(10)) {
        case 0:
            if (!b.empty())
                b[Below(b.size())] ^= uint8_t(1u << Below(8));
            break;
        case 1:
            if (!b.empty())
                b[Below(b.size())] = special[Below(sizeof special)];
            break;
        case 2: b.insert(b.begin() + at, uint8_t(FRandom())); break;
        case 3: Erase(b); break;
        case 4: Insert(b, at, FTokens[Below(FTokens.size())]); break;
        case 5: Overwrite(b, FTokens[Below(FTokens.size())]); break;
        case 6: Insert(b, at, Chunk(b)); break;
        // The corpus is main's seed list, which holds at least one entry by then.
        case 7: Insert(b, at, Chunk(corpus[Below(corpus.size())])); break;
        case 8: Insert(b, at, toBytes(numbers[Below(std::size(numbers))])); break;
        // The new size runs from half to all of it; size 10 becomes 5 + Below(6), so 5 to 10, and
        // size 1 becomes 0.
        default: b.resize(b.size() / 2 + Below(b.size() / 2 + 1)); break; // cut the tail
        }
    }
    void Insert(Bytes &b, size_t at, const Bytes &what)
    {
        b.insert(b.begin() + at, what.begin(), what.end());
    }
    // A token longer than the input is inserted instead. Otherwise it is copied where it fits
    // whole; size 5 with a 2-byte token starts at 0 to 3.
    void Overwrite(Bytes &b, const Bytes &what)
    {
        if (b.size() < what.size())
            return Insert(b, Below(b.size() + 1), what);
        std::copy(what.begin(), what.end(), b.begin() + Below(b.size() - what.size() + 1));
    }
    void Erase(Bytes &b)
    {
        if (b.empty())
            return;
        const size_t at = Below(b.size());
        // It erases 1 to 8 bytes, never past the end: at 3 of 5 it is min(8,2), so 1 or 2 bytes.
        b.erase(b.begin() + at, b.begin() + at + 1 + Below(std::min<size_t>(8, b.size() - at)));
    }
    Bytes Chunk(const Bytes &from)
    {
        if (from.empty())
            return {};
        const size_t at = Below(from.size());
        // The chunk is up to 64 bytes and stays inside `from`; an empty source gives an empty
        // chunk, which inserts nothing.
        const size_t n = 1 + Below(std::min<size_t>(64, from.size() - at));
        return Bytes(from.begin() + at, from.begin() + at + n);
    }

    std::mt19937_64 FRandom;
    std::vector<Bytes> FTokens;
    size_t FMaxLen;
};

std::vector<Bytes> builtinTokens()
{
    std::vector<Bytes> t;
    for (const char *s : {"[",   "]",  "=",  "\r\n", "\n", "\r",           "0x",       "$",
                          "-",   "+",  ".",  ",",    ";",  "\"",           "'",        "\\",
                          "/",   ":",  "..", " ",    "\t", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF",
                          "+/v", "+-", "?",  "*",    "E",  "AM",           "PM",       "<DIR>",
                          " -> "})
        t.push_back(toBytes(s));
    // A lone NUL, which is TFuzzInput's field separator, cannot be written as a C string literal
    // in the list above, so it is added here.
    t.push_back(Bytes{0});
    return t;
}

void readSeeds(const QString &path, std::vector<Bytes> &seeds)
{
    QStringList files;
    // Only the folder's own files are read, not subfolders, sorted by name so the seed order and
    // the run stay repeatable. An unreadable file stops the program with status 2.
    if (QFileInfo(path).isDir()) {
        for (const QString &name : QDir(path).entryList(QDir::Files, QDir::Name))
            files << path + '/' + name;
    } else {
        files << path;
    }
    for (const QString &file : files) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
            std::exit(2);
        }
        const QByteArray b = f.readAll();
        seeds.emplace_back(b.begin(), b.end());
    }
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 3;
    uint64_t seed = 1;
    size_t maxLen = 4096;
    std::vector<Bytes> seeds, tokens = builtinTokens();
    const std::string self = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given as the last argument has no value, so it falls to the usage branch.
        const bool hasValue = i + 1 < argc;
        if (a == "-t" && hasValue) {
            // atof gives 0 for text it cannot read, which leaves no time for mutations after the
            // seeds.
            seconds = std::atof(argv[++i]);
        } else if (a == "-s" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "-m" && hasValue) {
            maxLen = std::strtoull(argv[++i], nullptr, 10);
        } else if (a == "-d" && hasValue) {
            QFile dict(QString::fromLocal8Bit(argv[++i]));
            if (!dict.open(QIODevice::ReadOnly | QIODevice::Text)) {
                std::fprintf(stderr, "cannot read the dictionary %s\n", argv[i]);
                return 2;
            }
            Bytes token;
            // Each trimmed line that parses adds to the built-in tokens; the rest are skipped.
            while (!dict.atEnd())
                if (parseDictLine(dict.readLine().trimmed().toStdString(), token))
                    tokens.push_back(token);
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr,
                         "usage: %s [-t SECONDS] [-s SEED] [-d DICT] [-m MAX_LEN] "
                         "FILE_OR_FOLDER...\n",
                         self.c_str());
            return 2;
        } else {
            readSeeds(QString::fromLocal8Bit(argv[i]), seeds);
        }
    }
    std::snprintf(gCrashPath, sizeof gCrashPath, "%s/crash-%s-seed%llu",
                  QDir::currentPath().toLocal8Bit().constData(), self.c_str(),
                  static_cast<unsigned long long>(seed));
    // The handlers are set after parsing, so the crash path is ready before any input runs.
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, onFatalSignal);

    // The clock starts before the seed runs, so they count toward the time, and every seed runs
    // even past it.
    const auto start = std::chrono::steady_clock::now();
    for (const Bytes &s : seeds)
        runOne(s);
    // Without seeds, mutation starts from an empty input.
    if (seeds.empty())
        seeds.emplace_back();
    TMutator mutator(seed, tokens, maxLen);
    Bytes last = seeds.front();
    size_t runs = seeds.size(), chain = 0;
    double elapsed = 0;
    while (
        (elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count())
        < seconds) {
        // Half the time the last mutant is mutated further, so changes pile up, but not for
        // long: a long walk drifts to tiny inputs.
        const bool pile = chain < 8 && mutator.Below(2);
        // `chain` caps a pile-up at 8 steps, after which the next base is a seed again.
        chain = pile ? chain + 1 : 0;
        const Bytes &base = pile ? last : seeds[mutator.Below(seeds.size())];
        // Mutate takes its input by value, so `base` is copied before `last`, which it may refer
        // to, is replaced.
        last = mutator.Mutate(base, seeds);
        runOne(last);
        ++runs;
    }
    // It is reached only when nothing crashed; a failed property aborts through the handler.
    std::printf("%s: %zu seeds, %zu runs in %.1f s (%.0f/s), seed %llu: no finding\n", self.c_str(),
                seeds.size(), runs, elapsed, runs / std::max(elapsed, 1e-9),
                static_cast<unsigned long long>(seed));
    return 0;
}
