#!/usr/bin/perl
# Writes a small MaxMind-format country database for the tests:
#   make_mmdb.pl <out.mmdb>
use strict;
use warnings;
use MaxMind::DB::Writer::Tree;

my $tree = MaxMind::DB::Writer::Tree->new(
    ip_version               => 6,
    record_size              => 24,
    database_type            => 'Velvaro-Test-Country',
    languages                => ['en'],
    description              => { en => 'Country test database' },
    remove_reserved_networks => 0,
    map_key_type_callback    => sub {
        { country => 'map', iso_code => 'utf8_string', note => 'utf8_string' }->{ $_[0] };
    },
);
$tree->insert_network('1.0.0.0/24',      { country => { iso_code => 'AU' } });
$tree->insert_network('1.0.1.0/24',      { country => { iso_code => 'CN' } });
$tree->insert_network('203.0.113.0/24',  { note => 'a record without a country' });
$tree->insert_network('2001:db8::/32',   { country => { iso_code => 'JP' } });
$tree->insert_network('2001:db9::/48',   { country => { iso_code => 'DE' } });

open my $fh, '>:raw', $ARGV[0] or die "cannot write $ARGV[0]: $!";
$tree->write_tree($fh);
close $fh or die "cannot write $ARGV[0]: $!";
