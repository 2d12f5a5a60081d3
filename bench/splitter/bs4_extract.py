#!/usr/bin/python3
"""The comparison: the same rows taken from the page with BeautifulSoup's
html.parser (Debian python3-bs4), written as a TAB-separated table."""
import sys

from bs4 import BeautifulSoup


def main():
    with open(sys.argv[1], "rb") as f:
        soup = BeautifulSoup(f.read(), "html.parser")
    table = soup.find("table", id="proxylisttable")
    heads = [th.get_text(strip=True).lower() for th in table.find("thead").find_all("th")]
    ip_col, port_col, anon_col = heads.index("ip address"), heads.index("port"), heads.index("anonymity")
    seen = set()
    rows = []
    for tr in table.find("tbody").find_all("tr"):
        cells = [td.get_text(strip=True) for td in tr.find_all("td")]
        key = "%s:%s" % (cells[ip_col], cells[port_col])
        if key in seen:
            continue
        seen.add(key)
        rows.append("%d\t%s\t%s" % (len(rows) + 1, key, cells[anon_col]))
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        out.write("Rank\tHost\tanonymity\n" + "\n".join(rows) + "\n")
    print(len(rows))


if __name__ == "__main__":
    main()
