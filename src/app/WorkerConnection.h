#pragma once

#include <functional>

// Database work on a worker thread opens the thread's own connection (and
// server component); pWork runs with them, and they go when it ends.
void WithThreadConnection(const std::function<void()>& pWork);
