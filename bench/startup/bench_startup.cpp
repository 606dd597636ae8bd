// Start to first frame of the app and of a minimal Qt Quick window
// (bench_startup_minimal), started in turns N times each on the offscreen
// platform. Each program is asked (ZAVRI_FIRST_FRAME_STAMP) to print the
// steady-clock time of its first swapped frame; the time from just before
// the fork to that stamp is one sample. The program is then killed.
//
// The app runs against nothing: its hosts are the defaults on 127.0.0.1,
// where nothing answers, so no network reply is waited for; HOME and the XDG
// folders point to a fresh temporary folder, so no stored login or settings
// file takes part.
//
// Usage: bench_startup [runs [app]]   (default 30 runs, the app built here)
#include "Median.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Starts program, waits for its "first-frame <ns>" line and returns the
// milliseconds from the fork to that stamp, or a negative value.
double runOnce(const char *program)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    const long long start = nowNs();
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE *in = fdopen(out[0], "r");
    double ms = -1;
    char line[256];
    while (in && std::fgets(line, sizeof line, in)) {
        long long stamp = 0;
        if (std::sscanf(line, "first-frame %lld", &stamp) == 1) {
            ms = double(stamp - start) / 1e6;
            break;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (in)
        std::fclose(in);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const char *appPath = argc > 2 ? argv[2] : ZAVRI_APP_PATH;

    char folder[] = "/tmp/zavri-bench-startup-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string home = folder;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("ZAVRI_FIRST_FRAME_STAMP", "1", 1);
    for (const char *name : {"ZAVRI_CONFIG", "ZAVRI_WEB_BASE", "ZAVRI_DIRECTORY_HOST", "ZAVRI_PRIVATE_HOST",
                             "ZAVRI_ROOM_HOST", "ZAVRI_VERIFY_BASE", "ZAVRI_CONTENT_BASE", "ZAVRI_REACH_PROBE",
                             "ZAVRI_RTMP_PORTS"})
        unsetenv(name);

    // One untimed start of each warms the page cache.
    runOnce(appPath);
    runOnce(ZAVRI_MINIMAL_PATH);

    std::vector<double> app, minimal;
    for (int i = 0; i < runs; ++i) {
        const double a = runOnce(appPath);
        const double m = runOnce(ZAVRI_MINIMAL_PATH);
        if (a < 0 || m < 0) {
            std::fprintf(stderr, "bench_startup: a program did not report its first frame\n");
            return 1;
        }
        app.push_back(a);
        minimal.push_back(m);
    }
    std::error_code error;
    std::filesystem::remove_all(home, error);

    const double appMedian = median(app);
    const double minimalMedian = median(minimal);
    std::printf("start to first frame, %d runs each, offscreen\n", runs);
    std::printf("  app                %8.1f ms (min %.1f, max %.1f)\n", appMedian,
                *std::min_element(app.begin(), app.end()), *std::max_element(app.begin(), app.end()));
    std::printf("  minimal Qt Quick   %8.1f ms (min %.1f, max %.1f)\n", minimalMedian,
                *std::min_element(minimal.begin(), minimal.end()),
                *std::max_element(minimal.begin(), minimal.end()));
    std::printf("  ratio              %8.2f x\n", appMedian / minimalMedian);
    return 0;
}
