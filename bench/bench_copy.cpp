// A copy of a large text out of the calculator's p-value field, on a real X server: Xvfb with openbox, the xcb
// platform, keys from xdotool, another program reading the clipboard with xclip. Each run is a fresh process:
//
// 1. the text, owned by xclip, is pasted with Ctrl+V into the empty field (the paste from another owner);
// 2. Ctrl+A, Ctrl+C and End sent together: the copy counts as answered when End has reached the field (the
//    selection is gone, the program owns the clipboard) and the GUI thread answers once more;
// 3. `xclip -o` reads the clipboard, which the program now owns, into a file: the time until it has read it all;
// 4. Ctrl+A Ctrl+C again, for a copy that nothing has read yet; the field is emptied and the program's own copy
//    pasted with Ctrl+V (the paste from its own clipboard).
//
// The GUI thread is asked from another thread through the event queue every few milliseconds, as in bench_paste.
//
// Usage: bench_copy [megabytes] [--runs n] [--timeout seconds]   (default: 5 MB, 3 runs, 120 s a step)
// Skips with a message where Xvfb, openbox, xdotool or xclip is missing.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "calculator/control_wnd.h"
#include "framework/controls.h"
#include "framework/internal/native.h"
#include "framework/services.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool OnPath(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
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

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// ---- the measured process

// Runs f on the GUI thread through the event queue and waits for its answer.
template <class F>
auto InGui(F f) -> decltype(f()) {
  std::packaged_task<decltype(f())()> task(std::move(f));
  auto answer = task.get_future();
  QMetaObject::invokeMethod(
      qApp, [&task] { task(); }, Qt::QueuedConnection);
  return answer.get();
}

// Asks the GUI thread until the condition holds there, then once more; the time of that last answer, or a
// negative time when the limit passed first.
template <class F>
double UntilAnswered(Clock::time_point start, double limitMs, F condition) {
  while (!InGui(condition)) {
    if (MsSince(start) > limitMs) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  InGui([] { return true; });
  return MsSince(start);
}

struct Figures {
  double otherPasteMs = -1, copyMs = -1, readMs = -1, ownPasteMs = -1;
  long readBytes = -1;
};

int Measure(int argc, char** argv, std::size_t bytes, double limitMs) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  SetMessagePresenterForTesting([](const std::string&) {});

  // A column of p values as a spreadsheet copies it: LF breaks, ten bytes a line.
  std::string text;
  text.reserve(bytes + 16);
  for (long i = 0; text.size() + 10 <= bytes; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "0.%07ld\n", (i * 7919) % 10000000);
    text += line;
  }
  const long lines = static_cast<long>(text.size() / 10);
  char path[] = "/tmp/bench_copy_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 2;
  close(fd);
  const std::string readPath = std::string(path) + ".read";

  Ref<ControlWnd> window = ControlWnd::Implicit();
  window->Show();
  Ref<TextArea> field = window->InputFld1();
  auto* edit = static_cast<QPlainTextEdit*>(internal::Native::Widget(*field));
  const auto fullyPasted = [&] { return edit->document()->characterCount() > lines * 9; };
  const auto focusField = [&] {
    edit->window()->activateWindow();
    field->SetFocus();
    return edit->window()->isActiveWindow() && edit->hasFocus();
  };

  int result = 0;
  Figures f;
  std::thread driver([&] {
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // In the foreground (-verbose), so that it can be stopped.
    const pid_t owner = Spawn({"xclip", "-verbose", "-selection", "clipboard", "-i", path}, {}, &quiet);
    posix_spawn_file_actions_destroy(&quiet);
    const auto ready = Clock::now();
    while (!Run("timeout 2 xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1") && MsSince(ready) < 10000) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    while (!InGui(focusField)) {
      if (MsSince(ready) > 10000) {
        std::fprintf(stderr, "the calculator window never took the focus\n");
        result = 1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // 1. The paste from another owner. A key sent while the window manager still settles the focus can be lost:
    // when the field is still empty two seconds later, the key is sent again (the transfer blocks the GUI thread,
    // so a paste under way answers nothing meanwhile).
    auto start = Clock::now();
    Run("xdotool key --clearmodifiers ctrl+v");
    for (int sent = 1; result == 0;) {
      if (InGui(fullyPasted)) {
        InGui([] { return true; });
        f.otherPasteMs = MsSince(start);
        break;
      }
      if (MsSince(start) > limitMs) break;
      if (InGui([&] { return edit->document()->characterCount() <= 1; }) && MsSince(start) > 2000 && sent < 5) {
        InGui(focusField);
        start = Clock::now();
        Run("xdotool key --clearmodifiers ctrl+v");
        ++sent;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Stop(owner);

    // 2. Ctrl+A Ctrl+C, then the next key. Selecting sets the X primary selection, a copy of its own.
    const auto copyAll = [&] {
      const auto copyStart = Clock::now();
      Run("xdotool key --clearmodifiers ctrl+a ctrl+c End");
      return UntilAnswered(copyStart, limitMs, [&] {
        return !edit->textCursor().hasSelection() && QGuiApplication::clipboard()->ownsClipboard();
      });
    };
    if (f.otherPasteMs >= 0) f.copyMs = copyAll();

    // 3. Another program reads the copy.
    if (f.copyMs >= 0) {
      posix_spawn_file_actions_t out;
      posix_spawn_file_actions_init(&out);
      posix_spawn_file_actions_addopen(&out, STDOUT_FILENO, readPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      start = Clock::now();
      const pid_t reader =
          Spawn({"timeout", std::to_string(static_cast<int>(limitMs / 1000)), "xclip", "-o", "-selection", "clipboard"},
                {}, &out);
      posix_spawn_file_actions_destroy(&out);
      int status = 0;
      if (reader > 0 && waitpid(reader, &status, 0) == reader && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        f.readMs = MsSince(start);
        struct stat st {};
        if (stat(readPath.c_str(), &st) == 0) f.readBytes = static_cast<long>(st.st_size);
      }
      unlink(readPath.c_str());
    }

    // 4. The program's own copy, made anew (the read above may have converted the first one), pasted into the
    // emptied field.
    if (f.copyMs >= 0 && copyAll() >= 0) {
      InGui([&] {
        field->Text("");
        return focusField();
      });
      start = Clock::now();
      Run("xdotool key --clearmodifiers ctrl+v");
      f.ownPasteMs = UntilAnswered(start, limitMs, fullyPasted);
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld %.1f %.1f %.1f %.1f %ld %ld\n", lines, f.otherPasteMs, f.copyMs, f.readMs, f.ownPasteMs,
                f.readBytes, usage.ru_maxrss);
    std::fflush(stdout);
    InGui([] { return QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
  });
  app.exec();
  driver.join();
  unlink(path);
  // The window's Close handler would end the run-time; the process ends here anyway.
  std::_Exit(result);
}

// ---- the driver: one X server, one process a run

struct Outcome {
  bool finished = false;
  long lines = 0;
  Figures f;
  long peakKiB = 0;
};

Outcome RunOnce(const char* self, std::size_t bytes, double limitS, const std::string& display) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = Spawn({self, "--measure", std::to_string(bytes), std::to_string(limitS * 1000)}, {"DISPLAY=" + display},
                    &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string line;
  char buffer[256];
  // Four steps, each within the limit; the child reports before it ends.
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<size_t>(got));
  close(fds[0]);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  Outcome o;
  o.finished = std::sscanf(line.c_str(), "%ld %lf %lf %lf %lf %ld %ld", &o.lines, &o.f.otherPasteMs, &o.f.copyMs,
                           &o.f.readMs, &o.f.ownPasteMs, &o.f.readBytes, &o.peakKiB) == 7;
  return o;
}

std::string Figure(double ms) {
  if (ms < 0) return "none";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f ms", ms);
  return text;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--measure") {
    int qtArgc = 1;
    return Measure(qtArgc, argv, std::stoul(argv[2]), std::stod(argv[3]));
  }
  double megabytes = 5, limitS = 120;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--timeout" && i + 1 < argc) {
      limitS = std::stod(argv[++i]);
    } else if (arg == "--runs" && i + 1 < argc) {
      runs = std::stoi(argv[++i]);
    } else {
      megabytes = std::stod(arg);
    }
  }
  for (const char* tool : {"Xvfb", "openbox", "xdotool", "xclip"}) {
    if (!OnPath(tool)) {
      std::printf("bench_copy: skipped, %s is not installed (it needs Xvfb, openbox, xdotool and xclip)\n", tool);
      return 0;
    }
  }

  int displayPipe[2];
  if (pipe(displayPipe) != 0) return 2;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, displayPipe[0]);
  const pid_t xvfb =
      Spawn({"Xvfb", "-displayfd", std::to_string(displayPipe[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            {}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(displayPipe[1]);
  std::string number;
  char c;
  while (read(displayPipe[0], &c, 1) == 1 && c != '\n') number += c;
  close(displayPipe[0]);
  if (xvfb <= 0 || number.empty()) {
    std::printf("bench_copy: skipped, Xvfb did not start\n");
    Stop(xvfb);
    return 0;
  }
  const std::string display = ":" + number;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t wm = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display}, &quiet);
  posix_spawn_file_actions_destroy(&quiet);
  const auto wmStart = Clock::now();
  while (!Run("DISPLAY=" + display + " xdotool get_num_desktops >/dev/null 2>&1") && MsSince(wmStart) < 10000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  const auto bytes = static_cast<std::size_t>(megabytes * 1024 * 1024);
  std::printf("Copy out of the p-value field, %.2f MB (Xvfb, openbox, xcb; keys from xdotool)\n", megabytes);
  std::printf("  %4s %16s %22s %16s %16s %10s %10s\n", "run", "paste from xclip", "Ctrl+A Ctrl+C End", "xclip -o reads",
              "paste own copy", "own/xclip", "peak RSS");
  std::vector<double> other, copy, read, own, ratio;
  for (int run = 1; run <= runs; ++run) {
    const Outcome o = RunOnce(argv[0], bytes, limitS, display);
    if (!o.finished) {
      std::printf("  %4d no result\n", run);
      continue;
    }
    if (o.f.readBytes != static_cast<long>(o.lines * 10)) {
      std::printf("  %4d xclip -o read %ld bytes, not the %ld copied\n", run, o.f.readBytes, o.lines * 10);
    }
    const double r = o.f.otherPasteMs > 0 && o.f.ownPasteMs > 0 ? o.f.ownPasteMs / o.f.otherPasteMs : -1;
    std::printf("  %4d %16s %22s %16s %16s %10.2f %7ld MB\n", run, Figure(o.f.otherPasteMs).c_str(),
                Figure(o.f.copyMs).c_str(), Figure(o.f.readMs).c_str(), Figure(o.f.ownPasteMs).c_str(), r,
                o.peakKiB / 1024);
    other.push_back(o.f.otherPasteMs);
    copy.push_back(o.f.copyMs);
    read.push_back(o.f.readMs);
    own.push_back(o.f.ownPasteMs);
    ratio.push_back(r);
  }
  std::printf("  %4s %16s %22s %16s %16s %10.2f\n", "med", Figure(Median(other)).c_str(), Figure(Median(copy)).c_str(),
              Figure(Median(read)).c_str(), Figure(Median(own)).c_str(), Median(ratio));
  std::printf("  goals: Ctrl+A Ctrl+C End <= 500 ms, xclip -o <= 1000 ms, own/xclip <= 1.5\n");
  Stop(wm);
  Stop(xvfb);
  return 0;
}
