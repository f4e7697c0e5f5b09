// Reading a child's two output pipes, shared by the programs that start
// the driver. POSIX only.
#ifndef NEVTABD_TESTS_DRAIN_H
#define NEVTABD_TESTS_DRAIN_H

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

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

}  // namespace nevtabd_test

#endif
