// Runs the real program headless in a folder of the test's, the way CI and
// unattended checks do, with a bound on real time that only a hang reaches.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace program_run {

// Ceilings on real time. The tests run beside other work: on a machine
// with twice as many busy processes as processors the program starts, runs
// its frames and ends several times slower than on an idle one, and the
// kernel may run the last of its threads (a nice-19 one, such as Mesa's
// shader cache thread) seconds after the rest have ended, holding back the
// end of the process. A test waits for the event it expects; only a hang
// reaches these.
//
// From an event (a signal, a lost display, a start that must fail) to the
// program's end.
inline constexpr int kEndCeilingSeconds = 60;
// A run of a few hundred frames, or its way to a point in it.
inline constexpr int kRunCeilingSeconds = 120;

// The program built beside the tests (they run in the build's tests
// folder); empty when it was not built.
inline std::string ProgramPath() {
  const std::filesystem::path p = std::filesystem::current_path() / ".." / "game" / "halcyris";
  return std::filesystem::exists(p) ? std::filesystem::canonical(p).string() : std::string();
}

// Seconds on the monotonic clock, for ceilings on real time.
inline double MonotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Result {
  int exit_code = -1;  // -1: killed by a signal or by the time bound
  int signal = 0;      // the signal that ended it, 0 when none did
  bool timed_out = false;
  std::string err;  // what it wrote on stderr
  double seconds = 0;  // from the call to Wait to the end (or to the kill)
  // From the call to Wait until stderr first held Wait's `watch` text;
  // -1 when it never did.
  double seconds_to_watch = -1;
};

// What a program inherits from the one that starts it besides its
// environment: signals set to be ignored (a shell's background job, nohup),
// a file-size limit (ulimit -f), the folder it starts in and its standard
// streams.
struct Inherited {
  std::vector<int> ignored_signals = {};
  long long file_size_limit = -1;  // bytes; -1: none
  // The folder holds the game's data folders (empty ones are made where it
  // has none), as a run folder does; false leaves it as the test made it.
  bool run_folder = true;
  // Variables taken out of the environment after the defaults are set.
  std::vector<std::string> unset_env = {};
  // stdout and stderr closed (a launcher that closes them); stderr.txt then
  // stays empty.
  bool std_streams_closed = false;
  // stderr a pipe whose reader has already gone.
  bool stderr_reader_gone = false;
};

// Starts `program` in `dir` with the dummy drivers, a lock file of its own
// in `dir` (unless `env` names another) and `env` added; its stderr goes to
// dir/stderr.txt. The termination signals and SIGPIPE start at their
// defaults unless `inherited` ignores them. Returns its process id.
inline pid_t Start(const std::string& program, const std::string& dir,
                   const std::vector<std::string>& env, const Inherited& inherited = {}) {
  const std::string err_path = dir + "/stderr.txt";
  if (inherited.run_folder) {
    const std::filesystem::path d(dir);
    if (!std::filesystem::exists(d / "bmp") && !std::filesystem::exists(d / "se") &&
        !std::filesystem::exists(d / "bgm")) {
      for (const char* data : {"bmp", "se", "bgm"}) std::filesystem::create_directory(d / data);
    }
  }
  const pid_t pid = fork();
  if (pid == 0) {
    for (int sig : {SIGTERM, SIGINT, SIGXFSZ, SIGPIPE}) signal(sig, SIG_DFL);
    for (int sig : inherited.ignored_signals) signal(sig, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (inherited.file_size_limit >= 0) {
      const rlim_t bytes = static_cast<rlim_t>(inherited.file_size_limit);
      const struct rlimit limit = {bytes, bytes};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
    }
    if (chdir(dir.c_str()) != 0) _exit(120);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    if (err > 2) close(err);
    if (inherited.stderr_reader_gone) {
      int ends[2];
      if (pipe(ends) != 0) _exit(123);
      dup2(ends[1], 2);
      close(ends[0]);
      close(ends[1]);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KESTO_INSTANCE_LOCK", (dir + "/Kesto.lock").c_str(), 1);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    for (const std::string& name : inherited.unset_env) unsetenv(name.c_str());
    if (inherited.std_streams_closed) {
      close(1);
      close(2);
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  return pid;
}

// Waits for a program Start began, killing it after `max_seconds`. With a
// `watch` text, notes when it first showed on the program's stderr.
inline Result Wait(pid_t pid, const std::string& dir, int max_seconds = kRunCeilingSeconds,
                   const std::string& watch = "") {
  const double start = MonotonicSeconds();
  const auto since_start = [start] { return MonotonicSeconds() - start; };
  const std::string err_path = dir + "/stderr.txt";
  Result r;
  int status = 0;
  bool killed = false;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (!watch.empty() && r.seconds_to_watch < 0 &&
        ReadFile(err_path).find(watch) != std::string::npos) {
      r.seconds_to_watch = since_start();
    }
    if (since_start() > max_seconds) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      killed = true;
      break;
    }
    usleep(20000);
  }
  r.seconds = since_start();
  r.timed_out = killed;
  if (!killed && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  if (!killed && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  r.err = ReadFile(err_path);
  if (!watch.empty() && r.seconds_to_watch < 0 && r.err.find(watch) != std::string::npos) {
    r.seconds_to_watch = r.seconds;
  }
  return r;
}

// Whether a program Start began is still running (an ended one is left to
// Wait).
inline bool Running(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

// Waits until the log in `dir` holds `text`; false when the program ended,
// or the run ceiling passed, without it.
inline bool WaitForLogLine(pid_t pid, const std::string& dir, const std::string& text) {
  const double deadline = MonotonicSeconds() + kRunCeilingSeconds;
  while (Running(pid) && MonotonicSeconds() < deadline) {
    if (ReadFile(dir + "/AppLog.txt").find(text) != std::string::npos) return true;
    usleep(20000);
  }
  return ReadFile(dir + "/AppLog.txt").find(text) != std::string::npos;
}

// Start and Wait in one.
inline Result Run(const std::string& program, const std::string& dir,
                  const std::vector<std::string>& env, int max_seconds = kRunCeilingSeconds) {
  return Wait(Start(program, dir, env), dir, max_seconds);
}

}  // namespace program_run
