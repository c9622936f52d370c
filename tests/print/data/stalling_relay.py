#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A relay in front of the private CUPS spooler that passes every request on
# until a client sends a document (IPP Send-Document): from then on that
# connection is held open and nothing more goes either way, as a spooler
# does that stalls while taking a job.
#
#   stalling_relay.py LISTEN_SOCKET SPOOLER_SOCKET
#
# Prints "ready" once it listens; ends when its standard input closes.
import os
import re
import select
import socket
import sys
import threading

SEND_DOCUMENT = re.compile(
    rb"POST [^\r\n]* HTTP/1\.1\r\n(?:[^\r\n]+\r\n)*\r\n(?:[0-9a-fA-F]+\r\n)?"
    rb"[\x01\x02][\x00-\x02]\x00\x06",
    re.S,
)


def relay(client, spooler_path):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.connect(spooler_path)
    seen = b""
    stalled = False
    try:
        while True:
            readable, _, _ = select.select([client, server], [], [])
            if stalled:
                # Held: nothing is read or passed on any more.
                threading.Event().wait()
            for source in readable:
                data = source.recv(65536)
                if not data:
                    return
                if source is client:
                    seen = (seen + data)[-65536:]
                    if SEND_DOCUMENT.search(seen):
                        stalled = True
                        break
                    server.sendall(data)
                else:
                    client.sendall(data)
    except OSError:
        pass
    finally:
        if not stalled:
            client.close()
            server.close()


def main():
    listen_path, spooler_path = sys.argv[1], sys.argv[2]
    if os.path.exists(listen_path):
        os.unlink(listen_path)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(listen_path)
    listener.listen(16)

    def accept():
        while True:
            client, _ = listener.accept()
            threading.Thread(target=relay, args=(client, spooler_path), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    print("ready", flush=True)
    sys.stdin.read()


if __name__ == "__main__":
    main()
