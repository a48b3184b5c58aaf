/*
 * Starts one thread per job and joins them before throwing a job's error, since destroying a
 * joinable thread would end the program. Each job writes only its own error slot, so no lock is
 * needed.
 */
#include "audio/Parallel.h"

#include <stdexcept>
#include <string>
#include <thread>

namespace assetgen::audio {

void runParallel(const std::vector<std::function<void()>>& jobs) {
    std::vector<std::string> errors(jobs.size());
    std::vector<std::thread> workers;
    workers.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        workers.emplace_back([&, i] {
            try {
                jobs[i]();
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    }
    for (auto& worker : workers) worker.join();
    for (const auto& error : errors)
        if (!error.empty()) throw std::runtime_error(error);
}

}  // namespace assetgen::audio
