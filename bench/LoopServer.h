#pragma once

// The loopback HTTP server of the server benchmarks.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// A minimal keep-alive HTTP server on loopback answering every request
// with one body.
class LoopServer {
public:
    explicit LoopServer(std::string body = "ok\r\n")
        : reply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ::listen(fd, 64);
        acceptor = std::thread([this] { acceptLoop(); });
    }
    ~LoopServer()
    {
        stopping = true;
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        acceptor.join();
        for (std::thread& t : workers)
            t.join();
    }
    int port = 0;

private:
    void acceptLoop()
    {
        for (;;) {
            const int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) {
                if (stopping)
                    return;
                continue;
            }
            workers.emplace_back([this, c] { serve(c, reply); });
        }
    }
    static void serve(int c, const std::string& reply)
    {
        std::string in;
        char buffer[65536];
        for (;;) {
            const std::size_t headEnd = in.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::size_t length = 0;
                const std::size_t cl = in.find("Content-Length: ");
                if (cl != std::string::npos && cl < headEnd)
                    length = std::strtoul(in.c_str() + cl + 16, nullptr, 10);
                if (in.size() >= headEnd + 4 + length) {
                    in.erase(0, headEnd + 4 + length);
                    if (::send(c, reply.data(), reply.size(), MSG_NOSIGNAL) < 0)
                        break;
                    continue;
                }
            }
            const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            in.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(c);
    }
    std::string reply;
    int fd = -1;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::vector<std::thread> workers;
};
