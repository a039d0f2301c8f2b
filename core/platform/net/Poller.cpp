#include "platform/net/Poller.hpp"

#include <sys/epoll.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/net/NetError.hpp"

namespace vevu::net {
namespace {

constexpr std::size_t kMinimumBatch = 64;

epoll_event eventFor(std::uint64_t token, Interest interest) {
    epoll_event event{};
    event.events = (interest.read ? EPOLLIN | EPOLLRDHUP : 0u) | (interest.write ? EPOLLOUT : 0u);
    event.data.u64 = token;
    return event;
}

int timeoutMs(std::chrono::milliseconds timeout) {
    if (timeout.count() <= 0) return 0;
    return static_cast<int>(std::min<std::chrono::milliseconds::rep>(timeout.count(), std::numeric_limits<int>::max()));
}

}  // namespace

Poller::Poller() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
    if (!epoll_) throw NetError(NetStep::createSocket, errno);
}

Poller::~Poller() = default;

bool Poller::add(const Descriptor& descriptor, std::uint64_t token, Interest interest) {
    epoll_event event = eventFor(token, interest);
    return ::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, descriptor.get(), &event) == 0;
}

bool Poller::change(const Descriptor& descriptor, std::uint64_t token, Interest interest) {
    epoll_event event = eventFor(token, interest);
    return ::epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, descriptor.get(), &event) == 0;
}

void Poller::remove(const Descriptor& descriptor) noexcept {
    ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, descriptor.get(), nullptr);
}

void Poller::wait(std::vector<PollEvent>& events, std::chrono::milliseconds timeout) {
    ready_.resize(std::max(events.capacity(), kMinimumBatch));
    events.clear();
    const int count = ::epoll_wait(epoll_.get(), ready_.data(), static_cast<int>(ready_.size()), timeoutMs(timeout));
    for (int i = 0; i < count; ++i) {
        const epoll_event& event = ready_[static_cast<std::size_t>(i)];
        events.push_back({event.data.u64, (event.events & (EPOLLIN | EPOLLRDHUP)) != 0, (event.events & EPOLLOUT) != 0,
                          (event.events & EPOLLHUP) != 0, (event.events & EPOLLERR) != 0});
    }
}

}  // namespace vevu::net
