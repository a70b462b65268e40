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
#include <string>
#include <thread>
#include <vector>

#include "bench/x_bench.h"
#include "calculator/control_wnd.h"
#include "framework/controls.h"
#include "framework/internal/native.h"
#include "framework/services.h"

namespace {

using namespace bench;

// ---- the measured process

struct Figures {
  double otherPasteMs = -1, copyMs = -1, readMs = -1, ownPasteMs = -1;
  long readBytes = -1;
};

int Measure(int argc, char** argv, std::size_t bytes, double limitMs) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  SetMessagePresenterForTesting([](const std::string&) {});

  const std::string text = PValueColumn(bytes);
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
    QuitFromDriver();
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
  // Four steps, each within the limit; the child reports before it ends.
  const std::string line =
      MeasureInChild(self, {std::to_string(bytes), std::to_string(limitS * 1000)}, display, 4 * limitS * 1000);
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
  const std::optional<XSession> x = XSession::Start("bench_copy");
  if (!x) return 0;
  const std::string& display = x->Display();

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
  return 0;
}
