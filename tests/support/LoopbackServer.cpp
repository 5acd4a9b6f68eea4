#include "LoopbackServer.h"

#include "PeerProcess.h"
#include "TestSource.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <csignal>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string text(const QJsonValue& v)
{
    return v.toString().toStdString();
}

std::vector<QJsonObject> readRecord(const std::filesystem::path& file)
{
    std::vector<QJsonObject> out;
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            out.push_back(QJsonDocument::fromJson(line).object());
    }
    return out;
}

} // namespace

std::string RecordedRequest::param(const std::string& key) const
{
    for (const auto& [k, v] : params)
        if (k == key)
            return v;
    return {};
}

std::string RecordedRequest::header(const std::string& name) const
{
    for (const auto& [k, v] : headers)
        if (QString::fromStdString(k).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

LoopbackServer::LoopbackServer(const std::filesystem::path& folder, const std::string& scenarioJson,
                               const std::string& host, int port)
    : record_(folder / "record.jsonl"), host_(host)
{
    const std::filesystem::path scenario = folder / "scenario.json";
    std::ofstream(scenario, std::ios::binary) << scenarioJson;
    std::ofstream(record_, std::ios::binary | std::ios::trunc);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> args{"/usr/bin/python3",
                                  std::string(testSourceDir()) + "/tests/support/qx_test_server.py",
                                  "--scenario", scenario.string(), "--record", record_.string(),
                                  "--host", host, "--port", std::to_string(port), "--lifetime", "120"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return;
    }
    pid_ = pid;
    std::string line;
    char c = 0;
    pollfd fd{out[0], POLLIN, 0};
    while (::poll(&fd, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    if (!line.empty())
        port_ = std::atoi(line.c_str());
    if (port_ <= 0)
        stop();
}

LoopbackServer::~LoopbackServer()
{
    stop();
}

void LoopbackServer::stop()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

std::string LoopbackServer::url(const std::string& path, const std::string& scheme) const
{
    return scheme + "://" + host_ + ":" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> LoopbackServer::requests() const
{
    std::vector<RecordedRequest> out;
    for (const QJsonObject& o : readRecord(record_)) {
        if (o.value("event").toString() != "request")
            continue;
        RecordedRequest r;
        r.connection = o.value("connection").toInt();
        r.tls = o.value("tls").toBool();
        r.method = text(o.value("method"));
        r.path = text(o.value("path"));
        r.body = QByteArray::fromBase64(o.value("body_b64").toString().toLatin1()).toStdString();
        for (const QJsonValue& h : o.value("headers").toArray())
            r.headers.emplace_back(text(h.toArray().at(0)), text(h.toArray().at(1)));
        for (const QJsonValue& p : o.value("params").toArray())
            r.params.emplace_back(text(p.toArray().at(0)), text(p.toArray().at(1)));
        r.conditionError = text(o.value("condition_error"));
        if (o.contains("condition"))
            r.condition = QJsonDocument(o.value("condition").toArray()).toJson(QJsonDocument::Compact).toStdString();
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<RecordedConnection> LoopbackServer::connections(std::size_t atLeast) const
{
    std::vector<RecordedConnection> out;
    // A refused handshake is recorded once the server has seen it fail.
    for (int i = 0; i < 100 && connectionCount() < atLeast; ++i)
        ::usleep(20000);
    for (const QJsonObject& o : readRecord(record_)) {
        if (o.value("event").toString() != "connection")
            continue;
        RecordedConnection c;
        c.number = o.value("connection").toInt();
        c.handshake = o.value("handshake").toBool();
        c.tls = o.value("tls").toBool();
        c.tlsError = text(o.value("tls_error"));
        out.push_back(c);
    }
    return out;
}

std::size_t LoopbackServer::connectionCount() const
{
    std::size_t n = 0;
    for (const QJsonObject& o : readRecord(record_))
        n += o.value("event").toString() == "connection";
    return n;
}

TestCa::TestCa(const std::filesystem::path& dir) : folder(dir)
{
    const std::string d = dir.string() + "/";
    auto run = [](const std::vector<std::string>& args) {
        const PeerResult r = runPeerProcess("openssl", args, {}, std::chrono::seconds(60));
        return r.finished && r.exitCode == 0;
    };
    auto makeCa = [&](const std::string& name) {
        return run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + name + ".key", "-out",
                    d + name + ".pem", "-days", "2", "-subj", "/CN=QX test " + name, "-addext",
                    "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    };
    auto makeLeaf = [&](const std::string& name, const std::string& ca, const std::string& san) {
        std::ofstream(d + name + ".ext") << "subjectAltName=" << san
                                         << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
        return run({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + name + ".key", "-out", d + name + ".csr",
                    "-subj", "/CN=" + name}) &&
               run({"x509", "-req", "-in", d + name + ".csr", "-CA", d + ca + ".pem", "-CAkey", d + ca + ".key",
                    "-CAcreateserial", "-out", d + name + ".pem", "-days", "2", "-extfile", d + name + ".ext"});
    };
    const std::string loopback = "IP:127.0.0.1,DNS:localhost";
    ok = makeCa("ca") && makeCa("otherca") && makeLeaf("server", "ca", loopback) &&
         makeLeaf("other", "ca", "DNS:other.example") && makeLeaf("stranger", "otherca", loopback) &&
         run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "self.key", "-out", d + "self.pem",
              "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=" + loopback});
}
