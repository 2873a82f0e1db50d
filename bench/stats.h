// Figures of a benchmark's samples: the median, the 99th percentile and the worst.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

struct Stats {
    double median = 0, p99 = 0, worst = 0;
};

inline Stats stats(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size())))]; };
    return {at(0.5), at(0.99), v.back()};
}

// The same figures for the sizes of signed errors.
inline Stats magnitude_stats(std::vector<double> v) {
    for (double& e : v) e = std::abs(e);
    return stats(std::move(v));
}

}  // namespace bench
