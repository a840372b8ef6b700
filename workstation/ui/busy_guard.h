#pragma once
// Keeps the operator from starting a second action while one runs. Scans and uploads let the
// window handle its messages between steps so that it repaints; the clicks that arrive meanwhile
// reach their handlers, which find the guard taken and do nothing.

namespace wexa::ui {

class BusyGuard {
 public:
  bool busy() const { return busy_; }

  // Held for the lifetime of a Hold; a Hold taken while busy holds nothing (held() is false).
  class Hold {
   public:
    explicit Hold(BusyGuard& guard) : guard_(guard.busy_ ? nullptr : &guard) {
      if (guard_) guard_->busy_ = true;
    }
    ~Hold() {
      if (guard_) guard_->busy_ = false;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    bool held() const { return guard_ != nullptr; }

   private:
    BusyGuard* guard_;
  };

 private:
  bool busy_ = false;
};

}  // namespace wexa::ui
