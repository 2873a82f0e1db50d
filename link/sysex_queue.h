// The hand-off of complete messages from the MIDI input thread to the main thread: a
// bounded queue of fixed slots that never blocks and never allocates.
//
// One producer (the MIDI input thread) and one consumer (the main thread). A message
// that finds the queue full is dropped and counted; the consumer reports the count.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

// One complete message as received, from its F0 on. Bytes past its length are zero,
// so a decoder that reads past the end of a short message reads nothing of another.
struct ReceivedMessage {
    static constexpr size_t kCapacity = 256;
    uint8_t data[kCapacity] = {};
    uint16_t length = 0;

    void assign(const uint8_t* bytes, size_t n) {
        if (n > kCapacity) n = kCapacity;
        std::memcpy(data, bytes, n);
        std::memset(data + n, 0, kCapacity - n);
        length = uint16_t(n);
    }
};

class SysexQueue {
public:
    static constexpr size_t kSlots = 256;

    // Producer. False when the queue is full: the message is dropped and counted.
    bool push(const uint8_t* bytes, size_t n) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == kSlots) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        slots_[tail % kSlots].assign(bytes, n);
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer. False when the queue is empty.
    bool pop(ReceivedMessage& out) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        out = slots_[head % kSlots];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    bool empty() const { return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire); }
    // Messages dropped since the start, from any thread.
    uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    std::unique_ptr<ReceivedMessage[]> slots_ = std::make_unique<ReceivedMessage[]>(kSlots);
    std::atomic<size_t> head_{0};  // next slot to pop; written by the consumer
    std::atomic<size_t> tail_{0};  // next slot to push; written by the producer
    std::atomic<uint64_t> dropped_{0};
};
