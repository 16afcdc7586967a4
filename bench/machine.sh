#!/bin/sh
# One line naming the machine a figure was taken on, so that two machines'
# runs can be told apart: CPU model, cores, the vector extensions that
# matter to the drawing, and the load average now.
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
vectors=$(sed -n 's/^flags[[:space:]]*: //p' /proc/cpuinfo | head -n 1 | tr ' ' '\n' |
  grep -xE 'sse4_2|avx|avx2|avx512f|avx512bw|avx512vl|avx512_vbmi2' | tr '\n' ' ' | sed 's/ $//')
echo "[${model:-unknown CPU}, $(nproc) cores, vector: ${vectors:-none beyond SSE2}; load average $(cut -d' ' -f1-3 /proc/loadavg)]"
