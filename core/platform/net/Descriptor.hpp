// An owned file descriptor: closed exactly once, when its owner lets go.
#pragma once

namespace vevu::net {

class Descriptor {
public:
    Descriptor() noexcept = default;
    // Takes ownership; a negative value holds nothing.
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor() { reset(); }

    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int get() const noexcept { return fd_; }
    [[nodiscard]] bool valid() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return valid(); }

    // Closes the descriptor now (if any).
    void reset() noexcept;
    // Gives up ownership without closing.
    [[nodiscard]] int release() noexcept;

private:
    int fd_ = -1;
};

}  // namespace vevu::net
