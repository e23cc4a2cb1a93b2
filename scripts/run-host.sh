#!/usr/bin/env bash
# make run: starts the reference host (qor-host) of a build folder on the demo database.
#
#   scripts/run-host.sh [BUILD] [qor-host options...]
#
# Opens "進口常用分錄" (module rvtpx42) at once, on the demo entry A01, when its library is
# in the build's bin folder; otherwise the host starts with its program menu. The demo database is created on first
# run in ~/.local/share/qor-host/ and left alone afterwards.
set -euo pipefail
build=${1:-build}
[ $# -gt 0 ] && shift
host="$build/bin/qor-host"
if [ ! -x "$host" ]; then
  echo "run-host: $host is not built; build it with: cmake --build $build --target qor-host" >&2
  exit 1
fi
args=(--plugins "$build/bin")
if [ -f "$build/bin/librvtpx42.so" ]; then
  args+=(--open rvtpx42)
  # The window opens on a demo entry, unless the caller names keys of their own.
  case " $* " in
    *" --key "*) ;;
    *) args+=(--key JDF001=A01) ;;
  esac
else
  echo "run-host: the module rvtpx42 is not built yet; the host starts with its program menu."
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
run-host: there is no display to open the host's window on (neither DISPLAY nor
WAYLAND_DISPLAY is set). Run it from a desktop session, or on a virtual display:
    xvfb-run -a $host ${args[*]} $*
(xvfb-run comes with Debian's xvfb package.) See docs/host-application.md.
MSG
  exit 1
fi
exec "$host" "${args[@]}" "$@"
