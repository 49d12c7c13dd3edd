# aiosmtpd for the mail tests: arguments mode port folder cert key user password.
# Each accepted message goes to <folder>/<n>.json (envelope) and <n>.eml.
import json
import os
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult

mode, port, folder, cert, key, user, password = sys.argv[1:8]


class Keep:
    async def handle_DATA(self, server, session, envelope):
        n = len([f for f in os.listdir(folder) if f.endswith(".json")])
        with open(os.path.join(folder, "%d.eml" % n), "wb") as f:
            f.write(envelope.original_content or envelope.content)
        data = {"from": envelope.mail_from, "to": envelope.rcpt_tos,
                "login": getattr(session, "tav_login", "")}
        tmp = os.path.join(folder, "%d.tmp" % n)
        with open(tmp, "w") as f:
            json.dump(data, f)
        os.rename(tmp, os.path.join(folder, "%d.json" % n))
        return "250 OK"


def check(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login.decode() == user and auth_data.password.decode() == password
    if ok:
        session.tav_login = user
    return AuthResult(success=ok, handled=False)


kw = {}
ctx = None
if mode != "plain":
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
if mode == "starttls":
    kw.update(tls_context=ctx, require_starttls=True)
if user:
    kw.update(authenticator=check, auth_required=True, auth_require_tls=(mode == "starttls"))
controller = Controller(Keep(), hostname="127.0.0.1", port=int(port),
                        ssl_context=ctx if mode == "implicit" else None, **kw)
controller.start()
print("READY", flush=True)
try:
    sys.stdin.read()
finally:
    controller.stop()
