// AMF0 throughput (MB/s of AMF0 bytes) and allocations per message for the
// messages a room connection handles most: chat lines and member lists.
// Where librtmp is installed, the same bytes are also decoded with its
// AMF_Decode, the reference figure, and a summary prints both throughputs
// and their ratio. Without arguments every case runs five times in random
// interleaved order and the summary takes the medians.
//
// Allocations are counted by replacing the global allocation functions in
// this executable: operator new/delete, and (outside sanitizer builds, whose
// runtimes own malloc) malloc/calloc/realloc too, because Qt's containers
// allocate through malloc rather than operator new.
#include "platform/amf/Amf0.h"

#include <benchmark/benchmark.h>

#ifdef ZAVRI_HAVE_LIBRTMP
#include <librtmp/amf.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZAVRI_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAVRI_SANITIZED 1
#endif
#endif

namespace {
std::atomic<quint64> g_allocations{0};
std::atomic<quint64> g_allocatedBytes{0};

inline void countAllocation(std::size_t bytes)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_allocatedBytes.fetch_add(bytes, std::memory_order_relaxed);
}
} // namespace

#ifndef ZAVRI_SANITIZED
#define ZAVRI_COUNT_MALLOC 1
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void __libc_free(void *);

void *malloc(std::size_t bytes)
{
    countAllocation(bytes);
    return __libc_malloc(bytes);
}

void *calloc(std::size_t count, std::size_t size)
{
    countAllocation(count * size);
    return __libc_calloc(count, size);
}

void *realloc(void *p, std::size_t bytes)
{
    countAllocation(bytes);
    return __libc_realloc(p, bytes);
}

void free(void *p)
{
    __libc_free(p);
}
}
#endif

void *operator new(std::size_t bytes)
{
#ifndef ZAVRI_COUNT_MALLOC
    countAllocation(bytes);
#endif
    if (void *p = std::malloc(bytes ? bytes : 1))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t bytes)
{
    return operator new(bytes);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

using namespace zavri::amf;

namespace {

// A room chat line as the server pushes it: the method name, transaction 0,
// null, then the line as one object of twenty fields.
Values chatLine(int i)
{
    const QString n = QString::number(i);
    return {
        Value("CHAT"), Value(0.0), Value::null(),
        Value::object({
            {"ID", Value(QStringLiteral("9123") + n)},
            {"MID", Value("10452")},
            {"LTIME", Value(1765920000.0 + i)},
            {"SEX", Value("F")},
            {"NAME", Value(QString::fromUtf8("小雨") + n)},
            {"UID", Value("883421")},
            {"UID_TYPE", Value("UU")},
            {"FONTCOLOR", Value("0x336699")},
            {"FONTSIZE", Value("14")},
            {"SAY", Value(QString::fromUtf8("大家晚上好，今天的節目很精彩！Good evening everyone ") + n)},
            {"TONAME", Value(QString::fromUtf8("阿明"))},
            {"TOUID", Value("120077")},
            {"TOUID_TYPE", Value("UU")},
            {"TOSEX", Value("M")},
            {"AUTOTO", Value("0")},
            {"PHOTO", Value("https://img.example.test/photo/883421_s.jpg")},
            {"WORD_MOOD", Value("3")},
            {"DATA", Value("")},
            {"DATA_TYPE", Value("0")},
            {"ROOM", Value("10452")},
        }),
    };
}

// A member list push: fifty records of twenty positional texts each; lists
// of different variants name different members.
Values memberList(int variant)
{
    Values records;
    for (int i = 0; i < 50; ++i) {
        const QString n = QString::number(variant * 50 + i);
        records.append(Value(Values{
            Value(QString::fromUtf8("會員") + n), Value("1"), Value(i % 2 ? "F" : "M"), Value("1765920000"),
            Value("12"), Value(QStringLiteral("7") + n), Value("10.0.0.7"), Value("3"), Value("0"),
            Value("UU"), Value("0"), Value("0"), Value("0"), Value("0"), Value("150"), Value("10452"),
            Value("10452"), Value(QStringLiteral("c") + n), Value(QStringLiteral("https://img.example.test/p/") + n + "_s.jpg"),
            Value(""),
        }));
    }
    return {Value("read_array"), Value(0.0), Value::null(), Value(records)};
}

// Each case cycles through this many different messages of its kind, so
// that the texts that differ from one message to the next (ids, names, the
// line said) differ in the measurement too.
constexpr int kVariants = 32;

struct Messages {
    std::vector<Values> values;
    std::vector<QByteArray> bytes;
    qint64 totalBytes = 0;
};

template <Values (*Make)(int)>
Messages messages()
{
    Messages m;
    for (int i = 0; i < kVariants; ++i) {
        m.values.push_back(Make(i));
        m.bytes.push_back(encodeAll(m.values.back()));
        m.totalBytes += m.bytes.back().size();
    }
    return m;
}

void report(benchmark::State &state, qint64 bytesPerMessage, quint64 allocations, quint64 allocatedBytes)
{
    const auto messages = state.iterations();
    state.SetBytesProcessed(messages * bytesPerMessage);
    state.SetItemsProcessed(messages);
    state.counters["msg_bytes"] = double(bytesPerMessage);
    state.counters["allocs/msg"] = double(allocations) / double(messages);
    state.counters["alloc_bytes/msg"] = double(allocatedBytes) / double(messages);
}

template <Values (*Make)(int)>
void encodeBench(benchmark::State &state)
{
    const Messages m = messages<Make>();
    const quint64 a0 = g_allocations, b0 = g_allocatedBytes;
    size_t i = 0;
    for (auto _ : state) {
        QByteArray out = encodeAll(m.values[i]);
        benchmark::DoNotOptimize(out.data());
        i = (i + 1) % m.values.size();
    }
    report(state, m.totalBytes / kVariants, g_allocations - a0, g_allocatedBytes - b0);
}

template <Values (*Make)(int)>
void decodeBench(benchmark::State &state)
{
    const Messages m = messages<Make>();
    const quint64 a0 = g_allocations, b0 = g_allocatedBytes;
    size_t i = 0;
    for (auto _ : state) {
        DecodeResult r = decodeAll(m.bytes[i]);
        benchmark::DoNotOptimize(r.values.data());
        i = (i + 1) % m.bytes.size();
    }
    report(state, m.totalBytes / kVariants, g_allocations - a0, g_allocatedBytes - b0);
}

// Decoding and then reading every text the way the room's handlers do: the
// properties of an object by their known names, the elements of a list by
// index, each through toText(). Decoded texts convert when read, so this
// shows what reading costs on top of decoding.
qsizetype readTexts(const Value &decoded, const Value &built)
{
    qsizetype n = 0;
    if (built.hasProperties()) {
        for (const Property &p : built.properties())
            n += decoded.property(p.name).toText().size();
    } else if (built.type() == Type::StrictArray) {
        for (qsizetype i = 0; i < decoded.size(); ++i)
            n += readTexts(decoded.at(i), built.at(i));
    } else {
        n += decoded.toText().size();
    }
    return n;
}

template <Values (*Make)(int)>
void decodeReadBench(benchmark::State &state)
{
    const Messages m = messages<Make>();
    const quint64 a0 = g_allocations, b0 = g_allocatedBytes;
    size_t i = 0;
    for (auto _ : state) {
        DecodeResult r = decodeAll(m.bytes[i]);
        qsizetype n = 0;
        for (qsizetype j = 0; j < r.values.size(); ++j)
            n += readTexts(r.values.at(j), m.values[i].at(j));
        benchmark::DoNotOptimize(n);
        i = (i + 1) % m.bytes.size();
    }
    report(state, m.totalBytes / kVariants, g_allocations - a0, g_allocatedBytes - b0);
}

#ifdef ZAVRI_HAVE_LIBRTMP
// The same bytes through librtmp's public AMF API. AMF_Decode leaves texts as
// views into the buffer (no conversion, no copy); AMF_Reset frees the
// property arrays it allocated.
template <Values (*Make)(int)>
void referenceDecodeBench(benchmark::State &state)
{
    const Messages m = messages<Make>();
    for (size_t i = 0; i < m.bytes.size(); ++i) {
        AMFObject check;
        const int used = AMF_Decode(&check, m.bytes[i].constData(), int(m.bytes[i].size()), 0);
        const int values = check.o_num;
        AMF_Reset(&check);
        if (used != m.bytes[i].size() || values != int(m.values[i].size())) {
            state.SkipWithError("AMF_Decode does not read the message whole");
            return;
        }
    }
    const quint64 a0 = g_allocations, b0 = g_allocatedBytes;
    size_t i = 0;
    for (auto _ : state) {
        AMFObject object;
        const int used = AMF_Decode(&object, m.bytes[i].constData(), int(m.bytes[i].size()), 0);
        benchmark::DoNotOptimize(used);
        benchmark::DoNotOptimize(object.o_props);
        AMF_Reset(&object);
        i = (i + 1) % m.bytes.size();
    }
    report(state, m.totalBytes / kVariants, g_allocations - a0, g_allocatedBytes - b0);
}
#endif

// Prints the usual console output and, at the end, per message kind the
// median decoding throughput of this project and of the reference, their
// ratio and the allocations per message.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const auto bytes = run.counters.find("msg_bytes");
            const auto allocs = run.counters.find("allocs/msg");
            if (bytes == run.counters.end() || allocs == run.counters.end())
                continue;
            // Adjusted real time is per iteration, in the run's time unit.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Sample &s = m_samples[run.run_name.function_name];
            s.mbPerSecond.push_back(bytes->second.value / seconds / 1e6);
            s.allocations = allocs->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nAMF0 decoding, medians (MB/s of AMF0 bytes):\n");
        std::printf("%-14s %12s %12s %8s %14s %14s\n", "message", "zavri", "AMF_Decode", "ratio",
                    "zavri allocs", "ref. allocs");
        for (const char *message : {"chat_line", "member_list"}) {
            const Sample *own = find(std::string("amf0_decode/") + message);
            const Sample *ref = find(std::string("amf0_decode_librtmp/") + message);
            if (!own)
                continue;
            if (!ref) {
                std::printf("%-14s %12.1f %12s %8s %14.1f %14s\n", message, median(*own), "-", "-",
                            own->allocations, "-");
                continue;
            }
            std::printf("%-14s %12.1f %12.1f %7.2fx %14.1f %14.1f\n", message, median(*own), median(*ref),
                        median(*own) / median(*ref), own->allocations, ref->allocations);
        }
#ifndef ZAVRI_HAVE_LIBRTMP
        std::printf("reference missing: librtmp (pkg-config librtmp) was not found when this was built\n");
#endif
    }

private:
    struct Sample {
        std::vector<double> mbPerSecond;
        double allocations = 0;
    };

    const Sample *find(const std::string &name) const
    {
        const auto it = m_samples.find(name);
        return it == m_samples.end() ? nullptr : &it->second;
    }

    static double median(Sample s)
    {
        std::sort(s.mbPerSecond.begin(), s.mbPerSecond.end());
        const size_t n = s.mbPerSecond.size();
        return n % 2 ? s.mbPerSecond[n / 2] : (s.mbPerSecond[n / 2 - 1] + s.mbPerSecond[n / 2]) / 2;
    }

    std::map<std::string, Sample> m_samples;
};

} // namespace

BENCHMARK(encodeBench<chatLine>)->Name("amf0_encode/chat_line");
BENCHMARK(decodeBench<chatLine>)->Name("amf0_decode/chat_line");
#ifdef ZAVRI_HAVE_LIBRTMP
BENCHMARK(referenceDecodeBench<chatLine>)->Name("amf0_decode_librtmp/chat_line");
#endif
BENCHMARK(decodeReadBench<chatLine>)->Name("amf0_decode_read/chat_line");
BENCHMARK(encodeBench<memberList>)->Name("amf0_encode/member_list");
BENCHMARK(decodeBench<memberList>)->Name("amf0_decode/member_list");
BENCHMARK(decodeReadBench<memberList>)->Name("amf0_decode_read/member_list");
#ifdef ZAVRI_HAVE_LIBRTMP
BENCHMARK(referenceDecodeBench<memberList>)->Name("amf0_decode_librtmp/member_list");
#endif

int main(int argc, char **argv)
{
    // Without arguments: five rounds, the cases interleaved at random, so
    // that drift of the machine hits the project and the reference alike.
    std::vector<char *> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=5";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (argc == 1) {
        args.push_back(repetitions);
        args.push_back(interleave);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
#ifdef ZAVRI_COUNT_MALLOC
    std::printf("allocs/msg and alloc_bytes/msg count every malloc, calloc, realloc and operator new\n");
#else
    std::printf("sanitizer build: allocs/msg and alloc_bytes/msg count operator new only, not Qt's "
                "malloc-based containers; timings are not representative\n");
#endif
#ifndef ZAVRI_HAVE_LIBRTMP
    std::printf("reference missing: built without librtmp, AMF_Decode is not measured\n");
#endif
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
