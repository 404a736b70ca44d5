#!/bin/sh
# Rebuilds the monitor's fixtures from their sources with Debian's 64tass and
# ACME.
set -e
cd "$(dirname "$0")"
64tass --quiet -b -o tune.sid tune.s
64tass --quiet -b -o kernal.sid kernal.s
acme -f plain -o voices.sid voices.a
