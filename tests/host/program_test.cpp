// The program itself, started as a user starts it: a start that cannot serve its windows makes
// no database, and a hang-up of the terminal ends it as Ctrl+C does.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A child running the program, its output (both streams) read through one pipe.
class Program {
  public:
    explicit Program(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            std::string program = CB_CASHBANK;
            argv.push_back(program.data());
            std::vector<std::string> copy = args;
            for (std::string& a : copy) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // Reads output until it holds `text` or the time is up.
    bool WaitFor(const std::string& text, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            if (exited_ && !ReadSome(0)) return false;
            ReadSome(200);
        }
        return true;
    }

    // The exit code (128 + signal when a signal ended it); -1 when it did not end in time.
    int Wait(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!exited_ && std::chrono::steady_clock::now() < end) ReadSome(100);
        while (ReadSome(0)) {
        }
        return exited_ ? code_ : -1;
    }

    void Signal(int signal) { kill(pid_, signal); }
    const std::string& Output() const { return output_; }

  private:
    // False when nothing more came.
    bool ReadSome(int wait_ms) {
        pollfd p{out_, POLLIN, 0};
        bool got = false;
        if (poll(&p, 1, wait_ms) > 0) {
            char buf[4096];
            ssize_t n;
            while ((n = read(out_, buf, sizeof buf)) > 0) {
                output_.append(buf, static_cast<std::size_t>(n));
                got = true;
            }
        }
        if (!exited_) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return got;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    int code_ = -1;
    std::string output_;
};

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cbprogram-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path folder_;
};

TEST_F(ProgramTest, AStartOnATakenPortMakesNoDatabase) {
    // Another program holds the port.
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 4), 0);
    socklen_t length = sizeof address;
    getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port));

    const fs::path database = folder_ / "data" / "new.db";
    Program program({"--database", database.string(), "--port", port, "--language", "en"});
    EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 1) << program.Output();
    close(holder);
    EXPECT_NE(program.Output().find("port " + port + " on 127.0.0.1 is taken"), std::string::npos)
        << program.Output();
    EXPECT_EQ(program.Output().find("password"), std::string::npos) << "no demo logins were made";
    EXPECT_FALSE(fs::exists(database));
    EXPECT_TRUE(fs::is_empty(folder_)) << "nothing made for the database either";
}

// SIGHUP (the terminal closed) as SIGINT and SIGTERM: the windows unwind, the database is
// closed (its write-ahead files go with the last connection) and the program ends with 0.
TEST_F(ProgramTest, AHangUpStopsTheProgramAsCtrlCDoes) {
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const fs::path database = folder_ / ("company" + std::to_string(signal) + ".db");
        Program program({"--database", database.string(), "--port", "0", "--language", "en"});
        ASSERT_TRUE(program.WaitFor("Press Ctrl+C to stop.", std::chrono::seconds(120)))
            << program.Output();
        program.Signal(signal);
        EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 0) << program.Output();
        EXPECT_NE(program.Output().find("Stopping..."), std::string::npos) << program.Output();
        EXPECT_TRUE(fs::exists(database));
        EXPECT_FALSE(fs::exists(database.string() + "-wal")) << "the database was closed";
    }
}

}  // namespace
