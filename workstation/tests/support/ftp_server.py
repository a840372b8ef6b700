#!/usr/bin/env python3
"""A loopback FTP server for the workstation's tests, able to misbehave on request.

Prints "port <n>" on stdout once it listens, then serves until killed.

Modes:
  normal             a well-behaved server
  stop-mid-transfer  the whole server exits once it has received --after bytes of a STOR
  short-store        every stored file loses its last --after bytes after the transfer completes
  stall-store        a STOR's data connection is no longer read once --after bytes came in; the
                     connections stay open (the client's socket buffers fill and it stalls)
  silent-cwd         CWD is never answered
  no-greeting        connections are accepted but never greeted
  silent-quit        QUIT is never answered
  withhold-226       a STOR's data is taken whole, but its "226" reply is never sent
"""
import argparse
import logging
import os
import socket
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
                        choices=["normal", "stop-mid-transfer", "short-store", "stall-store",
                                 "silent-cwd", "no-greeting", "silent-quit", "withhold-226"])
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

    class StallingDTP(DTPHandler):
        def __init__(self, sock, cmd_channel):
            # A small fixed buffer on our side, so the client stalls soon after we stop reading.
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 65536)
            super().__init__(sock, cmd_channel)

        def handle_read(self):
            super().handle_read()
            if self.receive and self.tot_bytes_received >= args.after:
                self.del_channel()

        handle_read_event = handle_read

    class Handler(FTPHandler):
        def handle(self):
            if args.mode != "no-greeting":
                super().handle()

        def ftp_CWD(self, path):
            if args.mode != "silent-cwd":
                return super().ftp_CWD(path)

        def ftp_QUIT(self, line):
            if args.mode != "silent-quit":
                return super().ftp_QUIT(line)

        def respond(self, resp, *rest, **named):
            if args.mode == "withhold-226" and resp.startswith("226 Transfer"):
                return
            return super().respond(resp, *rest, **named)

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
    if args.mode == "stall-store":
        Handler.dtp_handler = StallingDTP

    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("port %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    logging.basicConfig(level=logging.CRITICAL)
    sys.exit(main())
