#!/usr/bin/env bash
# Prints this machine's apt entries for a Debian release (its suite, updates
# and security suites; bookworm when none is named) as one-line sources.list
# entries, so a Debian root made here uses the mirror this machine already
# reaches. A release this machine's apt does not name is taken from the same
# mirrors as its bookworm entries. The mirror is read here at run time and
# never written into the repository.
#   apt-sources.sh [RELEASE]
set -euo pipefail
release=${1:-bookworm}
[[ $release =~ ^[a-z]+$ ]] || {
  echo "apt-sources.sh: not a Debian release name: '$release'" >&2
  exit 2
}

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
} | awk -v release="$release" '
  $2 !~ /^https?:\/\// { next }
  { suite = $3; sub(/^[a-z]+/, "", suite) }
  suite != "" && suite != "-updates" && suite != "-security" { next }
  { base = substr($3, 1, length($3) - length(suite)) }
  base == release { wanted[++n] = $0 }
  base == "bookworm" { $3 = release suite; known[++m] = $0 }
  END {
    if (n) for (i = 1; i <= n; i++) line[i] = wanted[i]
    else { n = m; for (i = 1; i <= m; i++) line[i] = known[i] }
    for (i = 1; i <= n; i++) if (!seen[line[i]]++) print line[i]
  }'
