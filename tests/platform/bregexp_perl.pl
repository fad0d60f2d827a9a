#!/usr/bin/perl
# Runs regular-expression commands through perl, the reference for the command service's tests.
# Each argument is one case, "KIND:COMMAND:TARGET:LIMIT", COMMAND and TARGET hex-encoded; KIND is
# m (match), s (substitution) or p (split). One line per case is printed:
#   M 0 | M 1 START END CAPTURE...     match; captures from the whole match on
#   S 0|1 TEXT                         whether anything was replaced, and the text afterwards
#   P PIECE...                         split pieces
#   E MESSAGE                          perl rejected the command
# Strings are printed as "x" followed by their hex form; a group that took no part as "u".
use strict;
no warnings;

sub enc { defined $_[0] ? 'x' . unpack('H*', $_[0]) : 'u' }

for my $case (@ARGV) {
  my ($kind, $hex_command, $hex_target, $limit) = split /:/, $case, -1;
  my $command = pack('H*', $hex_command);
  my $t = pack('H*', $hex_target);
  my @out;
  if ($kind eq 'm') {
    # The match variables live in the scope of the eval, so they are read inside it.
    my $r = eval 'if ($t =~ ' . $command . ') { [$-[0], $+[0], map { defined $-[$_] ? '
        . 'substr($t, $-[$_], $+[$_] - $-[$_]) : undef } 0 .. $#+] } else { 0 }';
    @out = ref $r ? ('M', 1, $r->[0], $r->[1], map { enc($_) } @$r[2 .. $#$r]) : ('M', 0);
  } elsif ($kind eq 's') {
    my $n = eval '$t =~ ' . $command;
    @out = ('S', $n ? 1 : 0, enc($t));
  } else {
    my @pieces = eval 'split ' . $command . ', $t, $limit';
    @out = ('P', map { enc($_) } @pieces);
  }
  @out = ('E', enc($@)) if $@;
  print join(' ', @out), "\n";
}
