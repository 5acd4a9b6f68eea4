#pragma once

// A stand-in for the viewer, as the launcher's tests start it: it listens
// as the viewer's window, reads the login hand-over record, tells the
// launcher it is ready and writes one JSON line per thing it sees to the
// file QX_VIEWER_LOG names. It ends on 0x408 (after replying 0) or after
// 30 s.
constexpr const char* kStandInViewer = R"(#!/usr/bin/python3
import hashlib, json, os, socket, struct, sys, time
run = os.path.join(os.environ['XDG_RUNTIME_DIR'], 'qxv')
log = open(os.environ['QX_VIEWER_LOG'], 'a')
def note(**kw):
    log.write(json.dumps(kw) + '\n'); log.flush()
note(event='argv', argv=sys.argv[1:])
key = hashlib.md5(b'L').hexdigest()
try:
    r = open(os.path.join(run, 'QXTova_LoginUser_Information' + key + '.shm'), 'rb').read()
    text = lambda a, n: r[a:a + n].split(b'\0')[0].decode()
    note(event='record', size=len(r), level=struct.unpack_from('<i', r, 0)[0],
         mask=struct.unpack_from('<I', r, 212)[0], computer=text(216, 513),
         password_zero=r[78:207] == bytes(129), mark=r[729])
except OSError as e:
    note(event='record', error=str(e))
def frame(kind, code, w=0, l=0, payload=b''):
    return b'QXWM' + struct.pack('<HHIqqI', 1, kind, code, w, l, len(payload)) + payload
def read_exact(c, n):
    data = b''
    while len(data) < n:
        part = c.recv(n - len(data))
        if not part:
            return None
        data += part
    return data
path = os.path.join(run, 'L_QXIMAGE_LWND')
if os.path.exists(path):
    os.unlink(path)
srv = socket.socket(socket.AF_UNIX)
srv.bind(path)
srv.listen(8)
# Ready: tell the client, as the viewer does.
c = socket.socket(socket.AF_UNIX)
c.connect(os.path.join(run, 'L_QXCLIENT_LWND'))
cred = c.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize('3i'))
note(event='client', pid=struct.unpack('3i', cred)[0])
c.sendall(frame(1, 0x412, 1, 0))
h = read_exact(c, 32)
note(event='ready-reply', result=struct.unpack_from('<q', h, 12)[0])
c.close()
srv.settimeout(30)
while True:
    try:
        conn, _ = srv.accept()
    except socket.timeout:
        break
    conn.settimeout(5)
    h = read_exact(conn, 32)
    if h is None:
        continue
    magic, version, kind, code, w, l, n = struct.unpack('<4sHHIqqI', h)
    payload = read_exact(conn, n) if n else b''
    if kind == 4:
        text = payload.split(b'\0')[0].decode()
        if code == 1046:
            note(event='list', lines=open(text).read().splitlines(), path=text)
            result = 100
        else:
            note(event='copydata', code=code, text=text)
            result = 1
        conn.sendall(frame(3, code, result))
    elif kind == 2:
        note(event='post', code=code)
    else:
        note(event='send', code=code)
        conn.sendall(frame(3, code, 0))
        if code == 0x408:
            conn.close()
            break
    conn.close()
srv.close()
os.unlink(path)
note(event='end')
)";
