// Where a program's start-up goes: the start of quizhost, quizplayer or the bare window, the
// way the programs start. At every stage it prints a line "<stage> <time> <cpu> <threads>
// <pooled>": the steady-clock time (the clock every process of the machine shares) and the
// process's CPU time, both in nanoseconds, the number of its threads and of those of them that
// belong to Qt's thread pool.
//   main         main() entered: the program and its libraries are loaded
//   application  QApplication made: the display connected, the platform plugin loaded
//   window       the window built, with all its controls
//   shown        showMaximized returned: the native window made and asked to map
//   exposed      the display's first Expose event arrives
//   painted      that event handled: the window drawn into and handed to the display
//   kz_start_stages host|player|label|no-text
// It then runs its event loop like the program until it is stopped.

#include <dirent.h>

#include <QApplication>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "benchmarks/bare_window.h"
#include "benchmarks/steady_time.h"
#include "exchange/text_line_file.h"
#include "host/window/host_window.h"
#include "player/window/player_window.h"
#include "window/program_start.h"

namespace {

// Qt names the threads of its pool "Thread (pooled)".
void count_threads(int& threads, int& pooled) {
    threads = pooled = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return;
    while (const dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        ++threads;
        std::string name;
        std::getline(std::ifstream(std::string("/proc/self/task/") + task->d_name + "/comm"), name);
        if (name == "Thread (pooled)") ++pooled;
    }
    closedir(tasks);
}

void stage(const char* name) {
    timespec cpu;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const long long at = now_ns();
    int threads, pooled;
    count_threads(threads, pooled);
    std::printf("%s\t%lld\t%lld\t%d\t%d\n", name, at, cpu.tv_sec * 1'000'000'000LL + cpu.tv_nsec,
                threads, pooled);
    std::fflush(stdout);
}

// Notes the first Expose event that reaches a window, before and after it is handled: the
// widgets paint their first frame while handling it.
class StagedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (seen_expose_ || event->type() != QEvent::Expose || !receiver->isWindowType())
            return QApplication::notify(receiver, event);
        seen_expose_ = true;
        stage("exposed");
        const bool handled = QApplication::notify(receiver, event);
        stage("painted");
        return handled;
    }

  private:
    bool seen_expose_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    stage("main");
    const char* mode = argc > 1 ? argv[1] : "";
    StagedApplication application(argc, argv);
    QApplication::setApplicationName(application_title());
    QApplication::setQuitOnLastWindowClosed(true);
    stage("application");
    std::unique_ptr<QWidget> window;
    if (std::strcmp(mode, "host") == 0)
        window = std::make_unique<HostWindow>(executable_path());
    else if (std::strcmp(mode, "player") == 0)
        window = std::make_unique<PlayerWindow>(executable_path());
    else if (std::strcmp(mode, "label") == 0 || std::strcmp(mode, "no-text") == 0)
        window = make_bare_window(std::strcmp(mode, "label") == 0);
    else {
        std::fprintf(stderr, "usage: kz_start_stages host|player|label|no-text\n");
        return 2;
    }
    stage("window");
    window->showMaximized();
    stage("shown");
    return application.exec();
}
