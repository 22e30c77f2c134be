#!/usr/bin/env bash
# Runs the benchmarks whose figures docs/performance.md gives and prints their table in
# Markdown, with the date and the machine's cores, ready to paste over the table there.
#
#   bash scripts/bench.sh                 every row (about 20 minutes on 8 cores)
#   bash scripts/bench.sh export server   only these rows
#   bash scripts/bench.sh --list          the rows and what each runs
#   bash scripts/bench.sh --no-build      use the benchmarks already built
#
# Each row names the command it runs (printed with --list and under the table), so any
# figure can be measured again by hand. Whole runs of both sides are pinned with taskset:
# one-core rows on the last core, four-core rows on the last four (fewer on a smaller
# machine), the preview server on the last core with its clients on the two before it.
# TURNSCOPE_BUILD_DIR chooses the build folder (build by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${TURNSCOPE_BUILD_DIR:-build}

cores=$(nproc)
last=$((cores - 1))
one="$last"
if [ "$cores" -ge 4 ]; then four="$((cores - 4))-$last"; else four="0-$last"; fi
if [ "$cores" -ge 3 ]; then clients="$((cores - 3)),$((cores - 2))"; else clients="0"; fi

# id | benchmark program | what it measures | environment | cores | filter
rows=(
  "export|bench_app_batchexport|the batch export of 8 photos against vips dzsave, on 4 cores and on 1|TURNSCOPE_BENCH_IMAGES=8|$four|BM_BatchExportAgainstDzsave"
  "package|bench_app_batchexport|the package export's peak against the folder export's, 8 and 24 photos, 1 core||$one|BM_PackageAgainstFolderExport"
  "codec|bench_app_batchexport|the export's CPU per photo against djpeg piped into cjpeg, 1 core||$one|BM_ExportAgainstCodec"
  "tilewriter|bench_app_batchexport|the export's CPU against a plain libjpeg program writing the same tiles, 24 photos, 1 core||$one|BM_ExportAgainstTileWriter"
  "fourcores|bench_app_batchexport|one export of 24 photos on 4 cores against the same on 1, and four one-core exports of 6 photos side by side||$four|BM_ExportOnFourCores"
  "halving|bench_image_scale|the 2 x 2 means in linear light of an export's smaller levels, rows of a 6000-pixel photo, opaque and 2 % translucent, by vectors and portable, 1 core||$one|BM_HalveRows"
  "records|bench_common_exportrecords|the records an export writes at its end, of 3,120 and 31,200 tiles, fresh and over a record of the same files, and the preview server asking a record for a listed tile, 1 core||$one|."
  "references|bench_export_inputcosts|10,000 hotspots or skin videos naming one 8 MiB file against one naming it, 1 core||$one|BM_References"
  "thumbnails|bench_project_thumbnails|thumbnails of 72 photos against djpeg -scale 1/8 and vipsthumbnail, 4 cores and 1||$four|."
  "decode|bench_image_jpeg|decoding 12 photos, whole and at 1/8, against djpeg, 1 core||$one|BM_DecodeAgainstDjpeg"
  "server|bench_webserver_serving|the preview server against nginx: the package and the output folder of 72 photos, 5,000 made-up tiles; 64 and 256 connections|TURNSCOPE_BENCH_SERVER_CPUS=$one TURNSCOPE_BENCH_CLIENT_CPUS=$clients||BM_(ExportPackage|ExportFolder|Tiles)AgainstNginx"
  "firstanswers|bench_webserver_firstanswers|the preview server's first answer for each of 9,288 tiles against a later one, one request at a time, server and client on a core each||$((cores > 1 ? cores - 2 : 0))-$last|."
  "requestlog|bench_webserver_requestlog|the preview server window taking in and showing a busy quarter second's request lines (7,500, 5,000 kept), 1 core|QT_QPA_PLATFORM=offscreen|$one|."
  "skinfiles|bench_skin_largeskins|loading and saving a flat skin, 100,000 and 200,000 elements, 1 core||$one|BM_(Load|Save)FlatSkin/elements:(100000|200000)"
  "grid|bench_project_largefiles|saving and loading a grid of a million cells, 1 core||$one|BM_(Save|Load)Cells/cells:1000000"
  "batch|bench_project_batchcost|the batch run of a million-cell project against its load in process, 1 core||$one|BM_BatchAgainstLoad/cells:1000000"
  "selection|bench_skineditor_selection|every action on all of a skin's elements in the editor window, with its undo and redo, 1,000 and 10,000 elements, 1 core|QT_QPA_PLATFORM=offscreen|$one|."
  "hotspots|bench_app_hotspotexport|the export of 22,000 and 220,000 point hotspots, and of hotspots with image files, 2 cores||$((cores > 1 ? cores - 2 : 0))-$last|."
  "skinexport|bench_app_skinexport|the export of a flat skin of 25,000 to 200,000 elements, 2 cores||$((cores > 1 ? cores - 2 : 0))-$last|."
  "elementtypes|bench_export_skinelementtypes|the export's CPU per element of each element type at 10,000 and 100,000 (60,000), 2 cores||$((cores > 1 ? cores - 2 : 0))-$last|."
  "inputcosts|bench_export_inputcosts|the export's CPU per element of other inputs at two sizes ten times apart, 2 cores||$((cores > 1 ? cores - 2 : 0))-$last|BM_ExportInput"
)

field() { echo "$1" | awk -F'|' -v n="$2" '{ print $n }'; }
# The filter is the last field and may itself hold '|'.
filter_of() { echo "$1" | cut -d'|' -f6-; }

command_of() {
  local row=$1 env cpus filter
  env=$(field "$row" 4)
  cpus=$(field "$row" 5)
  filter=$(filter_of "$row")
  printf '%s%s%s --benchmark_filter='"'"'%s'"'"' --benchmark_format=json' \
    "${env:+$env }" "${cpus:+taskset -c $cpus }" "$build/bench/$(field "$row" 2)" "$filter"
}

list=0
build_first=1
wanted=()
for a in "$@"; do
  case "$a" in
    --list) list=1 ;;
    --no-build) build_first=0 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "bench.sh: unknown option $a" >&2; exit 64 ;;
    *) wanted+=("$a") ;;
  esac
done

chosen=()
for row in "${rows[@]}"; do
  id=$(field "$row" 1)
  if [ ${#wanted[@]} -eq 0 ] || printf '%s\n' "${wanted[@]}" | grep -qx "$id"; then
    chosen+=("$row")
  fi
done
for w in "${wanted[@]}"; do
  printf '%s\n' "${rows[@]}" | cut -d'|' -f1 | grep -qx "$w" || { echo "bench.sh: no row '$w' (see --list)" >&2; exit 64; }
done

if [ "$list" = 1 ]; then
  for row in "${chosen[@]}"; do
    printf '%-13s %s\n              %s\n' "$(field "$row" 1)" "$(field "$row" 3)" "$(command_of "$row")"
  done
  exit 0
fi

if [ "$build_first" = 1 ]; then
  targets=$(for row in "${chosen[@]}"; do field "$row" 2; done | sort -u | tr '\n' ' ')
  [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja ${TURNSCOPE_CMAKE_ARGS:-} >&2
  # shellcheck disable=SC2086
  cmake --build "$build" --target $targets >&2
fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:-"--no-sandbox --disable-gpu"}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
started=$(date +%s)
for row in "${chosen[@]}"; do
  id=$(field "$row" 1)
  cmd=$(command_of "$row")
  echo "bench.sh: $id: $cmd" >&2
  # The benchmark's own log lines go to stderr; its JSON, alone, to the row's file.
  if ! (eval "$cmd" > "$out/$id.json" 2> "$out/$id.log"); then
    echo "bench.sh: $id failed; its last lines:" >&2
    tail -5 "$out/$id.log" >&2
  fi
  printf '%s\n' "$cmd" > "$out/$id.cmd"
done
elapsed=$(( $(date +%s) - started ))

python3 - "$out" "$cores" "$elapsed" "${chosen[@]}" <<'PY'
import json, os, sys, datetime

out, cores, elapsed = sys.argv[1], sys.argv[2], int(sys.argv[3])
rows = [r.split('|') for r in sys.argv[4:]]

def load(rid):
    try:
        with open(os.path.join(out, rid + '.json')) as f:
            return [b for b in json.load(f)['benchmarks'] if b.get('run_type', 'iteration') == 'iteration']
    except (OSError, ValueError, KeyError):
        return []

def num(v):
    if v is None:
        return '–'
    a = abs(v)
    if a >= 1000:
        return f'{v:,.0f}'
    if a >= 100:
        return f'{v:.0f}'
    if a >= 10:
        return f'{v:.1f}'
    return f'{v:.2f}'

def pick(b, keys):
    return ', '.join(f'{k} {num(b[k])}' for k in keys if k in b)

def short(name):
    return name.replace('BM_', '').replace('/iterations:1', '').replace('/real_time', '')

def seconds(b):
    unit = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}[b.get('time_unit', 'ns')]
    return b['real_time'] * unit

lines = []
def line(rid, what, figures):
    lines.append(f'| {rid} | {what} | {figures} |')

compare = ['ours_s', 'ratio', 'cpu_ratio', 'ours_peak_MB']
for r in rows:
    rid = r[0]
    benches = load(rid)
    if not benches:
        line(rid, r[2], '(no result: see the run\'s log)')
        continue
    if rid == 'skinfiles' or rid == 'grid':
        byname = {short(b['name']): b for b in benches}
        for size in sorted({n.split('/')[1] for n in byname}, key=lambda s: int(s.split(':')[1])):
            kind = 'FlatSkin' if rid == 'skinfiles' else 'Cells'
            load_, save = byname.get(f'Load{kind}/{size}'), byname.get(f'Save{kind}/{size}')
            if not load_ or not save:
                continue
            line(rid, f'{kind} {size}', f'load {num(seconds(load_))} s, save {num(seconds(save))} s, '
                 f'save / load {num(seconds(save) / seconds(load_))}, save peak {num(save.get("peak_MB"))} MB')
        continue
    for b in benches:
        keys = [k for k in b if isinstance(b[k], (int, float)) and k not in
                ('iterations', 'real_time', 'cpu_time', 'repetitions', 'repetition_index', 'threads',
                 'family_index', 'per_family_instance_index')]
        if rid in ('export', 'thumbnails', 'decode', 'codec', 'package'):
            keys = [k for k in keys if 'ratio' in k or k == 'ours_s' or k.endswith('per_photo')
                    or (k.endswith('_peak_MB') and (rid == 'export' or 'total' not in k))]
        elif rid == 'server':
            keys = ['req_ratio', 'cpu_ratio', 'p99_ratio', 'ours_req_per_s', 'nginx_req_per_s', 'ours_p99_ms', 'nginx_p99_ms', 'rss_max_MB', 'threads_max']
        elif rid == 'records':
            name = short(b['name']).replace('/iterations:3', '').replace('/manual_time', '')
            if 'us_a_file' in b:
                line(rid, name, f'{num(seconds(b) * 1000)} ms, ' + pick(b, ['us_a_file']))
            else:
                line(rid, name, f'{num(seconds(b) * 1e6)} us a question')
            continue
        elif rid == 'halving':
            rate = b.get('items_per_second')
            if rate:
                line(rid, short(b['name']), f'{num(rate / 1e6)} M pixels a second, {num(1e9 / rate)} ns a pixel')
            else:
                line(rid, short(b['name']), b.get('error_message', 'no result'))
            continue
        elif rid == 'requestlog':
            line(rid, short(b['name']).replace('/manual_time', ''),
                 f'{num(seconds(b) * 1000)} ms a batch, ' + pick(b, ['intake_ms', 'paint_ms']))
            continue
        elif rid == 'tilewriter':
            keys = ['cpu_ratio', 'ours_cpu_s', 'writer_cpu_s', 'tiles', 'writer_tiles', 'ours_peak_MB', 'writer_peak_MB']
        elif rid == 'batch':
            keys = ['batch_per_load', 'batch_cpu_s', 'load_cpu_s', 'batch_peak_MB']
        elif rid in ('elementtypes', 'inputcosts'):
            keys = [k for k in ('cpu_us_per_element', 'per_element_vs_smaller') if k in b]
        elif rid == 'selection':
            keys = [k for k in ('undo_s', 'redo_s') if k in b]
            line(rid, short(b['name']).replace('/manual_time', ''), f'{num(seconds(b))} s' + (', ' + pick(b, keys) if keys else ''))
            continue
        elif rid == 'hotspots' or rid == 'skinexport':
            keys = [k for k in ('cpu_s', 'peak_MB', 'config_MB', 'skin_js_MB') if k in b]
            line(rid, short(b['name']), f'wall {num(seconds(b))} s, ' + pick(b, keys))
            continue
        line(rid, short(b['name']), pick(b, keys))

print(f'Measured {datetime.date.today().isoformat()} by `scripts/bench.sh` on {cores} cores '
      f'({os.uname().machine}, load {os.getloadavg()[0]:.1f} at the end, {elapsed // 60} min).')
print()
print('| Row | Run | Figures |')
print('|---|---|---|')
for l in lines:
    print(l)
print()
print('Commands:')
print()
for r in rows:
    try:
        with open(os.path.join(out, r[0] + '.cmd')) as f:
            print(f'- {r[0]}: `{f.read().strip()}`')
    except OSError:
        pass
PY
