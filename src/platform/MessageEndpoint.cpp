#include "platform/MessageEndpoint.h"

#include "platform/WindowMessage.h"
#include "util/Logger.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <list>

#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Connection {
    QPointer<QLocalSocket> socket;
    std::unique_ptr<QTimer> timer;
    util::WindowMessageReader reader;

    explicit Connection(std::uint32_t maxPayload) : reader(maxPayload) {}
};

} // namespace

struct MessageEndpoint::Private {
    Handler handler;
    Logger* logger;
    Limits limits;
    std::unique_ptr<QLocalServer> server;
    std::list<std::unique_ptr<Connection>> connections;
    std::string className;
    std::string error;
    bool dispatching = false;
    int refused = 0;
    int dropped = 0;

    void accept();
    bool peerIsUs(QLocalSocket& socket);
    void serve(Connection* c);
    void serveAll();
    void drop(Connection* c, const char* why);
    void forget(Connection* c);
    void log(int level, const std::string& text)
    {
        if (logger)
            logger->write(level, text);
    }
};

bool MessageEndpoint::Private::peerIsUs(QLocalSocket& socket)
{
    ucred cred {};
    socklen_t length = sizeof cred;
    const int fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    if (cred.uid == ::geteuid())
        return true;
    log(Logger::kWarning, "MessageEndpoint [" + className + "]: connection of uid " + std::to_string(cred.uid)
                              + " (pid " + std::to_string(cred.pid) + ") refused");
    return false;
}

void MessageEndpoint::Private::accept()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        if (!peerIsUs(*socket)) {
            ++refused;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto c = std::make_unique<Connection>(limits.maxPayload);
        Connection* raw = c.get();
        c->socket = socket;
        c->timer = std::make_unique<QTimer>();
        c->timer->setSingleShot(true);
        QObject::connect(c->timer.get(), &QTimer::timeout, socket, [this, raw] { drop(raw, "read time-out"); });
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, raw] { serve(raw); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, raw] { forget(raw); });
        c->timer->start(limits.readLimit);
        connections.push_back(std::move(c));
        serve(raw);
    }
}

void MessageEndpoint::Private::drop(Connection* c, const char* why)
{
    ++dropped;
    log(Logger::kWarning, "MessageEndpoint [" + className + "]: connection dropped: " + why);
    if (c->socket)
        c->socket->abort();
    forget(c);
}

void MessageEndpoint::Private::forget(Connection* c)
{
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        if (it->get() == c) {
            if (c->socket) {
                c->socket->disconnect();
                c->socket->deleteLater();
            }
            // The timer may be the caller: let it go after its signal.
            c->timer->stop();
            c->timer.release()->deleteLater();
            connections.erase(it);
            return;
        }
    }
}

void MessageEndpoint::Private::serve(Connection* c)
{
    if (dispatching)
        return;  // taken up again when the running handler returns
    if (!c->socket)
        return;
    QLocalSocket* socket = c->socket;
    const QByteArray bytes = socket->readAll();
    c->reader.feed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    while (true) {
        util::WindowMessage m;
        const auto status = c->reader.next(m);
        if (status == util::WindowMessageReader::Status::NeedMore)
            return;
        if (status == util::WindowMessageReader::Status::Bad || m.kind == util::WindowMessage::kReply) {
            drop(c, "not a frame, or over the size limit");
            return;
        }
        c->timer->start(limits.readLimit);
        dispatching = true;
        std::int64_t result = 0;
        try {
            result = handler ? handler(m) : 0;
        } catch (...) {
            result = 0;
        }
        dispatching = false;
        // The handler may have closed the endpoint or the connection.
        if (!server || std::find_if(connections.begin(), connections.end(), [c](const auto& p) { return p.get() == c; })
                           == connections.end())
            return;
        if (m.kind != util::WindowMessage::kPost && c->socket) {
            util::WindowMessage reply;
            reply.kind = util::WindowMessage::kReply;
            reply.code = m.code;
            reply.wParam = result;
            const std::string frame = reply.encode();
            c->socket->write(frame.data(), static_cast<qint64>(frame.size()));
            c->socket->flush();
        }
        QTimer::singleShot(0, server.get(), [this] { serveAll(); });
        if (!c->socket)
            return;
    }
}

void MessageEndpoint::Private::serveAll()
{
    std::vector<Connection*> all;
    for (auto& c : connections)
        all.push_back(c.get());
    for (Connection* c : all) {
        if (dispatching)
            return;
        bool present = false;
        for (auto& p : connections)
            present = present || p.get() == c;
        if (present && c->socket && c->socket->bytesAvailable() > 0)
            serve(c);
    }
}

MessageEndpoint::MessageEndpoint(Handler handler, Logger* logger, Limits limits) : d(std::make_unique<Private>())
{
    d->handler = std::move(handler);
    d->logger = logger;
    d->limits = limits;
}

MessageEndpoint::~MessageEndpoint()
{
    close();
}

bool MessageEndpoint::listen(const std::string& className)
{
    close();
    d->error.clear();
    const std::string path = util::windowSocketPath(className);
    if (path.empty()) {
        d->error = "invalid window class [" + className + "] or unsafe runtime folder";
        return false;
    }
    d->className = className;
    d->server = std::make_unique<QLocalServer>();
    d->server->setSocketOptions(QLocalServer::UserAccessOption);
    // Our single-instance mutex is held: what lies there is a dead owner's.
    QLocalServer::removeServer(QString::fromStdString(path));
    if (!d->server->listen(QString::fromStdString(path))) {
        d->error = d->server->errorString().toStdString();
        d->server.reset();
        return false;
    }
    QObject::connect(d->server.get(), &QLocalServer::newConnection, d->server.get(), [this] { d->accept(); });
    return true;
}

void MessageEndpoint::close()
{
    while (!d->connections.empty()) {
        Connection* c = d->connections.front().get();
        if (c->socket)
            c->socket->abort();
        d->forget(c);
    }
    if (d->server) {
        d->server->close();
        d->server.reset();
    }
}

bool MessageEndpoint::isListening() const
{
    return d->server && d->server->isListening();
}

const std::string& MessageEndpoint::errorText() const
{
    return d->error;
}

int MessageEndpoint::refusedCount() const
{
    return d->refused;
}

int MessageEndpoint::droppedCount() const
{
    return d->dropped;
}
