#!/usr/bin/env bash
# Runs check-layers on small source trees: a clean one must pass in silence, and each planted
# breach must fail the check with exactly its own line.
#   check_layers_test.sh CHECK_LAYERS
set -uo pipefail
check=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# put TREE FILE LINE...: writes the lines as FILE below TREE.
put() {
  local tree=$1 file=$2
  shift 2
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$@" >"$tree/$file"
}

# A tree in which every layer includes what it may.
clean=$scratch/clean
put "$clean" main.cpp '#include <cstdio>' '#include "app/player.h"' '#include "platform/file_system.h"' \
  '#include "platform/sdl/sdl_backend.h"' '#include "platform/headless/headless_backend.h"'
put "$clean" app/player.cpp '#include "app/player.h"' '#include "resource/pages.h"' \
  '#include "grammar/yup.h"' '#include "platform/headless/input_script.h"'
put "$clean" app/player.h '#pragma once' '#include <memory>'
put "$clean" resource/pages.cpp '#include "compiler/compile_class.h"' '#include "storage/records.h"' \
  '#include "graphics/sprites.h"' '#include "sound/synth.h"' '#include "services/ranking.h"'
put "$clean" compiler/compile_class.cpp '#include "grammar/yup.h"' '#include "vm/machine.h"'
put "$clean" storage/records.cpp '#include <fstream>' '#include "vm/value.h"' '#include "platform/paths.h"'
put "$clean" vm/machine.cpp '  #  include "platform/error.h"' '#include <cstring>'
put "$clean" grammar/yup.cpp '#include "grammar/yup.h"'
put "$clean" platform/file_system.cpp '#include <sys/stat.h>' '#include <dirent.h>' \
  '#include "platform/paths.h"'
put "$clean" platform/cp932_table.inc '// data'
put "$clean" platform/sdl/sdl_backend.cpp '#include <SDL.h>' '#include <unistd.h>' \
  '#include "platform/sdl/sdl_window.h"' '#include "platform/file_system.h"'
put "$clean" platform/headless/headless_backend.cpp '#include <poll.h>' \
  '#include "platform/headless/input_script.h"' '#include "platform/clock.h"'
put "$clean" tools/mml/song_compiler.cpp '#include "tools/mml/song_compiler.h"' \
  '#include "sound/sequencer.h"' '#include "platform/error.h"'
put "$clean" tools/midi/main.cpp '#include <cstdio>' '#include "tools/midi/options.h"' \
  '#include "platform/midi_server.h"'

output=$("$check" "$clean" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [ -n "$output" ]; then
  echo "FAIL clean tree: exit $rc, said: $output"
  failures=$((failures + 1))
fi

# plant NAME FILE INCLUDE EXPECTED: the clean tree plus FILE holding the INCLUDE line must fail
# with the one line EXPECTED.
plant() {
  local name=$1 file=$2 include=$3 expected=$4
  local tree=$scratch/$name
  cp -r "$clean" "$tree"
  put "$tree" "$file" "$include"
  local said rc
  said=$("$check" "$tree" 2>&1)
  rc=$?
  if [ $rc -ne 1 ] || [ "$said" != "$expected" ]; then
    echo "FAIL $name: exit $rc"
    echo "  expected: $expected"
    echo "  said:     $said"
    failures=$((failures + 1))
  fi
}

# One planted breach a line: NAME|FILE|INCLUDE|EXPECTED, "\n" parting the lines EXPECTED has.
while IFS='|' read -r name file include expected; do
  plant "$name" "$file" "$include" "$(printf '%b' "$expected")"
done <<'CASES'
angle_brackets|vm/arena.cpp|#include <vm/machine.h>|vm/arena.cpp: includes our header vm/machine.h with angle brackets
angle_brackets_upward|vm/arena.h|#include <resource/pages.h>|vm/arena.h: includes our header resource/pages.h with angle brackets\nvm/arena.h: vm may not use resource
upward|vm/machine.h|#include "compiler/context.h"|vm/machine.h: vm may not use compiler
resource_grammar|resource/tree.cpp|#include "grammar/lexer.h"|resource/tree.cpp: resource may not use grammar
sideways|graphics/sprites.cpp|#include "sound/synth.h"|graphics/sprites.cpp: graphics may not use sound
main_below_app|main.cpp|#include "resource/pages.h"|main.cpp: main.cpp may not use resource
platform_sdl|platform/window.cpp|#include "platform/sdl/sdl_window.h"|platform/window.cpp: platform may not use platform/sdl
platform_headless|platform/clock.h|#include "platform/headless/headless_backend.h"|platform/clock.h: platform may not use platform/headless
headless_sdl|platform/headless/input_script.cpp|#include "platform/sdl/virtual_keys.h"|platform/headless/input_script.cpp: platform/headless may not use platform/sdl
sdl_headless|platform/sdl/sdl_clock.cpp|#include "platform/headless/input_script.h"|platform/sdl/sdl_clock.cpp: platform/sdl may not use platform/headless
subsystem_back_end|services/joystick.cpp|#include "platform/sdl/sdl_input.h"|services/joystick.cpp: services may not use platform/sdl
platform_upward|platform/paths.cpp|#include "vm/value.h"|platform/paths.cpp: platform may not use vm
posix|storage/buffered_stream.cpp|#include <fcntl.h>|storage/buffered_stream.cpp: includes the POSIX header <fcntl.h> outside platform
posix_sys|vm/value_arena.cpp|#include <sys/mman.h>|vm/value_arena.cpp: includes the POSIX header <sys/mman.h> outside platform
posix_in_main|main.cpp|#include <signal.h>|main.cpp: includes the POSIX header <signal.h> outside platform
posix_threads|app/frame_loop.cpp|#include <pthread.h>|app/frame_loop.cpp: includes the POSIX header <pthread.h> outside platform
sdl_in_graphics|graphics/screen.cpp|#include <SDL2/SDL.h>|graphics/screen.cpp: includes SDL outside platform/sdl
sdl_in_headless|platform/headless/audio.cpp|#include "SDL_audio.h"|platform/headless/audio.cpp: includes SDL outside platform/sdl
sdl_in_platform|platform/audio.h|#include <SDL.h>|platform/audio.h: includes SDL outside platform/sdl
no_layer|misc/dump.cpp|#include <cstdio>|misc/dump.cpp: belongs to no layer
tool_app|tools/midi/main.cpp|#include "app/player.h"|tools/midi/main.cpp: tools may not use app
tool_vm|tools/mml/voice_program.h|#include "vm/value.h"|tools/mml/voice_program.h: tools may not use vm
tool_back_end|tools/midi/synth.cpp|#include "platform/sdl/sdl_audio.h"|tools/midi/synth.cpp: tools may not use platform/sdl
tool_posix|tools/midi/server_command.cpp|#include <unistd.h>|tools/midi/server_command.cpp: includes the POSIX header <unistd.h> outside platform
tool_angle_brackets|tools/mml/main.cpp|#include <tools/mml/mml_driver.h>|tools/mml/main.cpp: includes our header tools/mml/mml_driver.h with angle brackets
sound_tools|sound/synth.cpp|#include "tools/mml/song_compiler.h"|sound/synth.cpp: sound may not use tools
app_tools|app/player.cpp|#include "tools/midi/playback.h"|app/player.cpp: app may not use tools
main_tools|main.cpp|#include "tools/mml/mml_driver.h"|main.cpp: main.cpp may not use tools
platform_tools_angle|platform/midi_server.cpp|#include <tools/midi/commands.h>|platform/midi_server.cpp: includes our header tools/midi/commands.h with angle brackets\nplatform/midi_server.cpp: platform may not use tools
CASES

[ $failures -eq 0 ] || exit 1
echo "check-layers: every planted breach was named"
