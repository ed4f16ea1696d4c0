// Where a reader of files puts the reason it refuses its input, for a caller that asked for
// one (the caller's pointer may be null: then nothing is told). Reasons are texts that live as
// long as the program, so the caller may keep them. Any thread.
//
//   const platform::Refusal refusal(why);          // clears *why
//   if (size < kHeader) return refusal.Give("it is too short", nullptr);
#pragma once

namespace platform {

class Refusal {
 public:
  explicit Refusal(const char** why) : why_(why) {
    if (why_) *why_ = nullptr;
  }
  // Tells the reason and answers the result the reader gives with it.
  template <typename Result>
  Result Give(const char* reason, Result result) const {
    if (why_) *why_ = reason;
    return result;
  }

 private:
  const char** why_;
};

}  // namespace platform
