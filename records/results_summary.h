// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exam/scoring.h"
#include "records/exam_record.h"

#include <QList>

#include <array>
#include <optional>

namespace records {

// The common bands of speed, in characters per minute. The first ends at the
// exam's pass mark (exam::passSpeed), so that a band either passes or fails
// as a whole.
enum class SpeedBand { BelowPass, PassTo14, From15To29, From30To49, From50 };
constexpr int speedBandCount = int(SpeedBand::From50) + 1;
SpeedBand speedBand(int speed);
// Whether the exams of a band pass.
constexpr bool bandPasses(SpeedBand band) { return band != SpeedBand::BelowPass; }

static_assert(exam::passSpeed < 15, "the band from the pass mark ends at 14");

// What a set of exams comes to. Only completed exams have a verdict and a speed that counts: an abandoned
// one (中止) is counted in `shown` and nowhere else.
struct ResultsSummary {
    int shown = 0;
    int completed = 0;
    int passed = 0;
    std::optional<double> passRate;     // passed / completed; none when nothing completed
    std::optional<double> medianSpeed;  // of the completed exams (mean of the two middle ones for an even count)
    std::array<int, speedBandCount> bandCounts{};  // completed exams per SpeedBand, in the enum's order
    QList<int> speeds;                             // the completed exams' speeds, in the records' order
};
ResultsSummary summarize(const QList<const ExamRecord*>& records);

}  // namespace records
