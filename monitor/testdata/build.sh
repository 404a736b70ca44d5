#!/bin/sh
# Rebuilds the monitor's fixtures from their sources with Debian's 64tass.
set -e
cd "$(dirname "$0")"
64tass --quiet -b -o tune.sid tune.s
