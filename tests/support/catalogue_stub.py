#!/usr/bin/python3
"""A font catalogue service on loopback for the family-name lookup tests.

Binds 127.0.0.1 on a free port and prints the port on its first line.
Answers come from a JSON file the test rewrites between cases (read again
at every request): a list of rules, the first whose "match" is part of the
request's path and query wins:

  {"match": "/fontnav/findfonts", "status": 200, "headers": {...},
   "body": "text" | "body_hex": "89504e47...", "delay": seconds,
   "auth": "user:password"}

A rule with "auth" answers 401 with a Basic challenge until the request
carries those credentials. Without a matching rule the answer is 404.
Every request is logged to the log file as "GET <path> <authorization>".
With --cert and --key the stub speaks https.
"""
import argparse
import base64
import http.server
import json
import ssl
import sys
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--answers", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    args = ap.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def do_GET(self):
            auth = self.headers.get("Authorization", "-")
            with open(args.log, "a") as log:
                log.write("GET %s %s\n" % (self.path, auth))
            with open(args.answers) as f:
                rules = json.load(f)
            rule = next((r for r in rules if r.get("match", "") in self.path), None)
            if rule is None:
                self.answer(404, {}, b"no such page")
                return
            time.sleep(rule.get("delay", 0))
            need = rule.get("auth")
            if need and auth != "Basic " + base64.b64encode(need.encode()).decode():
                self.answer(401, {"WWW-Authenticate": 'Basic realm="catalogue"'}, b"sign in")
                return
            if "body_hex" in rule:
                body = bytes.fromhex(rule["body_hex"])
            else:
                body = rule.get("body", "").encode("latin-1")
            self.answer(rule.get("status", 200), rule.get("headers", {}), body)

        def answer(self, status, headers, body):
            self.send_response(status)
            for k, v in headers.items():
                self.send_header(k, v)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
