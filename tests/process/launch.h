// The driver in a child process, watched from outside: its standard output
// on a pipe (its own or shared with standard error), in a file or on a
// terminal, and its exit status. Shared by the programs that start the
// driver. POSIX only.
#ifndef NEVTABD_TESTS_LAUNCH_H
#define NEVTABD_TESTS_LAUNCH_H

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace nevtabd_test {

// Reads two descriptors to their ends without letting either pipe fill.
// Closing them is the caller's.
inline void drain_both(int a, std::string& sa, int b, std::string& sb) {
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    std::string* into[2] = {&sa, &sb};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, std::size_t(n));
            } else if (!(n < 0 && errno == EINTR)) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Pipes, files and terminals are the machine's: without them nothing can be
// watched.
inline void need(bool ok, const char* what) {
    if (ok) return;
    std::perror(what);
    std::exit(2);
}

enum class mode { pipes, merged, file, terminal };
inline constexpr mode all_modes[] = {mode::pipes, mode::merged, mode::file, mode::terminal};

inline const char* name(mode m) {
    switch (m) {
        case mode::pipes: return "pipes";
        case mode::merged: return "merged";
        case mode::file: return "file";
        case mode::terminal: return "terminal";
    }
    return "?";
}

struct outcome {
    std::string out;   // standard output (pipes, file) or both streams (merged, terminal)
    std::string err;   // standard error (pipes, file)
    int status = -1;   // exit status, or 1000 + signal
};

// The driver command: NEVTABD_DRIVER (an emulator may come first,
// separated by blanks), or the one the build names.
inline std::vector<std::string> driver_command() {
    std::vector<std::string> cmd;
    const char* env = std::getenv("NEVTABD_DRIVER");
    std::istringstream words(env && *env ? env : NEVTABD_DRIVER);
    for (std::string w; words >> w;) cmd.push_back(w);
    return cmd;
}

inline std::string drain(int fd) {
    std::string s;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            s.append(buf, std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;  // EOF, or EIO once a terminal's last writer is gone
        }
    }
    return s;
}

inline outcome run(mode m, const std::vector<std::string>& args) {
    std::vector<std::string> cmd = driver_command();
    cmd.insert(cmd.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : cmd) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1}, master = -1, slave = -1;
    char file_name[] = "/tmp/nevtabd-stdout-XXXXXX";
    int file_fd = -1;
    switch (m) {
        case mode::pipes:
            need(pipe(out_pipe) == 0, "pipe");
            need(pipe(err_pipe) == 0, "pipe");
            break;
        case mode::merged:
            need(pipe(out_pipe) == 0, "pipe");
            break;
        case mode::file:
            file_fd = mkstemp(file_name);
            need(file_fd >= 0, "mkstemp");
            need(pipe(err_pipe) == 0, "pipe");
            break;
        case mode::terminal: {
            termios raw{};
            cfmakeraw(&raw);  // no line-end translation: the bytes as written
            // Wide enough that a console drawn on it (Wine's) wraps no record.
            winsize size{};
            size.ws_row = 100;
            size.ws_col = 1000;
            need(openpty(&master, &slave, nullptr, &raw, &size) == 0, "openpty");
            break;
        }
    }

    const pid_t pid = fork();
    if (pid == 0) {
        switch (m) {
            case mode::pipes:
                dup2(out_pipe[1], 1);
                dup2(err_pipe[1], 2);
                break;
            case mode::merged:
                dup2(out_pipe[1], 1);
                dup2(out_pipe[1], 2);
                break;
            case mode::file:
                dup2(file_fd, 1);
                dup2(err_pipe[1], 2);
                break;
            case mode::terminal:
                setsid();
                dup2(slave, 1);
                dup2(slave, 2);
                break;
        }
        for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], master, slave, file_fd})
            if (fd > 2) close(fd);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    outcome r;
    for (int fd : {out_pipe[1], err_pipe[1], slave}) if (fd >= 0) close(fd);
    switch (m) {
        case mode::pipes: drain_both(out_pipe[0], r.out, err_pipe[0], r.err); break;
        case mode::merged: r.out = drain(out_pipe[0]); break;
        case mode::file: r.err = drain(err_pipe[0]); break;
        case mode::terminal: r.out = drain(master); break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    if (m == mode::file) {
        // Read only after the process has ended: the records must be there.
        std::ifstream f(file_name, std::ios::binary);
        r.out.assign(std::istreambuf_iterator<char>(f), {});
        close(file_fd);
        unlink(file_name);
    }
    for (int fd : {out_pipe[0], err_pipe[0], master}) if (fd >= 0) close(fd);
    return r;
}

}  // namespace nevtabd_test

#endif
