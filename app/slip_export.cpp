// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/slip_export.h"

#include "records/found_records.h"
#include "records/record_problem.h"
#include "words/record_words.h"
#include "printed/result_slip.h"

#include <QUuid>

SlipExport::SlipExport(const QString& source, const QString& examId, const QString& pdfPath, const QString& centre)
{
    records::RecordProblem problem;
    const std::optional<records::FoundRecords> found = records::findRecords({source}, {QUuid(examId)}, problem);
    if (!found) {
        report_ = RecordWords::problem(problem);
        return;
    }
    const std::optional<records::ExamRecord>& record = found->records.constFirst();
    if (!record) {
        // Rows that could not be read may have held it: said, so that the
        // file is looked at rather than the id doubted.
        report_ = tr("%1 裡沒有考試編號 %2 的紀錄。").arg(source, examId);
        if (found->unreadableRows > 0)
            report_ = tr("%1 裡沒有考試編號 %2 的紀錄；另有 %3 列無法讀取，它可能在其中。")
                          .arg(source, examId)
                          .arg(found->unreadableRows);
        if (found->firstFault)
            report_ += RecordWords::firstUnreadableRow(*found->firstFault);
        return;
    }
    QString error;
    if (!ResultSlip::writePdf({*record}, centre, pdfPath, error)) {
        report_ = error;
        return;
    }
    written_ = true;
    report_ = tr("考試編號 %1 的成績單已寫到 %2。").arg(examId, pdfPath);
}
