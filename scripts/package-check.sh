#!/usr/bin/env bash
# Builds the Debian package from ./build, installs it, checks the four programs answer, removes it.
set -euo pipefail
cd "$(dirname "$0")/../build"
rm -f velno-panel_*.deb
cpack -G DEB
deb=$(ls velno-panel_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | grep -E '^\./usr/bin/velno(-panel|-sim|-rom)?$' | sort
dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx './usr/share/doc/velno-panel/copyright' ||
  { echo "the package carries no copyright file" >&2; exit 1; }
dpkg-deb -c "$deb" | awk '{print $6}' | grep -qx './usr/share/libsigrokdecode/decoders/velno/pd.py' ||
  { echo "the package carries no sigrok decoder" >&2; exit 1; }
apt-get install -y --no-install-recommends "./$deb" >/dev/null
status=0
for program in velno-panel velno-sim velno-rom velno; do
  if QT_QPA_PLATFORM=offscreen "/usr/bin/$program" --help >/dev/null 2>&1; then
    echo "installed: /usr/bin/$program"
  else
    echo "missing or broken: /usr/bin/$program" >&2
    status=1
  fi
done
if command -v sigrok-cli >/dev/null; then
  # The whole list first: grep -q would leave at the first match, and sigrok-cli, still writing,
  # would end on SIGPIPE, which pipefail takes for a failure.
  decoders=$(sigrok-cli -L 2>/dev/null || true)
  if grep -q '^  velno ' <<<"$decoders"; then
    echo "installed: the sigrok decoder velno"
  else
    echo "sigrok-cli does not find the decoder velno" >&2
    status=1
  fi
fi
dpkg -r velno-panel >/dev/null
exit $status
