// Records the message boxes a test causes, answering each with its default button (a stop
// box with Ignore unless told otherwise). Restores the plain handler when it goes.
#pragma once

#include <mutex>
#include <vector>

#include "platform/runtime/message.h"

namespace cb::testing {

class MessageRecorder {
  public:
    explicit MessageRecorder(int stop_box_answer = kButtonIgnore) {
        SetMessageHandler([this, stop_box_answer](const MessageRequest& r) {
            std::lock_guard lock(mutex_);
            boxes_.push_back(r);
            return r.stop_box ? stop_box_answer : r.default_button;
        });
    }
    ~MessageRecorder() { SetMessageHandler(nullptr); }
    std::vector<MessageRequest> boxes() {
        std::lock_guard lock(mutex_);
        return boxes_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        boxes_.clear();
    }

  private:
    std::mutex mutex_;
    std::vector<MessageRequest> boxes_;
};

}  // namespace cb::testing
