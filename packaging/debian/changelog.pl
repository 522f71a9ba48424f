#!/usr/bin/perl
# Writes the Debian package's changelog from CHANGELOG.md to standard output: an entry a
# release, newest first, each kind of change ("### Added") a bullet with its items wrapped to
# Debian's 80 columns. A snapshot's entry, on top, holds the unreleased entries, names its
# commit and is UNRELEASED, as Debian marks a version no one has released.
#
#   changelog.pl CHANGELOG.md MAINTAINER HEADING SNAPSHOT VERSION COMMIT TIME DAY
#
# The others are cmake/version.cmake's: HEADING the pattern of a release heading, its version
# and its day caught in that order; SNAPSHOT TRUE for a snapshot, whose VERSION, COMMIT (its
# hash) and TIME (seconds since 1970) the entry names, or, with no TIME, its DAY's midnight.
use strict;
use warnings;
# perl-base's modules alone, so that it runs on any Debian.
use POSIX qw(mktime setlocale strftime tzset LC_TIME);
use Text::Wrap qw(wrap $columns $huge);

@ARGV == 8
    or die "usage: changelog.pl CHANGELOG.md MAINTAINER HEADING SNAPSHOT VERSION COMMIT TIME DAY\n";
my ($source, $maintainer, $heading, $snapshot, $snapshot_version, $commit, $time, $day) = @ARGV;
# Lines of at most 78 bytes; a word longer than that stands on a line of its own.
($columns, $huge) = (79, 'overflow');
# The day and month names are English, and the times UTC, whatever the machine's settings.
setlocale(LC_TIME, 'C');
$ENV{TZ} = 'UTC';
tzset();

# debian_date: a time (seconds since 1970) as Debian's changelog writes it: RFC 5322, in UTC.
sub debian_date { return strftime('%a, %d %b %Y %H:%M:%S +0000', gmtime $_[0]); }

# midnight: the first second of a day, YYYY-MM-DD.
sub midnight {
    my ($year, $month, $mday) = $_[0] =~ /^(\d{4})-(\d\d)-(\d\d)$/
        or die "changelog.pl: no day in '$_[0]'\n";
    return mktime(0, 0, 0, $mday, $month - 1, $year - 1900);
}

# wrapped: the words of text as lines, the first after first, the others after rest.
sub wrapped {
    my ($first, $rest, $text) = @_;
    return wrap($first, $rest, join(' ', split(' ', $text))) . "\n";
}

open(my $in, '<:raw', $source) or die "changelog.pl: $source: $!\n";
# Markdown's code quotes mean nothing in a plain text file.
(my $markdown = do { local $/; <$in> }) =~ s/`//g;
my ($release) = $markdown =~ /$heading/m;
my ($text, $version, $date, $entry, $item) = ('', '', '', '', '');
# Each line ends what came before it as needed; a heading of no release at the end ends the last.
for my $line ((split /\n/, $markdown, -1), '## [end]') {
    if ($item ne '' && $line !~ /^  /) {
        $entry .= wrapped('    - ', '      ', $item);
        $item = '';
    }
    if ($line =~ /^## /) {
        $text .= "$entry\n -- $maintainer  $date\n\n" if $version ne '';
        ($version, $entry) = ('', '');
        if ($line eq '## [Unreleased]' && $snapshot eq 'TRUE') {
            $version = $snapshot_version;
            $date = debian_date($time ne '' ? $time : midnight($day));
            $text .= "aleatorio ($version) UNRELEASED; urgency=medium\n\n";
            $commit = 'a commit not known' if $commit eq '';
            $entry = wrapped('  * ', '    ', "A snapshot of $commit, after $release.");
        } elsif ($line =~ /$heading/) {
            ($version, $date) = ($1, debian_date(midnight($2)));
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
