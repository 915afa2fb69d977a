// Runs the real program headless in a folder of the test's, the way CI and
// unattended checks do, with a bound on real time.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace program_run {

// The program built beside the tests (they run in the build's tests
// folder); empty when it was not built.
inline std::string ProgramPath() {
  const std::filesystem::path p = std::filesystem::current_path() / ".." / "game" / "halcyris";
  return std::filesystem::exists(p) ? std::filesystem::canonical(p).string() : std::string();
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Result {
  int exit_code = -1;  // -1: killed by a signal or by the time bound
  std::string err;     // what it wrote on stderr
};

// What a program inherits from the one that starts it besides its
// environment: signals set to be ignored (a shell's background job, nohup)
// and a file-size limit (ulimit -f).
struct Inherited {
  std::vector<int> ignored_signals;
  long long file_size_limit = -1;  // bytes; -1: none
};

// Starts `program` in `dir` with the dummy drivers, a lock file of its own
// in `dir` (unless `env` names another) and `env` added; its stderr goes to
// dir/stderr.txt. The termination signals start at their defaults unless
// `inherited` ignores them. Returns its process id.
inline pid_t Start(const std::string& program, const std::string& dir,
                   const std::vector<std::string>& env, const Inherited& inherited = {}) {
  const std::string err_path = dir + "/stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    for (int sig : {SIGTERM, SIGINT, SIGXFSZ}) signal(sig, SIG_DFL);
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
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KESTO_INSTANCE_LOCK", (dir + "/Kesto.lock").c_str(), 1);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  return pid;
}

// Waits for a program Start began, killing it after `max_seconds`.
inline Result Wait(pid_t pid, const std::string& dir, int max_seconds = 120) {
  Result r;
  int status = 0;
  bool killed = false;
  for (int waited_ms = 0; waitpid(pid, &status, WNOHANG) == 0; waited_ms += 20) {
    if (waited_ms > max_seconds * 1000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      killed = true;
      break;
    }
    usleep(20000);
  }
  if (!killed && WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  r.err = ReadFile(dir + "/stderr.txt");
  return r;
}

// Start and Wait in one.
inline Result Run(const std::string& program, const std::string& dir,
                  const std::vector<std::string>& env, int max_seconds = 120) {
  return Wait(Start(program, dir, env), dir, max_seconds);
}

}  // namespace program_run
