#!/usr/bin/env python3
"""Stand-ins of the outside services for the demo (./run.sh), on 127.0.0.1.

- The document signing service over HTTPS (a self-signed certificate made
  here with the openssl command; the program trusts it through config.ini
  [rede] ca): POST /envio/store takes the document with its bearer token
  and answers the address of its signing page; GET /assinar shows that
  page; GET /prontuario/consultRegister/<register> answers the hash of the
  stored document.
- The triage service's SOAP interface over HTTP at /api/access/connect:
  obterPacienteClassificado hands each classified patient of the queue once,
  then the notice that there is none; the other operations answer "OK".
- The SMS gateway over HTTPS: GET /send.html (the company's gateway),
  GET /SendSms/... (an installation's own) and POST /send_sms.cgi (the
  surgery reminders: phone_number, sms and password in a form body) answer
  "OK" and append each message, decoded, as one line to STATE_DIR/sms.txt
  (the password left out); a POST without a password is refused.
- An SMTP server, plain, without STARTTLS or login: each message it takes
  is written whole, with its envelope, to STATE_DIR/email/NNN.eml.
- The demo insurer's TISS web service over HTTPS: POST /tiss/elegibilidade
  releases every card but one whose number begins with "NEG";
  /tiss/autorizacao authorises with a guide number of its own, a password
  and a validity 30 days ahead; /tiss/cancelamento answers status 1. Each
  request must carry a TISS header; the provider's password is not kept.

Usage: servicos-demo.py STATE_DIR [--assinatura PORT] [--triagem PORT] [--sms PORT] [--smtp PORT] [--tiss PORT]
       [--classificado ATTENDANCE;NAME;PRIORITY_ID;PRIORITY;COMPLAINT]...
A port of 0 is any free port of the machine (two users of one machine do not
collide); the ports taken are written, once every service listens, to
STATE_DIR/portas as "assinatura=N", "triagem=N", "sms=N", "smtp=N" and "tiss=N" lines.
Without --sms there is no SMS gateway, without --smtp no SMTP server, without --tiss no TISS
service. The certificate goes to STATE_DIR/cert.pem.
Stops on SIGTERM or Ctrl+C.
"""
import argparse
import base64
import datetime
import hashlib
import http.server
import socketserver
import json
import os
import ssl
import subprocess
import sys
import threading
import urllib.parse
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

SOAP_ENV = "http://schemas.xmlsoap.org/soap/envelope/"
TRIAGEM_NS = "http://ws.integracao.triagem/"
SEM_PACIENTE = "AVISO: NÃO FOI ENCONTRADO NENHUM PACIENTE CLASSIFICADO."


def certificado(pasta):
    cert = os.path.join(pasta, "cert.pem")
    chave = os.path.join(pasta, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(chave)):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", chave, "-out", cert,
                        "-days", "365", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.chmod(chave, 0o600)
    return cert, chave


class Assinatura(http.server.BaseHTTPRequestHandler):
    documentos = {}   # register -> hash
    trava = threading.Lock()
    base = ""

    def log_message(self, *args):
        pass

    def responde(self, status, corpo, tipo="application/json"):
        dados = corpo.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", tipo + "; charset=utf-8")
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)

    def autorizado(self):
        auth = self.headers.get("Authorization", "")
        return auth.startswith("Bearer ") and len(auth) > len("Bearer ")

    def do_POST(self):
        tamanho = int(self.headers.get("Content-Length", "0"))
        corpo = self.rfile.read(tamanho)
        if self.path != "/envio/store":
            return self.responde(404, json.dumps({"code": "404"}))
        if not self.autorizado():
            return self.responde(401, json.dumps({"code": "401", "message": "token ausente"}))
        try:
            doc = json.loads(corpo)
            base64.b64decode(doc["data"], validate=True)
        except (ValueError, KeyError, TypeError):
            return self.responde(400, json.dumps({"code": "400"}))
        with Assinatura.trava:
            registro = "%012d" % (len(Assinatura.documentos) + 1)
            Assinatura.documentos[registro] = hashlib.sha256(corpo).hexdigest()
        pagina = "%s/assinar?reg=%s" % (Assinatura.base, registro)
        self.responde(200, json.dumps({"code": "200", "message": "Documento recebido", "url": pagina}))

    def do_GET(self):
        if self.path.startswith("/assinar"):
            return self.responde(200, "<html><body><h1>Assinatura de documento</h1><p>Documento pronto para assinar.</p>"
                                      "</body></html>", "text/html")
        prefixo = "/prontuario/consultRegister/"
        if not self.path.startswith(prefixo):
            return self.responde(404, json.dumps({"code": "404"}))
        if not self.autorizado():
            return self.responde(401, json.dumps({"code": "401"}))
        registro = self.path[len(prefixo):]
        with Assinatura.trava:
            h = Assinatura.documentos.get(registro)
        if h is None:
            return self.responde(404, json.dumps({"code": "404"}))
        self.responde(200, json.dumps({"register": registro, "status": "assinado", "hash": h}))


class Triagem(http.server.BaseHTTPRequestHandler):
    fila = []
    trava = threading.Lock()

    def log_message(self, *args):
        pass

    def responde(self, status, corpo):
        dados = corpo.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)

    def envelope(self, operacao, retorno):
        return ('<?xml version="1.0" encoding="UTF-8"?><S:Envelope xmlns:S="%s"><S:Body><ns2:%sResponse xmlns:ns2="%s">'
                '<return>%s</return></ns2:%sResponse></S:Body></S:Envelope>' % (SOAP_ENV, operacao, TRIAGEM_NS, retorno, operacao))

    def do_POST(self):
        tamanho = int(self.headers.get("Content-Length", "0"))
        corpo = self.rfile.read(tamanho)
        if self.path != "/api/access/connect":
            return self.responde(404, "")
        try:
            raiz = ET.fromstring(corpo)
            operacao = next(iter(raiz.find("{%s}Body" % SOAP_ENV)))
            nome = operacao.tag.split("}")[-1]
        except (ET.ParseError, StopIteration, TypeError):
            return self.responde(500, '<S:Envelope xmlns:S="%s"><S:Body><S:Fault><faultcode>S:Client</faultcode>'
                                      '<faultstring>pedido inválido</faultstring></S:Fault></S:Body></S:Envelope>' % SOAP_ENV)
        if nome in ("obterPacienteClassificado", "obterHistoricoPacienteClassificado"):
            with Triagem.trava:
                paciente = Triagem.fila.pop(0) if Triagem.fila else None
            if paciente is None:
                return self.responde(200, self.envelope(nome, "<msg>%s</msg>" % escape(SEM_PACIENTE)))
            campos = "".join("<%s>%s</%s>" % (k, escape(v), k) for k, v in paciente.items())
            return self.responde(200, self.envelope(nome, "<msg>OK</msg><paciente>%s</paciente>" % campos))
        if nome == "obterVersaoWebService":
            return self.responde(200, self.envelope(nome, "demo-1"))
        self.responde(200, self.envelope(nome, "OK"))


class Sms(http.server.BaseHTTPRequestHandler):
    arquivo = ""
    trava = threading.Lock()

    def log_message(self, *args):
        pass

    def do_GET(self):
        alvo = urllib.parse.urlsplit(self.path)
        if alvo.path == "/send.html":
            campos = urllib.parse.parse_qs(alvo.query)
            numero = campos.get("smsto", [""])[0]
            texto = campos.get("smsbody", [""])[0]
        elif alvo.path.startswith("/SendSms/"):
            campos = dict(p.split("=", 1) for p in alvo.path[len("/SendSms/"):].split("&") if "=" in p)
            numero = urllib.parse.unquote(campos.get("phoneNumber", ""))
            texto = urllib.parse.unquote(campos.get("msg", campos.get("smsbody", "")))
        else:
            numero = ""
            texto = ""
        self.grava(numero, texto)

    def do_POST(self):
        tamanho = int(self.headers.get("Content-Length") or 0)
        corpo = self.rfile.read(tamanho).decode("utf-8", "replace") if tamanho > 0 else ""
        if urllib.parse.urlsplit(self.path).path != "/send_sms.cgi":
            return self.grava("", "")
        campos = urllib.parse.parse_qs(corpo)
        if not campos.get("password", [""])[0]:
            return self.grava("", "")
        self.grava(campos.get("phone_number", [""])[0], campos.get("sms", [""])[0])

    def grava(self, numero, texto):
        if not numero or not texto:
            corpo = b"ERRO"
            self.send_response(400)
        else:
            with Sms.trava, open(Sms.arquivo, "a", encoding="utf-8") as f:
                f.write("%s\t%s\n" % (numero, texto.replace("\r", " ").replace("\n", " ")))
            corpo = b"OK"
            self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(corpo)))
        self.end_headers()
        self.wfile.write(corpo)

ANS_NS = "http://www.ans.gov.br/padroes/tiss/schemas"


class Tiss(http.server.BaseHTTPRequestHandler):
    guia = 880000
    trava = threading.Lock()

    def log_message(self, *args):
        pass

    def responde(self, status, corpo):
        dados = ('<?xml version="1.0" encoding="UTF-8"?><soapenv:Envelope xmlns:soapenv="%s" xmlns:ans="%s">'
                 '<soapenv:Body>%s</soapenv:Body></soapenv:Envelope>' % (SOAP_ENV, ANS_NS, corpo)).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)

    def do_POST(self):
        tamanho = int(self.headers.get("Content-Length", "0"))
        corpo = self.rfile.read(min(tamanho, 1 << 20))
        try:
            raiz = ET.fromstring(corpo)
        except ET.ParseError:
            raiz = None
        valor = (lambda nome: (raiz.findtext(".//{%s}%s" % (ANS_NS, nome)) or "").strip()) if raiz is not None else (lambda nome: "")
        if raiz is None or not valor("loginPrestador") or not valor("hash"):
            return self.responde(500, "<soapenv:Fault><faultcode>soapenv:Client</faultcode>"
                                      "<faultstring>Mensagem TISS inválida</faultstring></soapenv:Fault>")
        if self.path == "/tiss/elegibilidade":
            if valor("numeroCarteira").upper().startswith("NEG"):
                resposta = ("<ans:respostaSolicitacao>N</ans:respostaSolicitacao><ans:motivosNegativa><ans:motivoNegativa>"
                            "<ans:codigoGlosa>1013</ans:codigoGlosa><ans:descricaoGlosa>CARTEIRA INVALIDA</ans:descricaoGlosa>"
                            "</ans:motivoNegativa></ans:motivosNegativa>")
            else:
                resposta = "<ans:respostaSolicitacao>S</ans:respostaSolicitacao>"
            return self.responde(200, "<ans:respostaElegibilidadeWS>%s</ans:respostaElegibilidadeWS>" % resposta)
        if self.path == "/tiss/autorizacao":
            with Tiss.trava:
                Tiss.guia += 1
                guia = Tiss.guia
            validade = (datetime.date.today() + datetime.timedelta(days=30)).isoformat()
            return self.responde(200, "<ans:autorizacaoProcedimentoWS><ans:autorizacaoServico><ans:dadosAutorizacao>"
                                      "<ans:numeroGuiaOperadora>%d</ans:numeroGuiaOperadora><ans:senha>DEMO%d</ans:senha>"
                                      "<ans:dataValidadeSenha>%s</ans:dataValidadeSenha></ans:dadosAutorizacao>"
                                      "<ans:statusSolicitacao>1</ans:statusSolicitacao></ans:autorizacaoServico>"
                                      "</ans:autorizacaoProcedimentoWS>" % (guia, guia % 10000, validade))
        if self.path == "/tiss/cancelamento":
            return self.responde(200, "<ans:reciboCancelaGuiaWS><ans:statusCancelamento>1</ans:statusCancelamento>"
                                      "</ans:reciboCancelaGuiaWS>")
        self.responde(404, "")


class Smtp(socketserver.StreamRequestHandler):
    pasta = ""
    trava = threading.Lock()

    def responde(self, linha):
        self.wfile.write((linha + "\r\n").encode("ascii"))

    def handle(self):
        self.responde("220 servicos-demo SMTP")
        remetente, destinos = "", []
        while True:
            linha = self.rfile.readline()
            if not linha:
                return
            comando = linha.decode("utf-8", "replace").rstrip("\r\n")
            verbo = comando[:4].upper()
            if verbo in ("EHLO", "HELO"):
                self.responde("250 servicos-demo")
            elif verbo == "MAIL":
                remetente, destinos = comando.partition(":")[2].strip(), []
                self.responde("250 OK")
            elif verbo == "RCPT":
                destinos.append(comando.partition(":")[2].strip())
                self.responde("250 OK")
            elif verbo == "DATA":
                self.responde("354 termine com <CRLF>.<CRLF>")
                corpo = []
                while True:
                    l = self.rfile.readline()
                    if not l or l.rstrip(b"\r\n") == b".":
                        break
                    corpo.append(l[1:] if l.startswith(b"..") else l)
                with Smtp.trava:
                    os.makedirs(Smtp.pasta, exist_ok=True)
                    nome = os.path.join(Smtp.pasta, "%03d.eml" % (len(os.listdir(Smtp.pasta)) + 1))
                    with open(nome, "wb") as f:
                        f.write(("X-Envelope-From: %s\r\nX-Envelope-To: %s\r\n" % (remetente, ", ".join(destinos))).encode("utf-8"))
                        f.write(b"".join(corpo))
                print("servicos-demo: e-mail de %s para %s em %s" % (remetente, ", ".join(destinos), nome), flush=True)
                self.responde("250 OK")
            elif verbo in ("RSET", "NOOP"):
                self.responde("250 OK")
            elif verbo == "QUIT":
                self.responde("221 servicos-demo")
                return
            else:
                self.responde("502 comando desconhecido")


def classificado(texto):
    partes = texto.split(";")
    if len(partes) != 5:
        raise argparse.ArgumentTypeError("ATTENDANCE;NAME;PRIORITY_ID;PRIORITY;COMPLAINT")
    atendimento, nome, prioridade_id, prioridade, queixa = partes
    return {"atendimento": atendimento, "nome": nome, "triagem_id": "T" + atendimento, "fluxogramaId": "12",
            "fluxograma": "Dor abdominal", "discriminadorId": "4", "discriminador": "Dor moderada",
            "prioridadeId": prioridade_id, "prioridade": prioridade, "queixa": queixa, "pulso": "96", "peso": "68",
            "freqRespiratoria": "20", "temperatura": "37.8", "oxigenio": "97", "dor": "6", "glasgow": "15",
            "pressaoSistolica": "13", "pressaoDiastolica": "8"}


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("pasta")
    p.add_argument("--assinatura", type=int, default=18443)
    p.add_argument("--triagem", type=int, default=18080)
    p.add_argument("--sms", type=int, default=None)
    p.add_argument("--smtp", type=int, default=None)
    p.add_argument("--tiss", type=int, default=None)
    p.add_argument("--classificado", type=classificado, action="append", default=[])
    a = p.parse_args()
    os.makedirs(a.pasta, exist_ok=True)
    cert, chave = certificado(a.pasta)
    Triagem.fila = list(a.classificado)
    portas = os.path.join(a.pasta, "portas")
    if os.path.exists(portas):
        os.remove(portas)

    assina = http.server.ThreadingHTTPServer(("127.0.0.1", a.assinatura), Assinatura)
    a.assinatura = assina.server_address[1]
    Assinatura.base = "https://127.0.0.1:%d" % a.assinatura
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.minimum_version = ssl.TLSVersion.TLSv1_2
    contexto.load_cert_chain(cert, chave)
    assina.socket = contexto.wrap_socket(assina.socket, server_side=True)
    triagem = http.server.ThreadingHTTPServer(("127.0.0.1", a.triagem), Triagem)
    a.triagem = triagem.server_address[1]
    threading.Thread(target=assina.serve_forever, daemon=True).start()
    if a.sms is not None:
        Sms.arquivo = os.path.join(a.pasta, "sms.txt")
        sms = http.server.ThreadingHTTPServer(("127.0.0.1", a.sms), Sms)
        a.sms = sms.server_address[1]
        sms.socket = contexto.wrap_socket(sms.socket, server_side=True)
        threading.Thread(target=sms.serve_forever, daemon=True).start()
        print("servicos-demo: SMS https://127.0.0.1:%d (mensagens em %s)" % (a.sms, Sms.arquivo), flush=True)
    if a.smtp is not None:
        Smtp.pasta = os.path.join(a.pasta, "email")
        socketserver.ThreadingTCPServer.daemon_threads = True
        smtp = socketserver.ThreadingTCPServer(("127.0.0.1", a.smtp), Smtp)
        a.smtp = smtp.server_address[1]
        threading.Thread(target=smtp.serve_forever, daemon=True).start()
        print("servicos-demo: SMTP 127.0.0.1:%d (mensagens em %s)" % (a.smtp, Smtp.pasta), flush=True)
    if a.tiss is not None:
        tiss = http.server.ThreadingHTTPServer(("127.0.0.1", a.tiss), Tiss)
        a.tiss = tiss.server_address[1]
        tiss.socket = contexto.wrap_socket(tiss.socket, server_side=True)
        threading.Thread(target=tiss.serve_forever, daemon=True).start()
        print("servicos-demo: TISS https://127.0.0.1:%d/tiss/" % a.tiss, flush=True)
    print("servicos-demo: assinatura https://127.0.0.1:%d, triagem http://127.0.0.1:%d/api/access/connect"
          % (a.assinatura, a.triagem), flush=True)
    # Written whole under another name first: whoever waits for the file
    # never reads half of it.
    with open(portas + ".novo", "w") as f:
        f.write("assinatura=%d\ntriagem=%d\n" % (a.assinatura, a.triagem))
        if a.sms is not None:
            f.write("sms=%d\n" % a.sms)
        if a.smtp is not None:
            f.write("smtp=%d\n" % a.smtp)
        if a.tiss is not None:
            f.write("tiss=%d\n" % a.tiss)
    os.replace(portas + ".novo", portas)
    try:
        triagem.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
