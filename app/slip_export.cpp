// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/slip_export.h"

#include "records/record_problem.h"
#include "records/results_source.h"
#include "words/record_words.h"
#include "printed/result_slip.h"

#include <QUuid>

#include <algorithm>

SlipExport::SlipExport(const QString& source, const QString& examId, const QString& pdfPath)
{
    records::RecordProblem problem;
    const QUuid id(examId);
    // Only this exam's board is kept, whatever the size of the source.
    const std::optional<records::ResultsRead> read =
        records::readResults(source, problem, records::Board::Kept, QSet<QUuid>{id});
    if (!read) {
        report_ = RecordWords::problem(problem);
        return;
    }
    const auto found = std::find_if(read->records.cbegin(), read->records.cend(),
                                    [&id](const records::ExamRecord& record) { return record.examId == id; });
    if (found == read->records.cend()) {
        // Rows that could not be read may have held it: said, so that the
        // file is looked at rather than the id doubted.
        report_ = read->unreadableRows == 0 ? tr("%1 裡沒有考試編號 %2 的紀錄。").arg(source, examId)
                                            : tr("%1 裡沒有考試編號 %2 的紀錄；另有 %3 列無法讀取，它可能在其中。")
                                                  .arg(source, examId)
                                                  .arg(read->unreadableRows);
        return;
    }
    QString error;
    if (!ResultSlip::writePdf({*found}, pdfPath, error)) {
        report_ = error;
        return;
    }
    written_ = true;
    report_ = tr("考試編號 %1 的成績單已寫到 %2。").arg(examId, pdfPath);
}
