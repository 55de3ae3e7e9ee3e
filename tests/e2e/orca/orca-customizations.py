# SPDX-FileCopyrightText: 2026 Kestrand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Loaded by Orca at start-up from the preferences orca_test.sh gives it: the
# debug log written line by line, so orca_driver.py reads each utterance as
# Orca says it rather than once a block of the file is full.
import orca.debug

if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
