#pragma once
// A small TCP relay of the benchmarks' own, put in front of the throwaway server to make it look
// far away: it listens on a free loopback port, opens one connection to the server for every
// connection it accepts, and forwards the bytes both ways, each chunk held back by the chosen
// delay (so a round trip costs twice the delay more). Nothing on the machine's network changes.
//
// One thread serves every connection; chunks keep their order and their own due times, so data
// sent back to back is not delayed twice.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <list>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace bench
{

class LatencyRelay
{
public:
    using Clock = std::chrono::steady_clock;

    // Forwards to 127.0.0.1:targetPort, holding each chunk back `delayEachWay`.
    LatencyRelay(int targetPort, std::chrono::microseconds delayEachWay)
        : m_target(targetPort), m_delay(delayEachWay)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_listen, 16) != 0)
            throw std::runtime_error("relay: cannot listen");
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        if (::pipe(m_wake) != 0)
            throw std::runtime_error("relay: no pipe");
        m_thread = std::thread([this] { loop(); });
    }
    ~LatencyRelay()
    {
        m_stop = true;
        const char c = 0;
        (void)!::write(m_wake[1], &c, 1);
        m_thread.join();
        for (Link& l : m_links) {
            ::close(l.client);
            ::close(l.server);
        }
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
    LatencyRelay(const LatencyRelay&) = delete;
    LatencyRelay& operator=(const LatencyRelay&) = delete;

    int port() const { return m_port; }

private:
    struct Chunk {
        Clock::time_point due;
        std::string data;
    };
    struct Link {
        int client = -1;
        int server = -1;
        std::deque<Chunk> up;   // client -> server
        std::deque<Chunk> down; // server -> client
        bool closed = false;
    };

    static void noDelay(int fd)
    {
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }

    static bool writeAll(int fd, const std::string& data)
    {
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    void accept()
    {
        const int c = ::accept(m_listen, nullptr, nullptr);
        if (c < 0)
            return;
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(m_target));
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(c);
            ::close(s);
            return;
        }
        noDelay(c);
        noDelay(s);
        Link l;
        l.client = c;
        l.server = s;
        m_links.push_back(std::move(l));
    }

    // Reads what is there into the queue of its direction; false at the end of the stream.
    bool read(int fd, std::deque<Chunk>& q)
    {
        char buf[65536];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        q.push_back({Clock::now() + m_delay, std::string(buf, size_t(n))});
        return true;
    }

    // Writes the chunks that are due; false when the peer is gone.
    static bool deliver(int fd, std::deque<Chunk>& q, Clock::time_point now)
    {
        while (!q.empty() && q.front().due <= now) {
            if (!writeAll(fd, q.front().data))
                return false;
            q.pop_front();
        }
        return true;
    }

    void loop()
    {
        while (!m_stop) {
            std::vector<pollfd> fds;
            fds.push_back({m_listen, POLLIN, 0});
            fds.push_back({m_wake[0], POLLIN, 0});
            Clock::time_point next = Clock::time_point::max();
            for (Link& l : m_links) {
                fds.push_back({l.client, POLLIN, 0});
                fds.push_back({l.server, POLLIN, 0});
                if (!l.up.empty())
                    next = std::min(next, l.up.front().due);
                if (!l.down.empty())
                    next = std::min(next, l.down.front().due);
            }
            timespec ts{};
            timespec* timeout = nullptr;
            if (next != Clock::time_point::max()) {
                const auto wait = std::max(Clock::duration::zero(), next - Clock::now());
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
                ts.tv_sec = ns / 1000000000;
                ts.tv_nsec = ns % 1000000000;
                timeout = &ts;
            }
            if (::ppoll(fds.data(), fds.size(), timeout, nullptr) < 0)
                continue;
            if (fds[0].revents & POLLIN)
                accept();
            size_t i = 2;
            for (Link& l : m_links) {
                if (i + 1 >= fds.size())
                    break;
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && !read(l.client, l.up))
                    l.closed = true;
                if ((fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) && !read(l.server, l.down))
                    l.closed = true;
                i += 2;
            }
            const Clock::time_point now = Clock::now();
            for (auto it = m_links.begin(); it != m_links.end();) {
                bool ok = deliver(it->server, it->up, now) && deliver(it->client, it->down, now);
                // A side that closed: what is still queued is dropped with the link (the peers
                // are gone or leaving).
                if (!ok || (it->closed && it->up.empty() && it->down.empty()) ||
                    (it->closed && !ok)) {
                    ::close(it->client);
                    ::close(it->server);
                    it = m_links.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    int m_target;
    std::chrono::microseconds m_delay;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::list<Link> m_links;
    std::thread m_thread;
};

} // namespace bench
