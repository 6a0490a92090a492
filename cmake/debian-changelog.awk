# Turns CHANGELOG.md into the changelog of the Debian package, in Debian's
# format: one entry for each heading "## VERSION - YYYY-MM-DD", dated midnight
# UTC of that day; a "### Section" becomes "* Section:" with its items below.
#   awk -v package=NAME -v maintainer="NAME <ADDRESS>" -f debian-changelog.awk CHANGELOG.md

function weekday(y, m, d,    t) {  # 0 is Sunday
    split("0 3 2 5 0 3 5 1 4 6 2 4", t, " ")
    if (m < 3) y -= 1
    return (y + int(y / 4) - int(y / 100) + int(y / 400) + t[m] + d) % 7
}

function close_entry() {
    if (version == "") return
    if (!lines) print "  * Release " version "."
    print ""
    print " -- " maintainer "  " stamp
    version = ""
}

BEGIN {
    split("Sun Mon Tue Wed Thu Fri Sat", days, " ")
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", months, " ")
    entries = 0
}

/^## [^ ]+ - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][ \t]*$/ {
    close_entry()
    if (entries++) print ""
    version = $2
    split($4, ymd, "-")
    stamp = sprintf("%s, %s %s %s 00:00:00 +0000", days[weekday(ymd[1] + 0, ymd[2] + 0, ymd[3] + 0) + 1],
                    ymd[3], months[ymd[2] + 0], ymd[1])
    print package " (" version ") unstable; urgency=medium"
    print ""
    lines = 0; section = ""; in_item = 0; in_text = 0
    next
}

version == "" { next }  # the introduction before the first release

/^### / {
    section = substr($0, 5); shown = 0; in_item = 0; in_text = 0
    next
}

/^[ \t]*$/ { in_item = 0; in_text = 0; next }

/^- / {
    if (section != "" && !shown) { print "  * " section ":"; shown = 1 }
    print (section != "" ? "    - " : "  * ") substr($0, 3)
    lines++; in_item = 1; in_text = 0
    next
}

{
    sub(/^[ \t]+/, "")
    if (in_item) print (section != "" ? "      " : "    ") $0
    else if (in_text) print "    " $0
    else { print "  * " $0; in_text = 1 }
    lines++
}

END { close_entry() }
