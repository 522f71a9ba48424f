# shellcheck shell=bash
# installed PACKAGE: whether dpkg holds PACKAGE (NAME, or NAME:ARCH) installed. Sourced by the
# scripts that look for the packages of packaging/apt-packages.
installed() { dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -qx installed; }
