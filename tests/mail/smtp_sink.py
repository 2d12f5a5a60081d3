"""SMTP server for the mail tests: accepts every message on 127.0.0.1:PORT
and appends its envelope and raw content to OUT. Prints "ready" once it
listens and stops when its standard input closes.

usage: /usr/bin/python3 smtp_sink.py PORT OUT
"""
import sys

from aiosmtpd.controller import Controller


class Sink:
    def __init__(self, out):
        self.out = out

    async def handle_DATA(self, server, session, envelope):
        with open(self.out, "ab") as f:
            f.write(b"FROM " + envelope.mail_from.encode() + b"\n")
            for rcpt in envelope.rcpt_tos:
                f.write(b"RCPT " + rcpt.encode() + b"\n")
            f.write(b"CONTENT\n")
            f.write(envelope.original_content or envelope.content)
            f.write(b"\nEND\n")
        return "250 Message accepted"


def main():
    port, out = int(sys.argv[1]), sys.argv[2]
    controller = Controller(Sink(out), hostname="127.0.0.1", port=port)
    controller.start()
    print("ready", flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
