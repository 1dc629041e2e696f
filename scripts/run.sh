#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up what the programs need (packages, then a build of the two
# programs alone: scripts/test.sh builds the rest), then starts Skalora -
# Resize with the given photos (or none). Pass --no-window first to resize
# without a window.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" --programs >&2
exec "$here/build/bin/skalora-resize" "$@"
