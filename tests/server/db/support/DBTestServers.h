#pragma once

// Live database servers for the tests: an SQLite file through the SQLite ODBC
// driver, and a PostgreSQL cluster of the test's own on loopback through
// psqlODBC (when PostgreSQL is installed).

#include <filesystem>
#include <string>
#include <vector>

// A temporary PostgreSQL cluster, started on a free loopback port with a
// random password, stopped and removed when the object goes.
class PostgresServer {
public:
    // The running server of this test process, or null when PostgreSQL or its
    // ODBC driver is not installed (or the server did not start; why() says).
    static PostgresServer* shared();
    static const std::string& why();

    ~PostgresServer();
    std::string connectString() const;
    bool restart();

private:
    PostgresServer() = default;
    bool start(std::string& error);
    std::vector<std::string> asServerUser(std::vector<std::string> argv) const;

    std::filesystem::path root_;
    std::string password_;
    int port_ = 0;
    bool running_ = false;
    bool asRoot_ = false;
};

// The connection string of an SQLite database file.
std::string sqliteConnectString(const std::filesystem::path& file);

// The live servers a parameterised suite runs against.
enum class Backend { SQLite, PostgreSQL };

// The connection string of the backend (SQLite: a database in sqliteFile);
// empty when that server is not available, and why says why.
std::string liveConnectString(Backend backend, const std::filesystem::path& sqliteFile, std::string& why);
// The suffix of a test name for the backend.
const char* backendName(Backend backend);
