/*
 * Holds the two fixed texts the command-line tool prints, the usage and the version, built when
 * the program is compiled. Neither function reads options or keeps state, so the texts know
 * nothing of the code that parses the command line. An option, default or exit status that changes
 * elsewhere has to be changed here by hand.
 */
#include "cli/CliUsage.h"

// The adjacent literals are joined into one with nothing put between them, so each line carries
// its own \n; a line without it would run into the next.
QString usageText()
{
    // The name patterns such as %n and %02n appear as they stand because the text is passed
    // through no arg(), which takes a percent sign with digits for a place to fill. The exit
    // statuses at the end are those of CliExit: Ctrl+C is signal 2, and 128 + 2 gives the 130
    // named there.
    return QStringLiteral(
        "Usage: varnosk-cli cut IN.mp3 OUT.mp3 --from TIME --to TIME [--snap]\n"
        "                  [--keep-frames]\n"
        "       varnosk-cli divide IN.mp3 FOLDER --parts N | --length TIME | --cue FILE\n"
        "                  | --at-pauses [--min-pause TIME] [--level DB] [--min-part TIME]\n"
        "                  [--keep-frames]\n"
        "       varnosk-cli join FILE1.mp3 FILE2.mp3 --at start|end|TIME\n"
        "       varnosk-cli --help | --version\n"
        "\n"
        "  cut     writes the part of IN.mp3 from --from to --to as OUT.mp3; --snap\n"
        "          moves each edge to the quietest frame within half a second\n"
        "  divide  splits IN.mp3 into parts, FOLDER/Varnosk1.mp3, FOLDER/Varnosk2.mp3, ...:\n"
        "          N parts of equal play time, parts of TIME (the last holds the rest),\n"
        "          a part at each TRACK of a cue sheet, or a part after each pause of at\n"
        "          least --min-pause (1.0) below --level dB (-40), parts merged up to\n"
        "          --min-part; --near-pause TIME moves each boundary of --parts or\n"
        "          --length to the nearest pause within TIME. Each part gets the source's\n"
        "          ID3v2 tag with its number n/N, its title \"TITLE (n/N)\" and its length;\n"
        "          --no-tags leaves the source's tag to part 1 alone. --name PATTERN\n"
        "          names the parts, %n standing for the number, %0n for it padded with\n"
        "          zeros to the width of the count, %02n to two digits, %t for the\n"
        "          part's title and %a for its artist (Varnosk%n.mp3; with --cue,\n"
        "          \"%0n %t.mp3\", the sheet's TITLE, PERFORMER, REM DATE and GENRE\n"
        "          tagging the parts).\n"
        "          --keep-frames starts and ends the parts at frame edges; with\n"
        "          --no-tags too, the parts together hold every byte of IN.mp3.\n"
        "  join    inserts FILE2.mp3 into FILE1.mp3 at its start, its end or a time;\n"
        "          the result replaces FILE1.mp3 once it is complete\n"
        "\n"
        "TIME is seconds (75, 75.5), minutes and seconds (1:15, 1:15.5) or hours,\n"
        "minutes and seconds (1:02:03, 1:02:03.5); a time lands on the nearest sample,\n"
        "and gapless players start and end there (the header tells them what to drop),\n"
        "or with --keep-frames at the start of the MP3 frame that holds it. Nothing is\n"
        "re-encoded. A file that is replaced (OUT.mp3, a part file, FILE1.mp3) goes to\n"
        "the trash; a job that would replace a file no trash can take is refused.\n"
        "\n"
        "Options:\n"
        "  -q, --quiet    show no progress bar\n"
        "      --replace  replace files even where no trash can take them\n"
        "  -h, --help     show this text\n"
        "      --version  show the version\n"
        "\n"
        "Exit status: 0 done, 1 failed (the reason on stderr), 2 wrong usage,\n"
        "130 interrupted (nothing is left half-written).\n");
}

// The version is fixed at build time.
QString versionText()
{
    // VARNOSK_VERSION must be defined as a quoted string, since the preprocessor's text is joined
    // to the literals on both sides.
    return QStringLiteral("varnosk-cli " VARNOSK_VERSION "\n");
}
