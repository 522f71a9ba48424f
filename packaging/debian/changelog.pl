#!/usr/bin/perl
# Writes the Debian package's changelog from CHANGELOG.md to standard output: one entry a
# release, newest first, each kind of change ("### Added") a bullet with its items wrapped to
# Debian's 80 columns. A snapshot's entry, on top, holds the unreleased entries, names its
# commit and is UNRELEASED, as Debian marks a version no one has released.
#
#   changelog.pl CHANGELOG.md MAINTAINER HEADING SNAPSHOT WHEN COMMIT
#
# HEADING is the pattern of a release heading, its version and its day caught in that order
# (cmake/version.cmake holds it). SNAPSHOT is the snapshot's version, empty for a release; WHEN
# its time (@SECONDS or a day) and COMMIT its commit's hash (empty when not known).
use strict;
use warnings;
use Time::Local qw(timegm);

@ARGV == 6 or die "usage: changelog.pl CHANGELOG.md MAINTAINER HEADING SNAPSHOT WHEN COMMIT\n";
my ($source, $maintainer, $heading, $snapshot, $snapshot_when, $commit) = @ARGV;

# debian_date: a time as Debian's changelog writes it (RFC 5322, in UTC), from @SECONDS or a
# day, which is its midnight; the names are English whatever the locale.
sub debian_date {
    my ($when) = @_;
    my $seconds = $when =~ /^@(\d+)$/ ? $1
        : $when =~ /^(\d{4})-(\d\d)-(\d\d)$/ ? timegm(0, 0, 0, $3, $2 - 1, $1)
        : die "changelog.pl: no time in '$when'\n";
    my ($s, $m, $h, $day, $month, $year, $weekday) = gmtime($seconds);
    return sprintf('%s, %02d %s %04d %02d:%02d:%02d +0000',
        (qw(Sun Mon Tue Wed Thu Fri Sat))[$weekday], $day,
        (qw(Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec))[$month], $year + 1900, $h, $m, $s);
}

# wrapped: the words of text as lines of at most 78 bytes, the first after first, the others
# after rest; a word longer than that has a line of its own.
sub wrapped {
    my ($text, $first, $rest) = @_;
    my ($out, $line, $empty) = ('', $first, 1);
    for my $word (grep { length } split / +/, $text) {
        if ($empty) {
            $line .= $word;
            $empty = 0;
        } elsif (length("$line $word") > 78) {
            $out .= "$line\n";
            $line = "$rest$word";
        } else {
            $line .= " $word";
        }
    }
    return "$out$line\n";
}

open(my $in, '<:raw', $source) or die "changelog.pl: $source: $!\n";
my @lines = split /\n/, do { local $/; <$in> }, -1;
my ($text, $version, $date, $entry, $item) = ('', '', '', '', '');
# Each line ends what came before it as needed; a heading of no release at the end ends the last.
for (@lines, '## [end]') {
    my $line = $_;
    # Markdown's code quotes mean nothing in a plain text file.
    $line =~ s/`//g;
    if ($item ne '' && $line !~ /^  /) {
        $item =~ s/^\s+|\s+$//g;
        $entry .= wrapped($item, '    - ', '      ');
        $item = '';
    }
    if ($line =~ /^## /) {
        $text .= "$entry\n -- $maintainer  $date\n\n" if $version ne '';
        ($version, $entry) = ('', '');
        if ($line eq '## [Unreleased]' && $snapshot ne '') {
            $version = $snapshot;
            $date = debian_date($snapshot_when);
            $text .= "aleatorio ($version) UNRELEASED; urgency=medium\n\n";
            my ($release) = grep { defined } map { /$heading/ ? $1 : undef } @lines;
            $entry = wrapped('A snapshot of ' . ($commit eq '' ? 'a commit not known' : $commit)
                . ", after $release.", '  * ', '    ');
        } elsif ($line =~ /$heading/) {
            ($version, $date) = ($1, debian_date($2));
            $text .= "aleatorio ($version) unstable; urgency=medium\n\n";
        }
    } elsif ($version eq '') {
        next;
    } elsif ($line =~ /^### (.*)$/) {
        $entry .= "  * $1:\n";
    } elsif ($line =~ /^- (.*)$/) {
        $item = $1;
    } elsif ($line =~ /^  (.*)$/ && $item ne '') {
        $item .= " $1";
    }
}
$text =~ s/^\s+|\s+$//g;
print "$text\n";
