#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file of the repository that can hold a comment says its licence in
# an SPDX line, and licensecheck (Debian's licensecheck) must find one in
# each. Left out, and covered by packaging/copyright's "Files: *": pictures
# and fuzz inputs (data that cannot hold a comment), the licence's own text
# and the Debian change log (its format has no comments).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v licensecheck >/dev/null || { echo "check-licences: licensecheck is missing (scripts/setup.sh installs it)" >&2; exit 1; }

without=$(git ls-files -z |
  grep -zvE '^(LICENSE|packaging/changelog\.in|fuzz/corpus/.*\.(args|exe|list|ini)|.*\.(png|jpg))$' |
  xargs -0 licensecheck --lines 0 |
  grep -E ': (\*No copyright\* )?UNKNOWN$' || true)
if [ -n "$without" ]; then
  echo "check-licences: these files name no licence (add the SPDX lines other files of their kind have):" >&2
  echo "$without" >&2
  exit 1
fi
echo "check-licences: every file names its licence"
