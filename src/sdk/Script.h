#pragma once
// How a sandbox service answers: scripted outcomes and delivery modes, shared
// by every service of src/sdk.
//
// A call to a service draws the next Step of its Script (the last step
// repeats once the script is used up) and answers accordingly:
//   outcome   "answer" (the service's normal answer; `value` picks which one
//             where a service has several), "error" (a failure with `code`
//             and `message`), or "never" (no callback at all)
//   latency   real seconds until the answer, plus up to `jitter` more drawn
//             from the sandbox's own random source; on unscaled time, so an
//             answer keeps coming while the game is paused
//   delivery  "posted": the callback runs on the main thread at the
//             sandbox's point of the frame (world phase 0, through the
//             main-thread queue); "worker": it runs on a real worker thread
//             (the frame waits for that thread, so runs still repeat);
//             "inline": it runs inside the call, before the call returns
//             (latency is ignored)
//   duplicate the callback runs twice, as a misbehaving service's may
// Callers must not assume any delivery mode: whatever reaches their state
// goes through the main-thread queue.
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"

namespace sdk {

enum class Outcome { Answer, Error, Never };
enum class Delivery { Posted, Worker, Inline };

struct Step {
  std::string outcome = "answer";
  std::string value;  // the answer, where the service has several
  int code = 0;       // error code
  std::string message;
  double latency = 0;  // real seconds
  double jitter = 0;   // real seconds, at most, added at random
  std::string delivery = "posted";
  bool duplicate = false;
};
JY_JSON_RECORD(Step, outcome, value, code, message, latency, jitter, delivery, duplicate)

// The steps of one call, in order; the last one repeats. Empty answers at
// once, posted.
using Script = std::vector<Step>;

// A step of a script, made ready to answer: its texts checked, its jitter drawn.
struct Answer {
  Outcome outcome = Outcome::Answer;
  std::string value;
  int code = 0;
  std::string message;
  double delay = 0;  // real seconds
  Delivery delivery = Delivery::Posted;
  bool duplicate = false;
};

// Steps built in code (tests, the built-in profile).
Step Answers(std::string value = "", double latency = 0, std::string delivery = "posted");
Step Fails(int code, std::string message, double latency = 0, std::string delivery = "posted");
Step NeverAnswers();

// The problems of a script's steps ("" when it is sound): unknown outcome or
// delivery words, latencies or jitter that are negative, not finite or over
// an hour. `where` names the script in the messages.
std::string CheckScript(const Script& script, const std::string& where);

}  // namespace sdk
