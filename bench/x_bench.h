// What the benchmarks on a real X server share: starting Xvfb with openbox, spawning the measured process (the
// benchmark itself, once a run, so that each run's peak resident set is its own) and reading its one line of
// figures, and asking the measured process's GUI thread from a driver thread through the event queue.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                   posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<std::string> env = extraEnv;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp, argv;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

inline void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// A column of p values as a spreadsheet copies it: LF breaks, ten bytes a line, as many lines as fit.
inline std::string PValueColumn(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 16);
  for (long i = 0; text.size() + 10 <= bytes; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "0.%07ld\n", (i * 7919) % 10000000);
    text += line;
  }
  return text;
}

// Runs f on the GUI thread through the event queue and waits for its answer.
template <class F>
auto InGui(F f) -> decltype(f()) {
  std::packaged_task<decltype(f())()> task(std::move(f));
  auto answer = task.get_future();
  QMetaObject::invokeMethod(
      qApp, [&task] { task(); }, Qt::QueuedConnection);
  return answer.get();
}

// Asks the GUI thread until the condition holds there, then once more, so that what the change queued (layout,
// painting) has run too; the time of that last answer, or a negative time when the limit passed first.
template <class F>
double UntilAnswered(Clock::time_point start, double limitMs, F condition) {
  while (!InGui(condition)) {
    if (MsSince(start) > limitMs) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  InGui([] { return true; });
  return MsSince(start);
}

inline void QuitFromDriver() {
  InGui([] { return QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
}

// Runs `self --measure args...` on the display and gives the line it writes, empty when it wrote none within the
// limit (plus set-up time); the process is ended either way.
inline std::string MeasureInChild(const char* self, const std::vector<std::string>& args, const std::string& display,
                                  double limitMs) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> command = {self, "--measure"};
  command.insert(command.end(), args.begin(), args.end());
  const pid_t pid = Spawn(command, {"DISPLAY=" + display}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string line;
  const auto start = Clock::now();
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    const double left = limitMs + 30000 - MsSince(start);
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buffer[256];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return line;
}

// Xvfb on a display it picks itself, with openbox managing its windows; ended when it goes.
class XSession {
 public:
  // None, with a line saying why the benchmark is skipped, where a tool is missing or Xvfb does not start.
  static std::optional<XSession> Start(const char* benchmark) {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip"}) {
      if (!OnPath(tool)) {
        std::printf("%s: skipped, %s is not installed (it needs Xvfb, openbox, xdotool and xclip)\n", benchmark, tool);
        return std::nullopt;
      }
    }
    int displayPipe[2];
    if (pipe(displayPipe) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, displayPipe[0]);
    XSession session;
    session.xvfb_ = Spawn(
        {"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {},
        &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(displayPipe[1]);
    std::string number;
    char c;
    while (read(displayPipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(displayPipe[0]);
    if (session.xvfb_ <= 0 || number.empty()) {
      std::printf("%s: skipped, Xvfb did not start\n", benchmark);
      return std::nullopt;
    }
    session.display_ = ":" + number;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    session.wm_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + session.display_}, &quiet);
    posix_spawn_file_actions_destroy(&quiet);
    // The window manager is up once it has published its desktops.
    const auto wmStart = Clock::now();
    while (!Run("DISPLAY=" + session.display_ + " xdotool get_num_desktops >/dev/null 2>&1") &&
           MsSince(wmStart) < 10000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return session;
  }
  XSession(XSession&& other) noexcept : xvfb_(other.xvfb_), wm_(other.wm_), display_(std::move(other.display_)) {
    other.xvfb_ = other.wm_ = -1;
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  XSession& operator=(XSession&&) = delete;
  ~XSession() {
    Stop(wm_);
    Stop(xvfb_);
  }
  const std::string& Display() const { return display_; }

 private:
  XSession() = default;
  pid_t xvfb_ = -1, wm_ = -1;
  std::string display_;
};

}  // namespace bench
