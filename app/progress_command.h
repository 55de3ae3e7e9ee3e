// SPDX-FileCopyrightText: 2027 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/command_line.h"

#include <QString>

#include <memory>

class QWidget;

// The progress window over the practice history at `source` (a results file
// or a server's URI), its runs read with their boards, from the progress
// plug-in; a history not made yet holds no runs. None, `error` saying why in
// one line, when the plug-in cannot be used or the history cannot be read.
// Needs a QApplication.
std::unique_ptr<QWidget> progressWindow(const QString& source, QString& error);

// kestrand --progress: that window, until it closes; 0, or 2 (the reason on
// standard error) when it cannot be shown.
int showProgress(int argc, char* argv[], const CommandLine& line);
