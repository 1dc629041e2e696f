# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Included by ctest before it runs any test (TEST_INCLUDE_FILES): every test
# runs in the C locale, so that a developer whose desktop speaks German
# still gets the English texts the tests expect. The tests of a translation
# set their own locale.
set(ENV{LC_ALL} C)
unset(ENV{LANGUAGE})
