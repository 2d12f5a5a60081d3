# Loads a PAC file in pacparser and prints FindProxyForURL's answers, as JSON.
# Usage: pac_eval.py FILE COUNT
import json
import sys

import pacparser

pacparser.init()
pacparser.parse_pac_file(sys.argv[1])
answers = [pacparser.find_proxy("http://www.example.invalid/index.html", "www.example.invalid")
           for _ in range(int(sys.argv[2]))]
pacparser.cleanup()
print(json.dumps(answers))
