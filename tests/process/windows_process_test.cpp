// The driver watched by a Windows parent: the exit code is the whole stop
// code (a POSIX parent sees it modulo 256), and the records reach a pipe as
// the bytes written, CRLF included, with the stop line ending in LF.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

namespace {

struct outcome {
    std::string out, err;
    // Stays at this value when the driver never starts, so a failed launch cannot pass for the
    // expected exit code 0.
    DWORD code = 0xffffffff;
};

// Blocks until every write handle to the pipe is closed and the pipe is drained; ReadFile then
// fails, which ends the loop.
std::string read_all(HANDLE h) {
    std::string s;
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) s.append(buf, n);
    return s;
}

// The driver lies beside this program, as the DLL does.
std::string driver_path() {
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string p(self, n);
    // Adding 1 keeps the separator; with no separator, npos + 1 wraps to 0 and the bare file name
    // is left.
    return p.substr(0, p.find_last_of("\\/") + 1) + "nevtabd_driver.exe";
}

outcome run(const std::string& args) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE out_r, out_w, err_r, err_w;
    outcome r;
    if (!CreatePipe(&out_r, &out_w, &sa, 0) || !CreatePipe(&err_r, &err_w, &sa, 0)) {
        ADD_FAILURE() << "CreatePipe";
        return r;
    }
    // The parent's read ends must not pass to the child, which inherits every inheritable handle.
    SetHandleInformation(out_r, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_r, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out_w;
    si.hStdError = err_w;
    std::string cmd = "\"" + driver_path() + "\" " + args;
    PROCESS_INFORMATION pi{};
    const BOOL started = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &si, &pi);
    // These copies must be closed before reading: while the parent holds a write end, read_all
    // never sees the end of the pipe.
    CloseHandle(out_w);
    CloseHandle(err_w);
    if (!started) {
        ADD_FAILURE() << "CreateProcess " << cmd << ": " << GetLastError();
    } else {
        // Both pipes are drained at once, since a child blocked on a full stderr pipe would never
        // finish the stdout being read here.
        std::thread t([&] { r.err = read_all(err_r); });
        r.out = read_all(out_r);
        t.join();
        // The pipes can end before the process does, and an exit code read too early would be
        // STILL_ACTIVE.
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &r.code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(out_r);
    CloseHandle(err_r);
    return r;
}

TEST(WindowsParent, SeesTheWholeStopCode) {
    struct row {
        const char* args;
        DWORD code;
    };
    // Only 991 exceeds 255; taken modulo 256 it would be 223.
    const row rows[] = {
        {"nevtab 1,2,3,4,5 1,4,9,16,25 2.5,6 5 2 2", 991},
        {"nevtabd - - - 100001 1 1", 91},
        {"nevtab 1,2,3,4,5 1,4,9,16,25 - 5 0 1", 94},
        {"polint 1,2,2 5,6,7 3 1.5", 99},
        {"huntf 1,2,3 3 2 1", 0},
    };
    for (const auto& r : rows) {
        const outcome o = run(r.args);
        EXPECT_EQ(o.code, r.code) << r.args;
        EXPECT_EQ(o.err, r.code ? "STOP " + std::to_string(r.code) + "\n" : "") << r.args;
    }
}

TEST(WindowsParent, ReceivesTheRecordBytes) {
    const outcome o = run("nevtab 1,2,3,4,5 1,4,9,16,25 2.5,6 5 2 2");
    const std::string range = "x0 out of range  6.0000E+00  5.0000E+00  1.0000E+00\r\n";
    // 15 characters of text, three 12-character fields and CRLF make 53.
    ASSERT_EQ(range.size(), 53u);
    EXPECT_EQ(o.out, range + "           5           2 =dimensions\r\n");
}

}  // namespace
