# What batch.sh and season.sh share (sourced, not run): a timed run that
# appends its wall-clock and CPU seconds to a log, one line a run, and the
# ratio of two commands taken pair by pair from their logs, line by line, so
# that a drift of the machine's speed moves both of a pair and not the ratio.
#
# A run's line: "wall cpu peak_kib", wall by the shell's clock around the
# command, cpu (user + system) and peak memory by GNU time.

# timed_run LOG FN: runs the shell function FN once, which runs its command
# after the words it is given (the timer), and appends its line to LOG.
timed_run() {
    local log=$1 fn=$2 start end user sys peak
    start=$EPOCHREALTIME
    "$fn" /usr/bin/time -f '%U %S %M' -o "$log.time" || true
    end=$EPOCHREALTIME
    # (GNU time puts a line of its own first for a command that exits non-zero.)
    read -r user sys peak < <(tail -n 1 "$log.time")
    awk -v s="$start" -v e="$end" -v u="$user" -v y="$sys" -v p="$peak" \
        'BEGIN {printf "%.4f %.2f %d\n", e - s, u + y, p}' >>"$log"
}

# log_stats LOG COLUMN: "min median max" of a column (1 wall, 2 cpu) of LOG.
log_stats() {
    sort -g -k"$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%s %s %s\n", v[1], m, v[NR] }'
}

# paired_ratios LOG_A LOG_B COLUMN: "median min max" of A/B, line i of A over
# line i of B (the runs of one round), over the lines both have.
paired_ratios() {
    paste -d' ' <(cut -d' ' -f"$3" "$1") <(cut -d' ' -f"$3" "$2") |
        awk 'NF == 2 && $2 > 0 {print $1 / $2}' | sort -g | awk '{v[NR] = $1} END {
            if (NR == 0) { print "0 0 0"; exit }
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'
}

# aim_line WHAT MEDIAN MIN MAX AIM: "aim: WHAT within AIMx: yes (1.08x, pairs
# 1.02x-1.15x)", met when the median of the paired ratios is.
aim_line() {
    awk -v w="$1" -v m="$2" -v lo="$3" -v hi="$4" -v a="$5" 'BEGIN {
        printf "aim: %s within %.1fx: %s (median of paired ratios %.3fx, pairs %.2fx-%.2fx)\n",
            w, a, (m <= a ? "yes" : "NO"), m, lo, hi }'
}
