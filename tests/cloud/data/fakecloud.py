#!/usr/bin/env python3
"""A stand-in for the cloud service and the maker site's OAuth server, on 127.0.0.1.

Prints "PORT <n>" once it listens. Tests script it over "/_control/...":
  POST /_control/script  {"key": "GET /api/account/list", "responses": [{"status": 200,
                          "body": <JSON or text>, "delay": ms}], "sticky": false}
      The responses are used in turn; the last one stays when "sticky" is true.
      A key ending in "*" matches every path it begins.
  POST /_control/state   {"makerAccess": [...], "makerRefresh": [...], "cloudAccess": [...],
                          "cloudRefresh": [...], "users": {"name": "password"},
                          "cloudAccessUses": {"token": n}}  (the token expires after n API requests)
  GET  /_control/log     every request so far: method, path, query, headers, body
  GET  /_control/uploads {"files": {path: {"size", "sha256", "count", "lastModified"}}, "maxInFlight": n,
                          "endlessSent": bytes, "endlessOpen": n}
A scripted response with "endless": true sends its status and a body without a length
that ends only when the client closes the connection; "endlessSent" counts what such
bodies put on the wire, "endlessOpen" how many are still being sent.
  POST /_control/reset
Unless scripted, "POST /api/project/<id>/fileinfo" answers, as the service does, with the
size and time of each asked-for file it holds (those uploaded since the last reset), and an
upload with {"file": <remote path>, "size": <bytes stored>}.
"""
import datetime
import hashlib
import base64
import json
import secrets
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOCK = threading.Lock()


def fresh_state():
    return {
        "log": [], "scripts": {}, "codes": {},
        "makerAccess": set(), "makerRefresh": set(), "cloudAccess": set(), "cloudRefresh": set(),
        "users": {"alice": "pa+ss&word"}, "cloudAccessUses": {},
        "uploads": {}, "inFlight": 0, "maxInFlight": 0, "endlessSent": 0, "endlessOpen": 0,
    }


STATE = fresh_state()


def token(kind):
    return kind + "-" + secrets.token_hex(8)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")

    def do_PUT(self):
        self.handle_any("PUT")

    def do_DELETE(self):
        self.handle_any("DELETE")

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().strip(), 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length", 0) or 0)
        return self.rfile.read(length) if length else b""

    def send(self, status, body=b"", ctype="application/json", headers=None):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        elif isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        # A scripted length may claim more than is sent; the connection then ends after
        # the body, as a sender that gave up would leave it.
        declared = (headers or {}).get("Content-Length")
        self.send_header("Content-Length", declared or str(len(body)))
        for key, value in (headers or {}).items():
            if key != "Content-Length":
                self.send_header(key, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        if declared:
            self.close_connection = True

    def send_endless(self, status):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        piece = b"z" * 65536
        with LOCK:
            STATE["endlessOpen"] += 1
        try:
            while True:
                self.wfile.write(piece)
                with LOCK:
                    STATE["endlessSent"] += len(piece)
        except OSError:
            pass
        finally:
            with LOCK:
                STATE["endlessOpen"] -= 1

    def bearer(self):
        value = self.headers.get("Authorization", "")
        return value[7:] if value.startswith("Bearer ") else None

    def handle_any(self, method):
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        query = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        is_upload = method == "POST" and "/upload/" in url.path
        if is_upload:
            with LOCK:
                STATE["inFlight"] += 1
                STATE["maxInFlight"] = max(STATE["maxInFlight"], STATE["inFlight"])
        try:
            body = self.read_body()
            if not path.startswith("/_control/"):
                with LOCK:
                    STATE["log"].append({
                        "method": method, "path": url.path, "query": query,
                        "headers": {k.lower(): v for k, v in self.headers.items()},
                        "body": body.decode("latin-1"),
                    })
            self.route(method, path, url.path, query, body)
        finally:
            if is_upload:
                with LOCK:
                    STATE["inFlight"] -= 1

    def scripted(self, method, path):
        with LOCK:
            scripts = STATE["scripts"]
            key = method + " " + path
            entry = scripts.get(key)
            if entry is None:
                for pattern, candidate in scripts.items():
                    if pattern.endswith("*") and key.startswith(pattern[:-1]):
                        entry = candidate
                        break
            if entry is None or not entry["responses"]:
                return None
            if len(entry["responses"]) > 1 or not entry.get("sticky"):
                return entry["responses"].pop(0)
            return entry["responses"][0]

    def answer_script(self, response):
        if response.get("delay"):
            time.sleep(response["delay"] / 1000.0)
        if response.get("hangup"):
            self.close_connection = True
            return
        if response.get("endless"):
            return self.send_endless(response.get("status", 200))
        body = response.get("body", {})
        ctype = response.get("type", "application/json")
        if response.get("base64"):
            body = base64.b64decode(response["base64"])
        self.send(response.get("status", 200), body, ctype, response.get("headers"))

    def route(self, method, path, raw_path, query, body):
        if path.startswith("/_control/"):
            return self.control(method, path, body)
        response = self.scripted(method, path)
        if response is not None and not response.get("passThrough"):
            return self.answer_script(response)
        if response is not None and response.get("delay"):
            time.sleep(response["delay"] / 1000.0)
        if path == "/oauth/authorize":
            return self.authorize(query)
        if path == "/oauth/token":
            return self.token(dict(urllib.parse.parse_qsl(body.decode(), keep_blank_values=True)))
        if path == "/oauth/revoke":
            return self.send(200, {})
        if path == "/api/login":
            data = json.loads(body or b"{}")
            with LOCK:
                ok = STATE["users"].get(data.get("username")) == data.get("password")
                access = token("cloud-access")
                if ok:
                    STATE["cloudAccess"].add(access)
            return self.send(200, {"token": access}) if ok else self.send(401, {"error": "Wrong user or password"})
        if path == "/api/auth/bcrest":
            with LOCK:
                if self.bearer() not in STATE["makerAccess"]:
                    return self.send(401, {"error": "Maker token not accepted"})
                access, refresh = token("cloud-access"), token("cloud-refresh")
                STATE["cloudAccess"].add(access)
                STATE["cloudRefresh"].add(refresh)
            return self.send(200, {"token": access, "refreshToken": refresh})
        if path == "/api/auth/refreshtoken":
            with LOCK:
                if self.bearer() not in STATE["cloudRefresh"]:
                    return self.send(400, {"error": "invalid_grant"})
                access = token("cloud-access")
                STATE["cloudAccess"].add(access)
            return self.send(200, {"token": access, "expires": int(time.time() * 1000) + 3600000})
        if path.endswith("preview.jpg"):
            return self.send(404, b"", "text/plain")
        if path.startswith("/api/"):
            with LOCK:
                bearer = self.bearer()
                allowed = bearer in STATE["cloudAccess"]
                # An access token that serves a number of requests, then expires.
                if allowed and bearer in STATE["cloudAccessUses"]:
                    STATE["cloudAccessUses"][bearer] -= 1
                    if STATE["cloudAccessUses"][bearer] <= 0:
                        STATE["cloudAccess"].discard(bearer)
            if not allowed:
                return self.send(401, {"error": "Not logged in"})
            if method == "POST" and "/upload/" in raw_path:
                remote = urllib.parse.unquote(raw_path.split("/upload/", 1)[1])
                with LOCK:
                    known = STATE["uploads"].get(remote, {"count": 0})
                    STATE["uploads"][remote] = {"size": len(body), "sha256": hashlib.sha256(body).hexdigest(),
                                                "count": known["count"] + 1,
                                                "lastModified": datetime.datetime.now(datetime.timezone.utc)
                                                .strftime("%Y-%m-%dT%H:%M:%SZ")}
                # The service names what it stored.
                return self.send(200, {"file": remote, "size": len(body)})
            if method == "POST" and path.endswith("/fileinfo"):
                asked = json.loads(body or b"{}").get("files", [])
                with LOCK:
                    held = [{"file": name, "size": STATE["uploads"][name]["size"],
                             "lastModified": STATE["uploads"][name]["lastModified"]}
                            for name in asked if name in STATE["uploads"]]
                return self.send(200, {"result": held})
            return self.send(200, {})
        return self.send(404, {"error": "Not found"})

    def authorize(self, query):
        redirect = query.get("redirect_uri", "")
        if (query.get("response_type") != "code" or query.get("code_challenge_method") != "S256"
                or not query.get("code_challenge") or not redirect.startswith("http://127.0.0.1:")):
            return self.send(400, {"error": "invalid_request"})
        code = "code-" + secrets.token_hex(8)
        with LOCK:
            STATE["codes"][code] = {"challenge": query["code_challenge"], "redirect": redirect,
                                    "client": query.get("client_id")}
        target = redirect + "?" + urllib.parse.urlencode({"code": code, "state": query.get("state", "")})
        return self.send(302, b"", "text/plain", {"Location": target})

    def issue(self):
        access, refresh = token("maker-access"), token("maker-refresh")
        STATE["makerAccess"].add(access)
        STATE["makerRefresh"].add(refresh)
        return {"access_token": access, "token_type": "Bearer", "refresh_token": refresh, "expires_in": 3600}

    def token(self, form):
        grant = form.get("grant_type")
        with LOCK:
            if "client_secret" in form:
                return self.send(400, {"error": "invalid_client"})
            if grant == "authorization_code":
                issued = STATE["codes"].pop(form.get("code", ""), None)
                verifier = form.get("code_verifier", "")
                challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()
                if (issued is None or issued["challenge"] != challenge or issued["redirect"] != form.get("redirect_uri")
                        or issued["client"] != form.get("client_id")):
                    return self.send(400, {"error": "invalid_grant"})
                return self.send(200, self.issue())
            if grant == "password":
                if STATE["users"].get(form.get("username")) != form.get("password"):
                    return self.send(401, {"error": "invalid_grant"})
                return self.send(200, self.issue())
            if grant == "refresh_token":
                if form.get("refresh_token") not in STATE["makerRefresh"]:
                    return self.send(400, {"error": "invalid_grant"})
                return self.send(200, self.issue())
        return self.send(400, {"error": "unsupported_grant_type"})

    def control(self, method, path, body):
        global STATE
        data = json.loads(body or b"{}")
        with LOCK:
            if path == "/_control/reset":
                STATE = fresh_state()
            elif path == "/_control/script":
                STATE["scripts"][data["key"]] = {"responses": data["responses"], "sticky": data.get("sticky", False)}
            elif path == "/_control/state":
                for key in ("makerAccess", "makerRefresh", "cloudAccess", "cloudRefresh"):
                    if key in data:
                        STATE[key] = set(data[key])
                if "users" in data:
                    STATE["users"] = data["users"]
                if "cloudAccessUses" in data:
                    STATE["cloudAccessUses"] = dict(data["cloudAccessUses"])
            elif path == "/_control/log":
                return self.send(200, STATE["log"])
            elif path == "/_control/uploads":
                return self.send(200, {"files": STATE["uploads"], "maxInFlight": STATE["maxInFlight"],
                                       "inFlight": STATE["inFlight"], "endlessSent": STATE["endlessSent"],
                                       "endlessOpen": STATE["endlessOpen"]})
        return self.send(200, {})


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
