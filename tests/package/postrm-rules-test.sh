#!/usr/bin/env bash
# Which udev rules files make vardelin-uinput's postrm leave /dev/uinput's
# access to another package: the postrm's own scan, run over rules folders
# made up here, one table row a machine.
#   postrm-rules-test.sh
set -uo pipefail
postrm=$(cd "$(dirname "$0")/../../packaging" && pwd)/postrm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

controller='KERNEL=="uinput", SUBSYSTEM=="misc", TAG+="uaccess", OPTIONS+="static_node=uinput"'
group_only='KERNEL=="uinput", MODE="0660", GROUP="input", OPTIONS+="static_node=uinput"'

# EXPECT|WHAT|FILE=TEXT;FILE=TEXT...: FILE under etc/, run/ or usr/lib/;
# TEXT "->/dev/null" makes it a link there, "\n" starts a line.
cases=(
  "no|no other rule|"
  "yes|a game controller package's rule|usr/lib/60-controllers.rules=$controller"
  "yes|a rule of the administrator's own, in /run|run/99-mine.rules=$controller"
  "yes|the tag and the static node on a continued line|usr/lib/60-pads.rules=KERNEL==\"uinput\", OPTIONS+=\"static_node=uinput\", \\\\\\n  TAG+=\"uaccess\""
  "yes|the device's kernel name alone|usr/lib/60-pads.rules=SUBSYSTEM==\"misc\", KERNEL==\"uinput\", TAG+=\"uaccess\""
  "no|the node for a group, the tag for other devices|usr/lib/60-pads.rules=$group_only\\nKERNEL==\"hidraw*\", TAG+=\"uaccess\""
  "no|the rule commented out|usr/lib/60-controllers.rules=# $controller"
  "no|the tag taken away|usr/lib/60-pads.rules=KERNEL==\"uinput\", TAG-=\"uaccess\", OPTIONS+=\"static_node=uinput\""
  "no|the package's rule masked in /etc|usr/lib/60-controllers.rules=$controller;etc/60-controllers.rules=->/dev/null"
  "no|the package's rule overridden in /etc without the tag|usr/lib/60-controllers.rules=$controller;etc/60-controllers.rules=$group_only"
  "yes|a masked rule beside one that tags|usr/lib/60-controllers.rules=$controller;etc/60-controllers.rules=->/dev/null;usr/lib/70-more.rules=$controller"
)

for row in "${cases[@]}"; do
  IFS='|' read -r expect what files <<<"$row"
  root=$work/root
  rm -rf "$root"
  mkdir -p "$root/etc" "$root/run" "$root/usr/lib"
  IFS=';' read -ra entries <<<"$files"
  for entry in "${entries[@]}"; do
    file=$root/${entry%%=*} text=${entry#*=}
    if [ "$text" = "->/dev/null" ]; then
      ln -s /dev/null "$file"
    else
      printf '%b\n' "$text" >"$file"
    fi
  done
  # Read by sh as dpkg runs it, with an action it takes none for: it only
  # defines its functions.
  # shellcheck disable=SC2016 # for sh -c
  got=$(sh -c '. "$0" && rules_tag_uinput "$@"' "$postrm" "$root/etc" "$root/run" "$root/usr/lib" &&
    echo yes || echo no)
  if [ "$got" = "$expect" ]; then
    echo "ok: $what: $got"
  else
    echo "FAIL: $what: the postrm says \"$got\" to whether a rule still tags /dev/uinput, not \"$expect\""
    fail=1
  fi
done
exit "$fail"
