#!/usr/bin/env python3
"""A loopback FTP server for the workstation's tests, able to misbehave on request.

Prints "port <n>" on stdout once it listens, then serves until killed.

Modes:
  normal             a well-behaved server
  stop-mid-transfer  the whole server exits once it has received --after bytes of a STOR
  short-store        every stored file loses its last --after bytes after the transfer completes
"""
import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--mode", default="normal",
                        choices=["normal", "stop-mid-transfer", "short-store"])
    parser.add_argument("--after", type=int, default=1000)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")

    class StoppingDTP(DTPHandler):
        def handle_read(self):
            super().handle_read()
            if self.receive and self.tot_bytes_received >= args.after:
                os._exit(3)

        # The base class binds its own handle_read under this name as well.
        handle_read_event = handle_read

    class Handler(FTPHandler):
        def on_file_received(self, file):
            if args.mode == "short-store":
                size = os.path.getsize(file)
                os.truncate(file, max(0, size - args.after))

    Handler.authorizer = authorizer
    Handler.permit_privileged_ports = False
    # Answer a rejected login at once rather than after the usual anti-guessing delay.
    Handler.auth_failed_timeout = 0
    # Keep the ports of active data connections on the loopback side of the test.
    Handler.permit_foreign_addresses = False
    if args.mode == "stop-mid-transfer":
        Handler.dtp_handler = StoppingDTP

    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("port %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    logging.basicConfig(level=logging.CRITICAL)
    sys.exit(main())
