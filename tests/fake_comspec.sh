#!/usr/bin/env bash
# A stand-in for the DOS command interpreter in the end-to-end tests. Started as
#   fake_comspec.sh /C "COPY <bulletin>+JUMPKING.SCR <bulletin>"
# it records its arguments (one call a line, arguments between brackets) in
# $FAKE_COMSPEC_LOG, appends JUMPKING.SCR to the bulletin as COPY would, and
# prints COPY's message.
set -u
line=""
for arg in "$@"; do line+="[$arg]"; done
printf '%s\n' "$line" >>"${FAKE_COMSPEC_LOG:?}"

[ "$#" -eq 2 ] && [ "$1" = "/C" ] || { echo "Bad command or file name"; exit 1; }
command=$2
case $command in
  "COPY "*"+JUMPKING.SCR "*) ;;
  *) echo "Bad command or file name"; exit 1 ;;
esac
rest=${command#COPY }
target=${rest%%+JUMPKING.SCR *}
again=${rest#*+JUMPKING.SCR }
[ "$target" = "$again" ] || { echo "Content of destination lost before copy"; exit 1; }
target=${target//\\//}
cat JUMPKING.SCR >>"$target" || exit 1
printf "        1 file(s) copied\r\n"
