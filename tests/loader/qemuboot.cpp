#include "tests/loader/qemuboot.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "tests/support/scratchmachine.h"

namespace {

bool IsLastLine(const std::string& line)
{
    return line.rfind("TQ-BAD", 0) == 0 || line.rfind("TQ-HALT", 0) == 0 || line.rfind("TQ-PBR", 0) == 0;
}

// Takes the complete lines out of `pending` and keeps the "TQ-" ones.
bool TakeLines(std::string& pending, std::vector<std::string>& lines)
{
    bool last = false;
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        const size_t at = line.find("TQ-");
        if (at == std::string::npos) continue;
        lines.push_back(line.substr(at));
        last = last || IsLastLine(lines.back());
    }
    return last;
}

// Asks timeout to end QEMU, which it then waits for, so no process is left
// behind unreaped; kills the whole group when that takes too long.
void Stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        ::usleep(10000);
    }
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

}  // namespace

bool HaveQemu()
{
    return RunCommand("command -v qemu-system-i386 >/dev/null 2>&1") == 0;
}

BootResult BootImage(const std::filesystem::path& image, int seconds)
{
    BootResult result;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return result;
    const std::string drive = "file=" + image.string() + ",format=raw,if=none,id=disk1";
    // A fixed geometry of 16 heads and 63 sectors: left to itself QEMU takes
    // the geometry from the partition table's end addresses, and a table
    // that ends off a cylinder boundary gives a track of fewer sectors.
    std::error_code ec;
    const uint64_t cylinders = std::max<uint64_t>(1, std::filesystem::file_size(image, ec) / (512 * 16 * 63));
    const std::string device = "ide-hd,drive=disk1,heads=16,secs=63,cyls=" + std::to_string(cylinders);
    // The outer bound holds even if this process dies before killing QEMU.
    const std::string bound = std::to_string(seconds + 5);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);  // a group, so that a stuck QEMU goes with its timeout
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        ::execlp("timeout", "timeout", "-s", "KILL", bound.c_str(), "qemu-system-i386", "-accel", "tcg", "-m", "16",
                 "-display", "none", "-monitor", "none", "-serial", "stdio", "-nic", "none", "-no-reboot",
                 "-snapshot", "-boot", "c", "-drive", drive.c_str(), "-device", device.c_str(),
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return result;
    }
    ::setpgid(pid, pid);

    std::string pending;
    const auto deadline = start + std::chrono::seconds(seconds);
    while (!result.finished) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char chunk[512];
        const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
        if (n <= 0) break;  // QEMU ended
        result.output.append(chunk, static_cast<size_t>(n));
        pending.append(chunk, static_cast<size_t>(n));
        result.finished = TakeLines(pending, result.lines);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Stop(pid);
    ::close(pipeFds[0]);
    return result;
}

std::string Describe(const BootResult& result)
{
    std::ostringstream out;
    out << (result.finished ? "finished" : "no last line") << " after " << result.seconds << " s; lines:";
    for (const std::string& line : result.lines) out << "\n  " << line;
    out << "\nQEMU printed:\n" << result.output;
    return out.str();
}
