#!/bin/sh
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes every text of the sources into the translations, or checks that
# each is translated.
#
#   refresh.sh SOURCE_DIR WORK_DIR LUPDATE            updates translations/*.po and *.ts
#   refresh.sh SOURCE_DIR WORK_DIR LUPDATE --check    fails on a text without its translation
#
# The core's texts (messages/MessageList.h, the texts marked N_ where they
# stand) and those of the desktop entry and the software centre's entry
# (app/desktop/) go through xgettext into WORK_DIR/skalora-resize.pot and
# from there into each <lang>.po (msgmerge); the window's (tr() in app/ui/) through
# lupdate into each skalora-resize-window_<lang>.ts. --check does the same to
# copies in WORK_DIR and leaves the repository as it is.
set -eu
source_dir=$1 work_dir=$2 lupdate=$3 check=${4:-}
translations="$source_dir/translations"
mkdir -p "$work_dir"
cd "$source_dir"

# The Qt-free sources, in a fixed order so that the catalogue's order stays.
core_sources=$(find messages image photo colour stream resample stretch app \
  \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
pot="$work_dir/skalora-resize.pot"
# Only the project's own markers: SKALORA_MESSAGE's text and N_. The comment
# above a text goes to its translator. The numbered placeholders are Qt's
# kind (--qt), which msgfmt --check compares between a text and its
# translation.
# shellcheck disable=SC2086
xgettext --language=C++ --qt --from-code=UTF-8 --keyword --keyword=N_ --keyword=SKALORA_MESSAGE:2 \
  --flag=SKALORA_MESSAGE:2:qt-format --add-comments --add-location=file --no-wrap \
  --package-name=skalora-resize --msgid-bugs-address=skalora@orvelin.example.org \
  --output="$pot" $core_sources

# The menu entry's texts and the software centre's, which the build puts
# back into those files with msgfmt --desktop and --xml (as Name[de]=...
# and xml:lang="de").
xgettext --language=Desktop --keyword= --keyword=Name --keyword=GenericName --keyword=Comment \
  --keyword=Keywords --add-location=file --no-wrap --output="$work_dir/desktop.pot" \
  app/desktop/skalora-resize.desktop
xgettext --its=/usr/share/gettext/its/metainfo.its --add-location=file --no-wrap \
  --output="$work_dir/metainfo.pot" app/desktop/org.example.orvelin.SkaloraResize.metainfo.xml.in
msgcat --use-first --no-wrap --output-file="$pot" "$pot" "$work_dir/desktop.pot" "$work_dir/metainfo.pot"

ui_sources=$(find app/ui \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
failed=0
for po in "$translations"/*.po; do
  lang=$(basename "$po" .po)
  ts="$translations/skalora-resize-window_$lang.ts"
  if [ "$check" = --check ]; then
    cp "$po" "$work_dir/$lang.po"
    cp "$ts" "$work_dir/$(basename "$ts")"
    po="$work_dir/$lang.po"
    ts="$work_dir/$(basename "$ts")"
  fi
  msgmerge --quiet --update --backup=none --add-location=file --no-wrap "$po" "$pot"
  # shellcheck disable=SC2086
  "$lupdate" -silent -I . -locations none -no-obsolete $ui_sources -ts "$ts"
  # lupdate writes the file anew, without comments: its licence lines go back
  # in under the XML declaration.
  grep -q 'SPDX-License-Identifier' "$ts" ||
    sed -i '1a <!-- SPDX-FileCopyrightText: 2026 Orvelin -->\n<!-- SPDX-License-Identifier: GPL-3.0-or-later -->' "$ts"
  [ "$check" = --check ] || continue

  untranslated=$(msgattrib --untranslated --no-obsolete "$po" | grep -c '^msgid' || true)
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete "$po" | grep -c '^msgid' || true)
  # msgattrib prints the header entry along with any others.
  if [ "$untranslated" -gt 1 ] || [ "$fuzzy" -gt 0 ]; then
    echo "translations/$lang.po: texts without a translation (run the update-translations target and translate them):" >&2
    msgattrib --untranslated --no-obsolete "$po" >&2
    msgattrib --only-fuzzy --no-obsolete "$po" >&2
    failed=1
  fi
  msgfmt --check --output-file=/dev/null "$po" || failed=1
  if grep -q 'type="unfinished"' "$ts"; then
    echo "translations/$(basename "$ts"): window texts without a translation:" >&2
    grep -B2 'type="unfinished"' "$ts" >&2
    failed=1
  fi
done
exit $failed
