#!/usr/bin/env python3
"""Writes a large proxy-list page: one table, separate IP and port cells,
an anonymity column and a few filler columns, like the big list sites."""
import random
import sys

def main():
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    out = sys.argv[1]
    rnd = random.Random(20240601)
    levels = ["elite proxy", "anonymous", "transparent", "elite proxy", "anonymous"]
    countries = [("JP", "Japan"), ("US", "United States"), ("DE", "Germany"),
                 ("BR", "Brazil"), ("ID", "Indonesia"), ("FR", "France")]
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
                '<title>Free Proxy List - updated every 10 minutes</title>\n'
                '<link rel="stylesheet" href="/css/site.css">\n'
                '<script>window.dataLayer = window.dataLayer || [];</script>\n'
                '</head>\n<body>\n<div class="container"><h1>Free Proxy List</h1>\n'
                '<div class="table-responsive fpl-list">\n'
                '<table class="table table-striped table-bordered" id="proxylisttable">\n'
                '<thead><tr><th>IP Address</th><th>Port</th><th>Code</th><th class="hm">Country</th>'
                '<th>Anonymity</th><th class="hm">Google</th><th class="hx">Https</th>'
                '<th class="hm">Last Checked</th></tr></thead>\n<tbody>\n')
        for i in range(rows):
            ip = "%d.%d.%d.%d" % (rnd.randint(1, 223), rnd.randint(0, 255),
                                  rnd.randint(0, 255), rnd.randint(1, 254))
            port = rnd.choice([80, 8080, 3128, 8888, 1080, rnd.randint(1024, 65535)])
            code, country = rnd.choice(countries)
            f.write('<tr><td class="ip">%s</td><td class="port">%d</td>'
                    '<td>%s</td><td class="hm country">%s</td>'
                    '<td class="anon">%s</td><td class="hm">%s</td><td class="hx">%s</td>'
                    '<td class="hm checked">%d secs ago</td></tr>\n'
                    % (ip, port, code, country, rnd.choice(levels),
                       rnd.choice(["no", "yes"]), rnd.choice(["no", "yes"]),
                       rnd.randint(1, 59)))
        f.write('</tbody>\n<tfoot><tr><th class="input"><input type="text" /></th></tr></tfoot>\n'
                '</table>\n</div></div>\n</body>\n</html>\n')

if __name__ == "__main__":
    main()
