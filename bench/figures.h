// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

// The median of `values`, which must not be empty; of an even count, the mean
// of the two middle values.
double median(std::vector<double> values);

// Prints one figure on standard output as bench/run reads it: a line of
// FIGURE, the name, the value, its unit, the goal and the baseline, separated
// by tabs; "-" for no goal or no baseline.
void figure(const std::string& name, double value, const std::string& unit, const std::string& goal,
            std::optional<double> baseline = std::nullopt);
