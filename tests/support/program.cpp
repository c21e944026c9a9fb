/*
 * Starts an X server and then the program as child processes, and works the program through a pipe
 * to its standard input, xdotool and direct X calls. The server must report its display before the
 * program can be started on it. Output goes to files that are read anew at each question, and the
 * window is looked up by its title over a fresh connection each time, so a caller waits by polling
 * through wait_until. Once has_ended has reaped the program, a process of 0 keeps later calls from
 * signalling that number again.
 */
#include "support/program.h"

#include "support/scratch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The child does not outlive the test, however that ends.
pid_t spawn(std::vector<std::string> command, const std::function<void()>& prepare)
{
    // These pointers lead into the strings of command, so it must not change before execvp, which
    // also needs the null at the end.
    std::vector<char*> words;
    for (std::string& word : command)
        words.push_back(word.data());
    words.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        // The setting survives execvp, but it follows the thread that forked: the child is killed
        // when that thread ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        prepare();
        execvp(words[0], words.data());
        // Reached only if execvp fails. Unlike exit, it runs none of the exit handlers copied from
        // the test.
        _exit(127);
    }
    return child;
}

void redirect(int descriptor, const std::string& file)
{
    dup2(open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666), descriptor);
}

// Both ends close on exec, so a child keeps only what it has put in place with dup2. Otherwise the
// program would hold the writing end of its own input and never see it end.
std::array<int, 2> make_pipe()
{
    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0)
        std::abort();
    return ends;
}

// The server finds a free display, and writes its number once it is ready.
std::string start_server(pid_t& server)
{
    const std::array<int, 2> ends = make_pipe();
    server = spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"}, [&] {
        dup2(ends[1], STDOUT_FILENO);
        redirect(STDERR_FILENO, "/dev/null");
    });
    // With this copy open, the loop below would hang if the server died without a newline. "99"
    // and a newline give ":99".
    close(ends[1]);
    std::string display = ":";
    for (char digit = 0; read(ends[0], &digit, 1) == 1 && digit != '\n';)
        display += digit;
    close(ends[0]);
    return display;
}

// Calls back with the program's window if it has one. It can vanish at any moment, so errors are expected.
void with_window(const std::string& name, const std::function<void(Display*, Window, const XWindowAttributes&)>& use)
{
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr)
        return;
    // Xlib's own handler would end the test process, for instance when the window closes between
    // two calls.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    Window root = 0, parent = 0, *windows = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &windows, &count);
    // Without a window manager to wrap it in a frame, the program's window is a direct child of
    // the root.
    for (const Window window : std::span(windows, count)) {
        XWindowAttributes place{};
        char* title = nullptr;
        XFetchName(display, window, &title);
        if (title != nullptr && std::string(title) == "Tovi" && XGetWindowAttributes(display, window, &place) != 0 &&
            place.map_state == IsViewable)
            use(display, window, place);
        XFree(title);
    }
    XFree(windows);
    XCloseDisplay(display);
}

void xdotool(const std::string& display, const std::string& commands)
{
    // The text passes through a shell, which splits it at blanks, so one call can carry several
    // keys or commands.
    if (std::system(("DISPLAY=" + display + " xdotool " + commands).c_str()) != 0)
        std::abort();
}

// There is no window manager to do it.
void focus_window(const std::string& display)
{
    with_window(display, [](Display* connection, Window window, const XWindowAttributes&) {
        // X refuses the focus to a window that is not viewable, which with_window has checked. Its
        // XCloseDisplay then sends the request, before xdotool runs.
        XSetInputFocus(connection, window, RevertToPointerRoot, CurrentTime);
    });
}

}  // namespace

bool wait_until(const std::function<bool()>& done)
{
    // The condition is tried before the clock is looked at, so one that already holds succeeds at
    // once.
    const auto deadline = std::chrono::steady_clock::now() + 40s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::filesystem::path built_cartridge(const std::string& name)
{
    return std::filesystem::path(TOVI_CARTRIDGES) / (name + ".bin");
}

u32 picture::at(int x, int y) const
{
    // Rows follow each other: at a width of 320, (5, 2) is pixel 645. Coordinates must not be
    // negative.
    return x < width && y < height ? pixels[y * width + x] : 0;
}

running_program::running_program(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
                                 const std::filesystem::path& gate, const std::function<void()>& prepare)
{
    // Typing to a program that has ended would otherwise kill the test. This holds for the whole
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    // Several may run at once in one folder.
    static int programs_started = 0;
    const std::string number = std::to_string(++programs_started);
    output_file = "stdout-" + number + ".txt";
    error_file = "stderr-" + number + ".txt";
    // Output is appended, so text left by an earlier run would satisfy wait_for_output.
    std::filesystem::remove(output_file);
    std::filesystem::remove(error_file);
    display = start_server(server);

    // The X and graphics libraries keep blocks to the end, which are not the program's leaks.
    std::vector<std::string> command{"env", "DISPLAY=" + display, "SDL_AUDIODRIVER=dummy", "TOVI_CDROM=no-such-disc",
                                     "ASAN_OPTIONS=detect_leaks=0"};
    // The settings follow the defaults because env lets the later of two values for a name win.
    command.insert(command.end(), settings.begin(), settings.end());
    command.emplace_back(TOVI_PROGRAM);
    command.insert(command.end(), arguments.begin(), arguments.end());

    const std::array<int, 2> ends = make_pipe();
    // env replaces itself with the program, so this number is the program's own and signals reach
    // it directly.
    process = spawn(command, [&] {
        dup2(ends[0], STDIN_FILENO);
        redirect(STDOUT_FILENO, output_file);
        redirect(STDERR_FILENO, error_file);
        while (!gate.empty() && access(gate.c_str(), F_OK) != 0)
            usleep(1000);
        if (prepare)
            prepare();
    });
    close(ends[0]);
    input = ends[1];
}

running_program::~running_program()
{
    // The program goes before its server, so it does not lose its display while running. Both are
    // waited for, to leave no zombies.
    end_input();
    if (!has_ended()) {
        kill(process, SIGKILL);
        waitpid(process, nullptr, 0);
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

std::string running_program::output() const
{
    return read_text(output_file);
}

std::string running_program::errors() const
{
    return read_text(error_file);
}

bool running_program::wait_for_output(const std::string& text) const
{
    // The search covers all output since the start, so text printed before the call counts too.
    return wait_until([&] { return output().find(text) != std::string::npos; });
}

void running_program::type(const std::string& text) const
{
    // No newline is added. After end_input the descriptor is -1, and the failed write is ignored.
    std::ignore = write(input, text.data(), text.size());
}

void running_program::end_input()
{
    if (input >= 0)
        close(input);
    // The destructor calls this again, and must not close a descriptor that has since been given
    // to something else.
    input = -1;
}

picture running_program::screenshot() const
{
    picture shot;
    with_window(display, [&](Display* connection, Window window, const XWindowAttributes& place) {
        XImage* image = XGetImage(connection, window, 0, 0, place.width, place.height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return;
        shot = {place.width, place.height, {}};
        for (int y = 0; y < shot.height; ++y) {
            // The server's screen is 24 bits deep, so the low three bytes are the colour.
            for (int x = 0; x < shot.width; ++x)
                shot.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
    });
    return shot;
}

bool running_program::wait_for_picture(const std::function<bool(const picture&)>& wanted) const
{
    return wait_until([&] { return wanted(screenshot()); });
}

void running_program::key_down(const std::string& key) const
{
    focus_window(display);
    xdotool(display, "keydown " + key);
}

void running_program::key_up(const std::string& key) const
{
    xdotool(display, "keyup " + key);
}

void running_program::tap(const std::string& keys) const
{
    focus_window(display);
    xdotool(display, "key --delay 150 " + keys);
}

bool running_program::hold_until(const std::string& key, const std::function<bool()>& done) const
{
    // The key is released after a timeout as well, so that it does not stay down for later steps.
    key_down(key);
    const bool happened = wait_until(done);
    key_up(key);
    return happened;
}

void running_program::point_at(int x, int y) const
{
    with_window(display, [&](Display* connection, Window window, const XWindowAttributes&) {
        // With the window as destination, x and y count from its top left corner.
        XWarpPointer(connection, None, window, 0, 0, 0, 0, x, y);
    });
}

void running_program::click(int x, int y) const
{
    point_at(x, y);
    // The button stays down for 0.2 seconds, so that a program which only samples the mouse can
    // notice it.
    xdotool(display, "sleep 0.2 mousedown 1 sleep 0.2 mouseup 1 sleep 0.2");
}

// What a window manager sends for its close button.
void running_program::close_window() const
{
    with_window(display, [](Display* connection, Window window, const XWindowAttributes&) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
        // With no event mask, X delivers the event to the client that created the window.
        XSendEvent(connection, window, False, NoEventMask, &event);
    });
}

void running_program::signal(int number) const
{
    // kill with process 0 would signal the test's own process group.
    if (process != 0)
        kill(process, number);
}

bool running_program::has_ended()
{
    int report = 0;
    // waitpid gives 0 while the program runs. An exit with 3 leaves status 3, a death by signal
    // -1. It can be reaped only once, so the result is kept.
    if (process != 0 && waitpid(process, &report, WNOHANG) == process) {
        status = WIFEXITED(report) ? WEXITSTATUS(report) : -1;
        process = 0;
    }
    return process == 0;
}

int running_program::exit_status()
{
    wait_until([this] { return has_ended(); });
    return status;
}
