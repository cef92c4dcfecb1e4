// A call that may hang on a FIFO (an open or a read that waits for the other end) run so that a
// hang shows as a failed check, not as a test run that never ends.
#pragma once
#include <functional>
#include <string>

// Runs call on a thread of its own and returns true when it ends within a time only a hung call
// reaches. Otherwise the FIFO at fifo gets a peer that lets the call go (it opens both ends,
// drains what is written, then closes), the call is waited for, and the result is false.
bool returns_in_time(const std::string& fifo, const std::function<void()>& call);
