#!/bin/sh
# Installs every Debian package the project needs, only when something is missing.
# Idempotent: when all is present it only runs dpkg-query and exits.
set -eu

PACKAGES="build-essential cmake pkg-config ninja-build
qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev
libgl-dev libsqlite3-dev sqlite3
postgresql postgresql-client
fonts-liberation2 fonts-dejavu-core poppler-utils xvfb xauth locales
dpkg-dev file qt6-qpa-plugins clang-format"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi

# The program runs with LANG=it_IT.UTF-8 and the tests pin the Italian locale.
if ! locale -a 2>/dev/null | grep -qi '^it_IT\.utf-\?8$'; then
    if ! grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo "it_IT.UTF-8 UTF-8" >> /etc/locale.gen
    fi
    locale-gen >/dev/null
fi
