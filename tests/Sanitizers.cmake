# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Included by ctest before it runs any test (TEST_INCLUDE_FILES): in a
# sanitized tree, LeakSanitizer passes over what the fixtures' encoders
# keep (lsan-suppressions.txt); the program's own leaks still fail a test.
set(ENV{LSAN_OPTIONS} "suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt:print_suppressions=0")
