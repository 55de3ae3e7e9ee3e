// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "figures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Boils timing samples down to a median and prints results as tab-separated lines, sharing no
// state between the two.
double median(std::vector<double> values)
{
    if (values.empty()) {
        std::fprintf(stderr, "median of no values\n");
        std::abort();
    }
    const std::size_t n = values.size();
    // Sorts the by-value copy, so the caller's samples keep their order.
    std::sort(values.begin(), values.end());
    // Sorted 1, 2, 4, 9 average indexes 1 and 2, giving 3.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void figure(const std::string& name, double value, const std::string& unit, const std::string& goal,
            std::optional<double> baseline)
{
    // The line stays open here; either branch below ends it.
    std::printf("FIGURE\t%s\t%.3f\t%s\t%s\t", name.c_str(), value, unit.c_str(), goal.c_str());
    if (baseline)
        std::printf("%.3f\n", *baseline);
    else
        std::printf("-\n");
}
