#!/usr/bin/perl
# Writes the Debian package's changelog from CHANGELOG.md to standard output: an entry a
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
use POSIX qw(setlocale strftime LC_TIME);
use Text::Wrap qw(wrap $columns $huge);
use Time::Local qw(timegm);

@ARGV == 6 or die "usage: changelog.pl CHANGELOG.md MAINTAINER HEADING SNAPSHOT WHEN COMMIT\n";
my ($source, $maintainer, $heading, $snapshot, $when, $commit) = @ARGV;
# Lines of at most 78 bytes; a word longer than that stands on a line of its own.
($columns, $huge) = (79, 'overflow');
# The day and month names are English, whatever the locale.
setlocale(LC_TIME, 'C');

# debian_date: a time as Debian's changelog writes it (RFC 5322, in UTC), from @SECONDS or a
# day, which is its midnight.
sub debian_date {
    my ($time) = @_;
    my $seconds = $time =~ /^@(\d+)$/ ? $1
        : $time =~ /^(\d{4})-(\d\d)-(\d\d)$/ ? timegm(0, 0, 0, $3, $2 - 1, $1)
        : die "changelog.pl: no time in '$time'\n";
    return strftime('%a, %d %b %Y %H:%M:%S +0000', gmtime $seconds);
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
        if ($line eq '## [Unreleased]' && $snapshot ne '') {
            ($version, $date) = ($snapshot, debian_date($when));
            $text .= "aleatorio ($version) UNRELEASED; urgency=medium\n\n";
            $commit = 'a commit not known' if $commit eq '';
            $entry = wrapped('  * ', '    ', "A snapshot of $commit, after $release.");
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
