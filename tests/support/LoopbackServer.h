#pragma once

// Starts tests/support/qx_test_server.py on loopback with a scenario the
// test writes, reads back what it recorded, and stops it by its process id.
// The script also ends by itself after a bounded lifetime.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct RecordedRequest {
    int connection = 0;
    bool tls = false;
    std::string method;
    std::string path;
    std::string body;  // the bytes as received
    std::vector<std::pair<std::string, std::string>> headers;
    // Form (or query) parameters in order, repeated keys kept; values
    // decoded from the scenario's charset to UTF-8.
    std::vector<std::pair<std::string, std::string>> params;
    std::string conditionError;
    std::string condition;  // the parsed terms as JSON text

    std::string param(const std::string& key) const;
    std::string header(const std::string& name) const;
};

struct RecordedConnection {
    int number = 0;
    bool handshake = false;  // the client opened with a TLS handshake
    bool tls = false;        // and it succeeded
    std::string tlsError;
};

class LoopbackServer {
public:
    // scenarioJson: see the script's description. host may be any loopback
    // address; port 0 lets the system choose.
    LoopbackServer(const std::filesystem::path& folder, const std::string& scenarioJson,
                   const std::string& host = "127.0.0.1", int port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& host() const { return host_; }
    // "http://host:port" + path.
    std::string url(const std::string& path = "/qx.dll", const std::string& scheme = "http") const;

    std::vector<RecordedRequest> requests() const;
    // Waits a little for at least atLeast connections to be recorded.
    std::vector<RecordedConnection> connections(std::size_t atLeast = 1) const;
    std::size_t connectionCount() const;
    void stop();

private:
    std::filesystem::path record_;
    std::string host_;
    int port_ = 0;
    int pid_ = -1;
};

// A test authority made with the openssl command in a folder: ca.pem; a
// server certificate for 127.0.0.1 and localhost signed by it
// (server.pem/server.key); one for another host name (other.pem/other.key);
// a self-signed one for 127.0.0.1 (self.pem/self.key); and one of a second,
// untrusted authority (stranger.pem/stranger.key).
struct TestCa {
    explicit TestCa(const std::filesystem::path& folder);
    bool ok = false;
    std::filesystem::path folder;
    std::filesystem::path file(const std::string& name) const { return folder / name; }
};
