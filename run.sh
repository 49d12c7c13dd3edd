#!/usr/bin/env bash
# Installs what is missing, builds, prepares the embedded demo databases and
# starts the program.
set -euo pipefail
cd "$(dirname "$0")"
RAIZ="$(pwd)"
# The program is built optimised (GCC, -O1 with line tables) in a tree of
# its own: ./build is the tests' unoptimised tree (scripts/build.sh). Only
# the program and the two tools that make the demo databases are built.
BUILD="$RAIZ/build-run"

# The demo databases and the settings beside the program were kept in
# ./build before: moved once, so that the demo keeps its rows and passwords.
ANTIGO="$RAIZ/build"
if [ ! -d "$BUILD/demo" ] && [ -d "$ANTIGO/demo" ]; then
  mkdir -p "$BUILD/bin"
  mv "$ANTIGO/demo" "$BUILD/demo"
  for ini in "$ANTIGO"/bin/config.ini "$ANTIGO"/bin/user.ini "$ANTIGO"/bin/med.ini; do
    [ -f "$ini" ] && [ ! -f "$BUILD/bin/$(basename "$ini")" ] || continue
    sed "s|$ANTIGO/|$BUILD/|g" "$ini" > "$BUILD/bin/$(basename "$ini")" && rm -f "$ini"
  done
fi

scripts/install-deps.sh
cmake -S "$RAIZ" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE="${TAV_UNITY_BATCH:-8}" \
  -DTAV_TESTS=OFF -DTAV_BENCH=OFF
cmake --build "$BUILD" --target tavrolin tavrolin-criabanco tavrolin-senha

# A demo database made from older schema scripts is made again (the old file
# is kept beside it as .anterior): the program expects the tables of its own
# scripts.
carimbo() { find "$@" -type f -name '*.sql' -print0 | sort -z | xargs -0 cat | sha1sum | cut -d' ' -f1; }
refaz_se_antiga() {
  local arq="$1"; shift
  local atual; atual="$(carimbo "$@")"
  if [ -f "$arq" ] && [ "$(cat "$arq.esquema" 2>/dev/null)" != "$atual" ]; then
    echo "As tabelas da demonstração mudaram: $(basename "$arq") é refeita (a anterior fica em $(basename "$arq").anterior)."
    mv -f "$arq" "$arq.anterior"
  fi
  echo "$atual" > "$arq.esquema.novo"
}
confirma_esquema() { mv -f "$1.esquema.novo" "$1.esquema"; }

DEMO="$BUILD/demo/fatura.fdb"
mkdir -p "$BUILD/demo"
refaz_se_antiga "$DEMO" "$RAIZ/schema/main" "$RAIZ/schema/demo"
if [ ! -f "$DEMO" ]; then
  mkdir -p "$BUILD/demo"
  "$BUILD/bin/tavrolin-criabanco" "$DEMO" "$RAIZ/schema/main" "$RAIZ/schema/demo" "$RAIZ/schema/demo/atendimentos" \
    "$RAIZ/schema/demo/prontuario" "$RAIZ/schema/demo/servicos"
  # The administrator's password: TAV_SENHA_ADMIN when given, else a random
  # one printed here, once.
  TAV_SENHA="${TAV_SENHA_ADMIN:-}" "$BUILD/bin/tavrolin-senha" "$DEMO" 1 || { rm -f "$DEMO"; exit 1; }
  # The demo physician (user 51): TAV_SENHA_MEDICO when given, else a random one printed here, once.
  TAV_SENHA="${TAV_SENHA_MEDICO:-}" "$BUILD/bin/tavrolin-senha" "$DEMO" 51 || { rm -f "$DEMO"; exit 1; }
  # The demo nurse (user 52): TAV_SENHA_ENFERMEIRA when given, else a random one printed here, once.
  TAV_SENHA="${TAV_SENHA_ENFERMEIRA:-}" "$BUILD/bin/tavrolin-senha" "$DEMO" 52 || { rm -f "$DEMO"; exit 1; }
  # The demo receptionist (user 53): TAV_SENHA_RECEPCAO when given, else a random one printed here, once.
  TAV_SENHA="${TAV_SENHA_RECEPCAO:-}" "$BUILD/bin/tavrolin-senha" "$DEMO" 53 || { rm -f "$DEMO"; exit 1; }
  # The demo pharmacist (user 54): TAV_SENHA_FARMACIA when given, else a random one printed here, once.
  TAV_SENHA="${TAV_SENHA_FARMACIA:-}" "$BUILD/bin/tavrolin-senha" "$DEMO" 54 || { rm -f "$DEMO"; exit 1; }
  # The demo biller (user 55): TAV_SENHA_FATURAMENTO when given, else a random one printed here, once.
  TAV_SENHA="${TAV_SENHA_FATURAMENTO:-}" "$BUILD/bin/tavrolin-senha" "$DEMO" 55 || { rm -f "$DEMO"; exit 1; }
fi
confirma_esquema "$DEMO"

# The other databases of the demo set, each from its own schema folder and
# its demo rows when schema/demo has a folder of that name: stock,
# financial, postal codes, the telephony contacts, the image bank and the
# asset register.
for par in almoxa:stock financeiro:financial cep:cep leucotron:contacts imagens:images patrim:patrim; do
  ARQ="$BUILD/demo/${par%%:*}.fdb"
  PASTA="${par#*:}"
  EXTRA=()
  [ -d "$RAIZ/schema/demo/$PASTA" ] && EXTRA=("$RAIZ/schema/demo/$PASTA")
  refaz_se_antiga "$ARQ" "$RAIZ/schema/$PASTA" "${EXTRA[@]}"
  [ -f "$ARQ" ] || "$BUILD/bin/tavrolin-criabanco" "$ARQ" "$RAIZ/schema/$PASTA" "${EXTRA[@]}" || { rm -f "$ARQ"; exit 1; }
  confirma_esquema "$ARQ"
done

CONFIG="$BUILD/bin/config.ini"
if [ ! -f "$CONFIG" ]; then
  cat > "$CONFIG" <<INI
[sgbd]
fatura=$DEMO
usuario=SYSDBA
senha=
cripto=
almoxa=$BUILD/demo/almoxa.fdb
patrim=$BUILD/demo/patrim.fdb
imagens=$BUILD/demo/imagens.fdb
financeiro=$BUILD/demo/financeiro.fdb
contabil=
cep=$BUILD/demo/cep.fdb
leucotron=$BUILD/demo/leucotron.fdb
pacsdb=
INI
fi
# A config.ini written before the image bank existed gets its database.
sed -i "s|^imagens=\$|imagens=$BUILD/demo/imagens.fdb|" "$CONFIG"
# Likewise the asset register.
sed -i "s|^patrim=\$|patrim=$BUILD/demo/patrim.fdb|" "$CONFIG"

# The demo pharmacy dispenses from stock room 1: the product lookup shows
# its balance first.
grep -qi '^estoquefarmacia=' "$CONFIG" || printf '\n[main]\nestoquefarmacia=1\n' >> "$CONFIG"

# The label printers of the demo write to files of the demo folder, one per
# port, unless the workstation names its own ports.
grep -qi '^\[portas\]' "$CONFIG" || printf '\n[portas]\nLPT1=%s\nLPT2=%s\nLPT3=%s\n' \
  "$BUILD/demo/etiquetas-lpt1.prn" "$BUILD/demo/etiquetas-lpt2.prn" "$BUILD/demo/etiquetas-lpt3.prn" >> "$CONFIG"

# The bedside monitors' export folder of the demo and their identification,
# for the import of monitored values, unless the workstation names its own.
USERINI="$BUILD/bin/user.ini"
if ! grep -qi '^\[controle\]' "$USERINI" 2>/dev/null; then
  printf '\r\n[controle]\r\npasta=%s\r\nid=UTI-01\r\n' "$RAIZ/schema/demo/monitor" >> "$USERINI"
fi

# Stand-ins of the outside services on this machine (scripts/servicos-demo.py):
# the document signing service over HTTPS, whose self-signed certificate the
# program trusts through [rede] ca, and the triage service, which hands over
# the classified emergency attendance of the demo (900001) once per start,
# the SMS gateway of the company's enderecosms (messages in sms.txt; the
# demo's senhasms is a made-up password the stand-in only checks is sent), and the
# TISS web service of the demo insurer 2 (eligibility, authorisation, cancellation).
# Each takes a free port of the machine (two users of one machine do not
# collide); the ports it took go into the demo's settings: the triage address
# into config.ini, the signing and SMS addresses into the company parameters.
SERVICOS="$BUILD/demo/servicos"
rm -f "$SERVICOS/portas"
python3 "$RAIZ/scripts/servicos-demo.py" "$SERVICOS" --assinatura 0 --triagem 0 --sms 0 --smtp 0 --tiss 0 \
  --classificado "900001;ANA CAROLINA PEREIRA;2;Muito urgente;Dor abdominal intensa há 6 horas" &
SERVICOS_PID=$!
trap 'kill "$SERVICOS_PID" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do [ -f "$SERVICOS/portas" ] && break; sleep 0.2; done
porta() { sed -n "s/^$1=//p" "$SERVICOS/portas" 2>/dev/null; }
P_ASSINATURA="$(porta assinatura)"; P_TRIAGEM="$(porta triagem)"; P_SMS="$(porta sms)"; P_TISS="$(porta tiss)"
if [ -n "$P_ASSINATURA" ] && [ -n "$P_TRIAGEM" ] && [ -n "$P_SMS" ]; then
  grep -qi '^\[rede\]' "$CONFIG" || printf '\n[rede]\nca=%s\n' "$SERVICOS/cert.pem" >> "$CONFIG"
  TRIAGEM="http://127.0.0.1:$P_TRIAGEM/api/access/connect"
  if grep -qi '^\[triagem\]' "$CONFIG"; then
    sed -i "s|^tolife=http://127\.0\.0\.1:[0-9]*/api/access/connect|tolife=$TRIAGEM|" "$CONFIG"
  else
    printf '\n[triagem]\ntolife=%s\n' "$TRIAGEM" >> "$CONFIG"
  fi
  # Only addresses that still point at a stand-in on this machine are moved.
  isql-fb -q -user SYSDBA "$DEMO" >/dev/null <<SQL || echo "Aviso: endereços dos serviços de demonstração não gravados no banco." >&2
UPDATE EMPRESACONFIG SET VALOR = 'https://127.0.0.1:$P_ASSINATURA'
 WHERE SISTEMA = 'VANTELO' AND PARAMETRO = 'WEBSERVICEPD' AND VALOR STARTING WITH 'https://127.0.0.1:';
UPDATE EMPRESACONFIG SET VALOR = 'https://127.0.0.1:$P_SMS'
 WHERE SISTEMA = 'VANTELO' AND PARAMETRO = 'enderecosms' AND VALOR STARTING WITH 'https://127.0.0.1:';
UPDATE CONVENIO SET HTML1 = 'https://127.0.0.1:$P_TISS/tiss/elegibilidade', HTMLAUT = 'https://127.0.0.1:$P_TISS/tiss/autorizacao',
 HTMLCANCELA = 'https://127.0.0.1:$P_TISS/tiss/cancelamento', USUARIOPRESTADOR = COALESCE(USUARIOPRESTADOR, 'demo'),
 SENHAPRESTADOR = COALESCE(SENHAPRESTADOR, 'demo-tiss'), CODCRED = COALESCE(CODCRED, '10203'), ANS = COALESCE(ANS, '312345')
 WHERE CONVENIO = 2 AND '$P_TISS' <> '' AND (HTML1 IS NULL OR HTML1 STARTING WITH 'https://127.0.0.1:');
UPDATE EMPRESAS SET CNES = COALESCE(CNES, '2345678') WHERE CODIGO = 1;
INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
 SELECT 'VANTELO', 'senhasms', 'Senha do Servidor de SMS', 'demo-sms' FROM RDB\$DATABASE
 WHERE NOT EXISTS (SELECT 1 FROM EMPRESACONFIG WHERE SISTEMA = 'VANTELO' AND PARAMETRO = 'senhasms')
   AND EXISTS (SELECT 1 FROM EMPRESACONFIG WHERE SISTEMA = 'VANTELO' AND PARAMETRO = 'enderecosms' AND VALOR STARTING WITH 'https://127.0.0.1:');
COMMIT;
SQL
  # The demo physician's e-mail goes through the SMTP stand-in (messages in
  # servicos/email), and the production report's PDFs into demo/email-pdf.
  P_SMTP="$(porta smtp)"
  mkdir -p "$BUILD/demo/email-pdf"
  if [ -n "$P_SMTP" ]; then
    isql-fb -q -user SYSDBA "$DEMO" >/dev/null <<SQL || echo "Aviso: servidor de e-mail de demonstração não gravado no banco." >&2
UPDATE USUARIOS SET SMTP = '127.0.0.1', PORTAEMAIL = $P_SMTP, EMAIL = COALESCE(EMAIL, 'medico@hospitaldemo.example')
 WHERE CODIGO = 51 AND (SMTP IS NULL OR SMTP = '127.0.0.1') AND SMTPUSERID IS NULL;
INSERT INTO EMPRESACONFIG (SISTEMA, PARAMETRO, DESCRICAO, VALOR)
 SELECT 'VANTELO', 'pasta_email', 'Pasta dos arquivos enviados por e-mail', '$BUILD/demo/email-pdf' FROM RDB\$DATABASE
 WHERE NOT EXISTS (SELECT 1 FROM EMPRESACONFIG WHERE SISTEMA = 'VANTELO' AND PARAMETRO = 'pasta_email');
COMMIT;
SQL
  fi
else
  echo "Aviso: os serviços de demonstração não iniciaram (assinatura, triagem e SMS ficam indisponíveis)." >&2
fi

"$BUILD/bin/tavrolin" "$@"
