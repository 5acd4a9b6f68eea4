#!/usr/bin/python3
"""A loopback stand-in for the application server, for the tests.

Started by a test with a scenario file and a record file:

    qx_test_server.py --scenario S.json --record R.jsonl [--host 127.0.0.1]
                      [--port 0] [--lifetime 120]

It prints the port it listens on as the first line of its standard output,
answers requests from the scenario's rules and appends one JSON line per
connection and per request to the record file. It ends by itself after the
lifetime (seconds) in case the test that started it does not stop it.

Scenario (JSON):
  {
    "charset": "cp932",            # decodes recorded parameter values
    "tls": {"cert": "...", "key": "..."},   # optional: TLS when the client
                                   # opens with a handshake, plain otherwise
    "rules": [ {match..., answer...}, ... ],
    "default": {answer...}         # when no rule matches (else status 404)
  }

A rule matches by any of
  "command": the MfcISAPICommand value of a POST,
  "file":    the value of its "file" parameter (server-side templates),
  "path":    a prefix of the request path (GET requests),
  "params":  {key: value} that the first value of each key must equal;
and answers with
  "status":  the HTTP status (200 by default; 404, 500, 999 ...),
  "locked":  the number of matching requests answered "locked" first,
  "stall":   seconds to wait after sending "stall_after" bytes of the body,
  "drop_after": bytes of the body to send before closing the connection,
  "condition_param": a parameter parsed with the condition grammar below
             (anything else makes the reply a server error item),
  and one body:
  "lines": [texts] (joined with "eol", "\\r\\n" by default),
  "text": a text, "ini": ini text (both encoded in "charset"),
  "rows": [[column texts]] as a reply item stream, texts in "charset",
  "items": [[type, hex payload]] as a reply item stream, ended by "end"
           (true by default),
  "error": a text as a server error item,
  "code": an answer of one code byte (255 takes "error" after it),
  "hex": raw bytes, "repeat": [byte, count] raw bytes.

Reply item stream: per item a type byte, then (for every type but 2) a
length in base-128 big-endian groups of 7 bits, high bit set on every byte
but the last, then that many payload bytes. Result rows are a type 1, per
row a type 3, a type 5 per column, a type 4, and a closing type 2.

Condition grammar (fragments that the client appends to a WHERE clause):
  condition := (" AND " term)*
  term      := name op literal | name " IN (" literal ("," literal)* ")"
             | name " LIKE " string [" ESCAPE " string]
  op        := "=" | "<>" | "<" | ">" | "<=" | ">="
  literal   := string | number;  string := "'" (char | "''")* "'"
Nothing is ever run.

With "condition_grammar": "grouped" the rule takes the wider grammar of the
study searches:
  condition := (" AND " clause)*
  clause    := term | "(" term (" OR " term)* ")"
  term      := (as above) | name " NOT IN (" literal ("," literal)* ")"
             | name " IS NULL" | name " IS NOT NULL"
and "condition_quoted": true reads a condition whose quotes were all
doubled once more (the common-database form) by halving them first.
"""

import argparse
import base64
import http.server
import json
import os
import re
import socket
import ssl
import sys
import threading
import time
import urllib.parse


def encode_length(n):
    groups = [n & 0x7F]
    n >>= 7
    while n:
        groups.append(n & 0x7F)
        n >>= 7
    groups.reverse()
    return bytes([g | 0x80 for g in groups[:-1]] + [groups[-1]])


def item(kind, payload=b""):
    return bytes([kind]) + encode_length(len(payload)) + payload


def rows_stream(rows, charset):
    out = bytearray(item(1))
    for row in rows:
        out += item(3)
        for column in row:
            out += item(5, column.encode(charset))
        out += item(4)
    out += bytes([2])
    return bytes(out)


class ConditionError(Exception):
    pass


TOKEN = re.compile(r"\s*(?:(?P<str>'(?:[^']|'')*')|(?P<num>-?\d+(?:\.\d+)?)"
                   r"|(?P<op><>|<=|>=|=|<|>|\(|\)|,)|(?P<word>[A-Za-z_][A-Za-z0-9_.]*))")


def tokens(text):
    pos = 0
    out = []
    while pos < len(text):
        if text[pos:].strip() == "":
            break
        m = TOKEN.match(text, pos)
        if not m or m.end() == pos:
            raise ConditionError("bad token at %d" % pos)
        kind = m.lastgroup
        value = m.group(kind)
        if kind == "str":
            value = value[1:-1].replace("''", "'")
        out.append((kind, value))
        pos = m.end()
    return out


def parse_condition(text):
    """The terms of a condition fragment, or ConditionError."""
    if text and not text.startswith(" "):
        raise ConditionError("a fragment begins with a blank")
    toks = tokens(text)
    terms = []
    i = 0

    def take(kind=None, value=None):
        nonlocal i
        if i >= len(toks):
            raise ConditionError("unexpected end")
        k, v = toks[i]
        if (kind and k != kind) or (value is not None and (v.upper() if k == "word" else v) != value):
            raise ConditionError("unexpected %r" % v)
        i += 1
        return v

    def literal():
        if i < len(toks) and toks[i][0] in ("str", "num"):
            return take()
        raise ConditionError("literal expected")

    while i < len(toks):
        take("word", "AND")
        name = take("word")
        if name.upper() in ("AND", "OR", "IN", "LIKE", "ESCAPE", "SELECT", "UNION"):
            raise ConditionError("name expected")
        if i < len(toks) and toks[i] == ("word", toks[i][1]) and toks[i][1].upper() == "IN":
            take()
            take("op", "(")
            values = [literal()]
            while i < len(toks) and toks[i] == ("op", ","):
                take()
                values.append(literal())
            take("op", ")")
            terms.append([name, "IN", values])
        elif i < len(toks) and toks[i][0] == "word" and toks[i][1].upper() == "LIKE":
            take()
            pattern = take("str")
            term = [name, "LIKE", pattern]
            if i < len(toks) and toks[i][0] == "word" and toks[i][1].upper() == "ESCAPE":
                take()
                term.append(take("str"))
            terms.append(term)
        else:
            op = take("op")
            if op not in ("=", "<>", "<", ">", "<=", ">="):
                raise ConditionError("operator expected")
            terms.append([name, op, literal()])
    return terms


def parse_grouped_condition(text):
    """The clauses of a condition of the grouped grammar, or ConditionError."""
    if text and not text.startswith(" "):
        raise ConditionError("a fragment begins with a blank")
    toks = tokens(text)
    clauses = []
    i = 0

    def peek_word(word):
        return i < len(toks) and toks[i][0] == "word" and toks[i][1].upper() == word

    def peek_op(op):
        return i < len(toks) and toks[i] == ("op", op)

    def take(kind=None, value=None):
        nonlocal i
        if i >= len(toks):
            raise ConditionError("unexpected end")
        k, v = toks[i]
        if (kind and k != kind) or (value is not None and (v.upper() if k == "word" else v) != value):
            raise ConditionError("unexpected %r" % v)
        i += 1
        return v

    def literal():
        if i < len(toks) and toks[i][0] in ("str", "num"):
            return take()
        raise ConditionError("literal expected")

    def values():
        take("op", "(")
        out = [literal()]
        while peek_op(","):
            take()
            out.append(literal())
        take("op", ")")
        return out

    def term():
        name = take("word")
        if name.upper() in ("AND", "OR", "NOT", "IN", "IS", "NULL", "LIKE", "ESCAPE", "SELECT", "UNION"):
            raise ConditionError("name expected")
        if peek_word("NOT"):
            take()
            take("word", "IN")
            return [name, "NOT IN", values()]
        if peek_word("IN"):
            take()
            return [name, "IN", values()]
        if peek_word("IS"):
            take()
            if peek_word("NOT"):
                take()
                take("word", "NULL")
                return [name, "IS NOT NULL"]
            take("word", "NULL")
            return [name, "IS NULL"]
        if peek_word("LIKE"):
            take()
            out = [name, "LIKE", take("str")]
            if peek_word("ESCAPE"):
                take()
                out.append(take("str"))
            return out
        op = take("op")
        if op not in ("=", "<>", "<", ">", "<=", ">="):
            raise ConditionError("operator expected")
        return [name, op, literal()]

    while i < len(toks):
        take("word", "AND")
        if peek_op("("):
            take()
            group = [term()]
            while peek_word("OR"):
                take()
                group.append(term())
            take("op", ")")
            clauses.append(group[0] if len(group) == 1 else ["OR", group])
        else:
            clauses.append(term())
    return clauses


def decode_form(raw):
    """Ordered (key, value bytes) pairs of a form body, repeated keys kept."""
    text = raw.decode("latin-1")
    if text.endswith("\r\n"):
        text = text[:-2]
    pairs = []
    if not text:
        return pairs
    for part in text.split("&"):
        key, _, value = part.partition("=")
        pairs.append((urllib.parse.unquote_plus(key, encoding="latin-1"),
                      urllib.parse.unquote_to_bytes(value.replace("+", " "))))
    return pairs


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, address, scenario, record_path):
        super().__init__(address, Handler)
        self.scenario = scenario
        self.record_path = record_path
        self.record_lock = threading.Lock()
        self.counts = {}
        self.connection_number = 0
        self.local = threading.local()  # the connection of this thread
        self.tls_context = None
        tls = scenario.get("tls")
        if tls:
            ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            ctx.load_cert_chain(tls["cert"], tls["key"])
            self.tls_context = ctx

    def record(self, entry):
        with self.record_lock:
            with open(self.record_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def next_connection(self):
        with self.record_lock:
            self.connection_number += 1
            return self.connection_number

    def finish_request(self, request, client_address):
        number = self.next_connection()
        handshake = False
        try:
            request.settimeout(30)
            first = request.recv(1, socket.MSG_PEEK)
            handshake = first == b"\x16"
        except OSError:
            first = b""
        entry = {"event": "connection", "connection": number, "handshake": handshake}
        if handshake and self.tls_context:
            try:
                request = self.tls_context.wrap_socket(request, server_side=True)
                entry["tls"] = True
            except (ssl.SSLError, OSError) as e:
                entry["tls"] = False
                entry["tls_error"] = str(e)
                self.record(entry)
                return
        else:
            entry["tls"] = False
        self.record(entry)
        self.local.connection = number
        self.local.tls = entry["tls"]
        self.RequestHandlerClass(request, client_address, self)

    def match(self, method, path, params):
        command = next((v for k, v in params if k == "MfcISAPICommand"), None)
        file_value = next((v for k, v in params if k == "file"), None)
        for rule in self.scenario.get("rules", []):
            if "command" in rule and (command is None or command.decode("latin-1") != rule["command"]):
                continue
            if "file" in rule and (file_value is None or file_value.decode("latin-1") != rule["file"]):
                continue
            if "params" in rule and any(next((v for k, v in params if k == key), None) != value.encode("latin-1")
                                        for key, value in rule["params"].items()):
                continue
            if "path" in rule and not path.startswith(rule["path"]):
                continue
            if "method" in rule and rule["method"] != method:
                continue
            return rule
        return self.scenario.get("default", {"status": 404, "text": "no rule"})


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.answer("GET", b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = b""
        while len(body) < length:
            chunk = self.rfile.read(length - len(body))
            if not chunk:
                break
            body += chunk
        self.answer("POST", body)

    def answer(self, method, body):
        server = self.server
        charset = server.scenario.get("charset", "utf-8")
        if method == "POST":
            params = decode_form(body)
        else:
            query = urllib.parse.urlsplit(self.path).query
            params = [(k, urllib.parse.unquote_to_bytes(v.replace("+", " ")))
                      for k, _, v in (p.partition("=") for p in query.split("&") if p)]
        rule = server.match(method, self.path, params)
        entry = {
            "event": "request",
            "connection": getattr(server.local, "connection", 0),
            "tls": getattr(server.local, "tls", False),
            "method": method,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body_b64": base64.b64encode(body).decode("ascii"),
            "params": [[k, v.decode(charset, errors="replace")] for k, v in params],
        }
        status, payload = self.reply_for(rule, params, charset, entry)
        server.record(entry)
        self.send(rule, status, payload)

    def reply_for(self, rule, params, charset, entry):
        key = id(rule)
        server = self.server
        with server.record_lock:
            count = server.counts.get(key, 0)
            server.counts[key] = count + 1
        if count < rule.get("locked", 0):
            return 200, b"locked\r\n"
        if "condition_param" in rule:
            value = next((v for k, v in params if k == rule["condition_param"]), b"")
            try:
                text = value.decode(charset)
                if rule.get("condition_quoted"):
                    if re.search(r"(?<!')'(?!')", text.replace("''", "")):
                        raise ConditionError("a single quote in a quoted condition")
                    text = text.replace("''", "'")
                if rule.get("condition_grammar") == "grouped":
                    entry["condition"] = parse_grouped_condition(text)
                else:
                    entry["condition"] = parse_condition(text)
            except (ConditionError, UnicodeDecodeError) as e:
                entry["condition_error"] = str(e)
                return 200, item(255, b"bad condition")
        return rule.get("status", 200), self.body_of(rule, charset)

    @staticmethod
    def body_of(rule, charset):
        if "lines" in rule:
            eol = rule.get("eol", "\r\n")
            return eol.join(rule["lines"]).encode(charset)
        if "text" in rule:
            return rule["text"].encode(charset)
        if "ini" in rule:
            return rule["ini"].encode(charset)
        if "rows" in rule:
            return rows_stream(rule["rows"], charset)
        if "items" in rule:
            out = b"".join(item(t, bytes.fromhex(p)) for t, p in rule["items"])
            return out + (bytes([2]) if rule.get("end", True) else b"")
        if "code" in rule:
            if rule["code"] == 255:
                return item(255, rule.get("error", "").encode(charset))
            return bytes([rule["code"]])
        if "error" in rule:
            return item(255, rule["error"].encode(charset))
        if "hex" in rule:
            return bytes.fromhex(rule["hex"])
        if "repeat" in rule:
            return bytes([rule["repeat"][0]]) * rule["repeat"][1]
        return b""

    def send(self, rule, status, payload):
        self.send_response_only(status, "QX")
        self.send_header("Content-Type", rule.get("content_type", "application/octet-stream"))
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        drop = rule.get("drop_after")
        stall = rule.get("stall", 0)
        if drop is not None:
            self.wfile.write(payload[:drop])
            self.wfile.flush()
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if stall:
            cut = rule.get("stall_after", 0)
            self.wfile.write(payload[:cut])
            self.wfile.flush()
            time.sleep(stall)
            payload = payload[cut:]
        try:
            self.wfile.write(payload)
            self.wfile.flush()
        except OSError:
            self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=120)
    args = parser.parse_args()
    with open(args.scenario, encoding="utf-8") as f:
        scenario = json.load(f)
    server = Server((args.host, args.port), scenario, args.record)
    timer = threading.Timer(args.lifetime, lambda: os._exit(3))
    timer.daemon = True
    timer.start()
    sys.stdout.write("%d\n" % server.server_address[1])
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
