#!/usr/bin/env bash
# Prints this machine's apt entries for Debian 12 (bookworm, its updates and
# security suites) as one-line sources.list entries, so a Debian root made for
# the install test uses the mirror this machine already reaches. The mirror is
# read here at run time and never written into the repository.
set -euo pipefail

{
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk '
      $1 == "deb" {
        i = 2
        if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        uri = $i; suite = $(i + 1); comps = ""
        for (j = i + 2; j <= NF && $j !~ /^#/; j++) comps = comps " " $j
        print "deb " uri " " suite comps
      }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822 paragraphs: every URI with every suite, skipped when disabled.
    awk '
      function flush(   u, s, nu, ns, us, ss) {
        if (types ~ /(^| )deb( |$)/ && enabled != "no") {
          nu = split(uris, us, " "); ns = split(suites, ss, " ")
          for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print "deb " us[u] " " ss[s] " " comps
        }
        types = uris = suites = comps = enabled = ""
      }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      { key = tolower($1); sub(/^[^:]*:[[:space:]]*/, "") }
      key == "types:" { types = $0 }
      key == "uris:" { uris = $0 }
      key == "suites:" { suites = $0 }
      key == "components:" { comps = $0 }
      key == "enabled:" { enabled = tolower($0) }
      END { flush() }' "$file"
  done
} | awk '$3 ~ /^bookworm(-updates|-security)?$/ && $2 ~ /^https?:\/\// && !seen[$0]++'
