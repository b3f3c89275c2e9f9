#pragma once

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

// Runs body with the process's file size limit set to bytes, as a full disk would cut writes; the
// limit and the signal a write beyond it raises are put back afterwards.
template <typename Body> void WithFileSizeLimit(rlim_t bytes, Body body)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    body();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}
