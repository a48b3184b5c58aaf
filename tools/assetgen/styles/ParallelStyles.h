#pragma once
// Runs one job per style on its own thread (the styles share nothing) and
// rethrows the first failure on the calling thread.
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace assetgen {

inline void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& job) {
    std::vector<std::exception_ptr> failures(count);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            try {
                job(i);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    for (auto& thread : threads) thread.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace assetgen
