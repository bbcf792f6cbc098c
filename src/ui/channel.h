#pragma once
// A channel for one message from a worker thread to the GUI thread. The GUI thread only ever
// tries to receive, never waits. Either end may be dropped first: a message sent after the
// receiver is gone is discarded, and a sender dropped without sending leaves the receiver
// waiting for ever (try_receive keeps answering none).
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace ui {

namespace detail {
template <class T>
struct OneShotSlot {
    std::mutex lock;
    std::optional<T> message;
};
}  // namespace detail

template <class T>
class OneShotSender;
template <class T>
class OneShotReceiver;
template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> make_one_shot_channel();

template <class T>
class OneShotSender {
public:
    // The first message is kept; any later one is discarded.
    void send(T message) {
        if (!slot_) return;
        {
            std::lock_guard<std::mutex> guard(slot_->lock);
            if (!slot_->message) slot_->message = std::move(message);
        }
        // Only after the unlock: with the receiver gone this frees the slot and its mutex.
        slot_.reset();
    }

private:
    template <class U>
    friend std::pair<OneShotSender<U>, OneShotReceiver<U>> make_one_shot_channel();
    explicit OneShotSender(std::shared_ptr<detail::OneShotSlot<T>> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<detail::OneShotSlot<T>> slot_;
};

template <class T>
class OneShotReceiver {
public:
    // The message, when it has arrived; taking it empties the channel.
    std::optional<T> try_receive() {
        std::lock_guard<std::mutex> guard(slot_->lock);
        return std::exchange(slot_->message, std::nullopt);
    }

private:
    template <class U>
    friend std::pair<OneShotSender<U>, OneShotReceiver<U>> make_one_shot_channel();
    explicit OneShotReceiver(std::shared_ptr<detail::OneShotSlot<T>> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<detail::OneShotSlot<T>> slot_;
};

template <class T>
std::pair<OneShotSender<T>, OneShotReceiver<T>> make_one_shot_channel() {
    auto slot = std::make_shared<detail::OneShotSlot<T>>();
    return {OneShotSender<T>(slot), OneShotReceiver<T>(slot)};
}

}  // namespace ui
