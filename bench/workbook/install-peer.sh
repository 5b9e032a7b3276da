#!/bin/sh
# Installs the peer formula engine that bench_workbook compares against (not needed by the
# build, the tests or CI); its headers need Boost. Reconfigure the build afterwards so that pkg-config finds it.
set -e
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends libixion-dev libboost-dev
