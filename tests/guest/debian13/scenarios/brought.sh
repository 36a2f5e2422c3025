#!/usr/bin/env bash
# Runs a bash script that run.sh brought in through VARDELIN_GUEST_FILES, for
# scripts kept outside tests/ (the benchmarks):
#   brought.sh NAME [ARGS...]
exec /bin/bash "${SCRATCH:?run by debian13/run.sh}/files/${1:?usage: brought.sh NAME [ARGS...]}" "${@:2}"
