// The editor's start-up as a user sees it: from starting the program to its main window
// being mapped on the X display. The benchmark runs its own Xvfb and starts the editor ten
// times, each with an empty home folder (no settings, no recovery copy), ending it with
// SIGTERM once the window is up; the median is the figure to read. TRILLIX_EDITOR, when
// set, names another build of the editor to start, for comparisons.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& e : extraEnv) env.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);  // later duplicates lose
  env.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), env.data()) != 0)
    throw std::runtime_error("cannot start " + argv[0]);
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// An Xvfb on a display number of its own choosing, so that the benchmark never meets
// another one already running.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      Stop(pid_);
      throw std::runtime_error("Xvfb did not start");
    }
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
      Stop(pid_);
      throw std::runtime_error("cannot open display " + name_);
    }
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, True);
  }
  ~VirtualDisplay() {
    XCloseDisplay(display_);
    Stop(pid_);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name_; }

  // Waits for a top-level window to be mapped. Without a window manager the editor's
  // main window is a child of the root, and the first one it maps.
  void WaitForMappedWindow() {
    XEvent event;
    do XNextEvent(display_, &event);
    while (event.type != MapNotify || event.xmap.event != DefaultRootWindow(display_));
  }
  // Drops the events so far: a window that an editor being ended mapped while going
  // (a message box) is not taken for the next one's.
  void Forget() { XSync(display_, True); }

 private:
  pid_t pid_ = 0;
  std::string name_;
  Display* display_ = nullptr;
};

VirtualDisplay* gDisplay = nullptr;

std::string EditorPath() {
  const char* other = std::getenv("TRILLIX_EDITOR");
  return other != nullptr && *other != '\0' ? other : TRILLIX_EDITOR_PATH;
}

void BM_StartUpToWindowMapped(benchmark::State& state) {
  const fs::path home = fs::temp_directory_path() / ("trillix-startup-" + std::to_string(getpid()));
  for (auto _ : state) {
    fs::remove_all(home);
    fs::create_directories(home);
    const auto start = std::chrono::steady_clock::now();
    const pid_t editor = Spawn({EditorPath()},
                               {"DISPLAY=" + gDisplay->Name(), "QT_QPA_PLATFORM=xcb", "HOME=" + home.string(),
                                "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                "XDG_DATA_HOME=" + (home / ".local/share").string()});
    gDisplay->WaitForMappedWindow();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(elapsed.count());
    Stop(editor);
    gDisplay->Forget();
  }
  fs::remove_all(home);
}
BENCHMARK(BM_StartUpToWindowMapped)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  try {
    VirtualDisplay display;
    gDisplay = &display;
    benchmark::RunSpecifiedBenchmarks();
    gDisplay = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_startup: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
