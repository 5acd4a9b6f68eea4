#include "DBTestServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <random>
#include <vector>

namespace {

const std::filesystem::path kPgBin = "/usr/lib/postgresql/15/bin";
const std::filesystem::path kOdbcDir = "/usr/lib/x86_64-linux-gnu/odbc";
const char* kUser = "qxtest";

// Runs a program with an argument vector; its output goes to logFile.
int runProgram(const std::vector<std::string>& argv, const std::filesystem::path& logFile)
{
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        const int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0) {
            dup2(in, 0);
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int freeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    int port = 0;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

std::string randomHex(std::size_t bytes)
{
    std::random_device rd;
    std::string s;
    const char* digits = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned v = rd() & 0xff;
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

std::string& whyText()
{
    static std::string text;
    return text;
}

} // namespace

std::string sqliteConnectString(const std::filesystem::path& file)
{
    return "DRIVER=" + (kOdbcDir / "libsqlite3odbc.so").string() + ";Database=" + file.string() + ";";
}

std::string liveConnectString(Backend backend, const std::filesystem::path& sqliteFile, std::string& why)
{
    if (backend == Backend::SQLite) {
        return sqliteConnectString(sqliteFile);
    }
    PostgresServer* server = PostgresServer::shared();
    if (!server) {
        why = PostgresServer::why();
        return {};
    }
    return server->connectString();
}

const char* backendName(Backend backend) { return backend == Backend::SQLite ? "SQLite" : "PostgreSQL"; }

PostgresServer* PostgresServer::shared()
{
    static std::unique_ptr<PostgresServer> server = [] {
        std::unique_ptr<PostgresServer> s(new PostgresServer);
        if (!std::filesystem::exists(kPgBin / "initdb") || !std::filesystem::exists(kOdbcDir / "psqlodbcw.so")) {
            whyText() = "PostgreSQL 15 or psqlODBC is not installed";
            return std::unique_ptr<PostgresServer>();
        }
        std::string error;
        if (!s->start(error)) {
            whyText() = "PostgreSQL did not start: " + error;
            return std::unique_ptr<PostgresServer>();
        }
        return s;
    }();
    return server.get();
}

const std::string& PostgresServer::why() { return whyText(); }

std::vector<std::string> PostgresServer::asServerUser(std::vector<std::string> argv) const
{
    if (asRoot_) {
        argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
    }
    return argv;
}

bool PostgresServer::start(std::string& error)
{
    asRoot_ = geteuid() == 0;
    const passwd* pg = asRoot_ ? getpwnam("postgres") : nullptr;
    if (asRoot_ && !pg) {
        error = "running as root without a postgres user";
        return false;
    }
    std::string templ = (std::filesystem::temp_directory_path() / "qxpg-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        error = "no temporary folder";
        return false;
    }
    root_ = templ;
    if (asRoot_ && chown(root_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
        error = "cannot hand the folder to postgres";
        return false;
    }
    password_ = randomHex(16);
    const std::filesystem::path pwfile = root_ / "pw";
    {
        std::ofstream(pwfile) << password_ << "\n";
    }
    std::filesystem::permissions(pwfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (asRoot_ && chown(pwfile.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
        error = "cannot hand the password file to postgres";
        return false;
    }
    const std::filesystem::path log = root_ / "server.log";
    const std::filesystem::path data = root_ / "data";
    if (runProgram(asServerUser({(kPgBin / "initdb").string(), "-D", data.string(), "-U", kUser,
                                 "--auth=scram-sha-256", "--pwfile=" + pwfile.string(), "-N", "-E", "UTF8",
                                 "--locale=C"}),
                   "/dev/null") != 0) {
        error = "initdb failed";
        return false;
    }
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        port_ = freeLoopbackPort();
        const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                                    " -c unix_socket_directories=" + root_.string() + " -c fsync=off";
        running_ = runProgram(asServerUser({(kPgBin / "pg_ctl").string(), "-D", data.string(), "-l",
                                            log.string(), "-w", "-t", "60", "-o", options, "start"}),
                              "/dev/null") == 0;
    }
    if (!running_) {
        error = "pg_ctl start failed";
    }
    return running_;
}

bool PostgresServer::restart()
{
    return runProgram(asServerUser({(kPgBin / "pg_ctl").string(), "-D", (root_ / "data").string(), "-w", "-t", "60",
                                    "-m", "fast", "restart"}),
                      "/dev/null") == 0;
}

PostgresServer::~PostgresServer()
{
    if (running_) {
        runProgram(asServerUser({(kPgBin / "pg_ctl").string(), "-D", (root_ / "data").string(), "-w", "-m",
                                 "immediate", "stop"}),
                   "/dev/null");
    }
    if (!root_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
}

std::string PostgresServer::connectString() const
{
    return "DRIVER=" + (kOdbcDir / "psqlodbcw.so").string() + ";Server=127.0.0.1;Port=" + std::to_string(port_) +
           ";Database=postgres;Uid=" + kUser + ";Pwd=" + password_ + ";";
}
