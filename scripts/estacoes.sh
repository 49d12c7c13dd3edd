#!/usr/bin/env bash
# Several workstations at once on one Firebird server.
#
#   scripts/estacoes.sh [--estacoes N] [--segundos S] [--mortes K] [--build DIR] [--guarda]
#   scripts/estacoes.sh --curto       3 stations, 40 s, 4 kills (CI)
#   scripts/estacoes.sh --self-test   every count proved able to fail
#   scripts/estacoes.sh --corridas R  the attendance races, R rounds per road
#
# Starts a Firebird server of its own on 127.0.0.1 (a free port, its own
# firebird.conf and security database, as the current user, everything in a
# temporary folder), copies into it the database made from schema/ (main,
# demo and the stations' data in tests/estacoes/banco; made by the day's
# first run and kept under build/testtmp/templates), and starts N workstation processes
# (build/bin/tavrolin-estacao: the program's own data modules) that register
# patients through the shared patient dataset, save attendances, admit into
# six shared beds and discharge, and edit three shared prescriptions from a
# prescription window each keeps open between its turns (a line added to
# the notes, a medicine suspended or its dosage changed) for S seconds
# while a random one is killed
# (SIGKILL) K times and started again. At the end it checks that no row a
# station saw committed is missing, no key or guide number was given twice,
# the patient dataset stood on the row it saved, no attendance or discharge
# is half made, every attendance is on a patient of its own station, every
# lock conflict message names its holder, no bed holds two open admissions
# and none is marked free under one, no line a station saw saved in a
# prescription's notes is gone and no suspension of a medicine it saw saved
# is undone or overwritten (a window older than another station's save
# writing its old copy back),
# and that `gfix -v -full` finds nothing;
# it tells the saves refused and failed and the kills that landed during a
# save. Exit status 0 only when every count is 0.
# Defaults: 8 stations, 600 s, 20 kills (the long run).
#
# --corridas R starts the server and database alike and, instead of the
# run, two station processes that register the attendance of one
# appointment released together, R rounds on each road (the professional of
# one specialty, and of two: both attendance windows saved at once, and 50
# rounds with the second save 600 ms after the first): one attendance per
# appointment every round, the other station told its number.
#
# --self-test runs two stations for 20 s without kills, stops the server,
# and then plants each fault the check counts in a copy of the database (or
# of the stations' files, for what only they record) and runs the check on
# the copy: it fails unless every count rose above the run's own.
set -euo pipefail
RAIZ="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$RAIZ/build"
ESTACOES=8
SEGUNDOS=600
MORTES=20
GUARDA=0
AUTOTESTE=0
CORRIDAS=0
while [ $# -gt 0 ]; do
  case "$1" in
    --curto) ESTACOES=3; SEGUNDOS=40; MORTES=4; shift ;;
    --self-test) AUTOTESTE=1; ESTACOES=2; SEGUNDOS=20; MORTES=0; shift ;;
    --estacoes) ESTACOES="$2"; shift 2 ;;
    --segundos) SEGUNDOS="$2"; shift 2 ;;
    --mortes) MORTES="$2"; shift 2 ;;
    --build) BUILD="$2"; shift 2 ;;
    --guarda) GUARDA=1; shift ;;
    --corridas) CORRIDAS="$2"; shift 2 ;;
    *) echo "opção desconhecida: $1" >&2; exit 2 ;;
  esac
done

# The stations are Qt programs: no display is needed.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

ESTACAO="$BUILD/bin/tavrolin-estacao"
CRIABANCO="$BUILD/bin/tavrolin-criabanco"
SERVIDOR="${FB_SERVIDOR:-/usr/sbin/firebird}"
FB_RAIZ="${FB_RAIZ:-/usr/lib/x86_64-linux-gnu/firebird/3.0}"
for f in "$ESTACAO" "$CRIABANCO" "$SERVIDOR" "$FB_RAIZ/firebird.msg" "$(command -v isql-fb || echo isql-fb)" "$(command -v gfix || echo gfix)"; do
  if [ ! -e "$f" ]; then
    echo "estacoes: falta $f (scripts/install-deps.sh instala o servidor firebird3.0-server; scripts/build.sh compila)" >&2
    exit 2
  fi
done

# In memory when the machine has it: the run measures concurrency, not the disk.
BASE="${TMPDIR:-/tmp}"
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && BASE=/dev/shm
# Runs leave their folder (the server's password is in it) only when the
# script itself was killed: a folder whose run has ended is removed here.
# Folders kept on purpose (--guarda, a failed run) are marked and stay.
limpa_antigas() {
  local d dono
  for d in "$BASE"/tav-estacoes.*; do
    [ -d "$d" ] && [ -O "$d" ] && [ -f "$d/dono" ] && [ ! -e "$d/guardada" ] || continue
    dono="$(cat "$d/dono" 2>/dev/null || true)"
    if [ -z "$dono" ] || ! kill -0 "$dono" 2>/dev/null; then rm -rf "$d"; fi
  done
}
if [ "$AUTOTESTE" = 1 ]; then
  # A run killed before its end, planted: the cleaning must take it.
  # No process has a number above the system's highest.
  MORTO=$(( $(cat /proc/sys/kernel/pid_max) + 1 ))
  ANTIGA="$(mktemp -d "$BASE/tav-estacoes.XXXXXX")"
  echo "$MORTO" > "$ANTIGA/dono"
  mkdir -m 700 "$ANTIGA/estacao-1.tmp"
  printf '[sgbd]\nsenha=antiga\n' > "$ANTIGA/estacao-1.tmp/config.ini"
fi
limpa_antigas
if [ "$AUTOTESTE" = 1 ] && [ -e "$ANTIGA" ]; then
  echo "autoteste: a pasta de uma execução encerrada não foi removida: $ANTIGA" >&2
  exit 1
fi
PASTA="$(mktemp -d "$BASE/tav-estacoes.XXXXXX")"
chmod 700 "$PASTA"
echo $$ > "$PASTA/dono"
SERVIDOR_PID=""
declare -a PIDS=()
para_servidor() {
  if [ -n "$SERVIDOR_PID" ]; then
    # Asked to stop; a server that has not stopped within 15 s is ended.
    kill "$SERVIDOR_PID" 2>/dev/null || true
    for _ in $(seq 1 150); do kill -0 "$SERVIDOR_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$SERVIDOR_PID" 2>/dev/null || true
    wait "$SERVIDOR_PID" 2>/dev/null || true
    SERVIDOR_PID=""
  fi
}
encerra() {
  for p in "${PIDS[@]}"; do [ -n "$p" ] && kill -9 "$p" 2>/dev/null || true; done
  para_servidor
  # The stations' folders hold config.ini with the server's password: they
  # go even from a folder kept for a look.
  rm -rf "$PASTA"/estacao-*.tmp "$PASTA/verifica.tmp" "$PASTA/corridas.tmp"
  if [ "$GUARDA" = 1 ]; then
    touch "$PASTA/guardada"
    echo "estacoes: pasta guardada em $PASTA"
  else
    rm -rf "$PASTA"
  fi
}
trap encerra EXIT

# The server's own root: the engine's files, and a configuration and a
# security database of its own.
mkdir -p "$PASTA/raiz" "$PASTA/trava" "$PASTA/tmp"
for x in UDF firebird.msg intl lib plugins include; do
  [ -e "$FB_RAIZ/$x" ] && ln -s "$FB_RAIZ/$x" "$PASTA/raiz/$x"
done
[ -e "$FB_RAIZ/plugins.conf" ] && cp -L "$FB_RAIZ/plugins.conf" "$PASTA/raiz/plugins.conf"
PORTA="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')"
cat > "$PASTA/raiz/firebird.conf" <<EOF
RemoteServicePort = $PORTA
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $PASTA/security3.fdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Required
DatabaseAccess = Restrict $PASTA
EOF
echo "security.db = $PASTA/security3.fdb" > "$PASTA/raiz/databases.conf"
export FIREBIRD="$PASTA/raiz" FIREBIRD_LOCK="$PASTA/trava" FIREBIRD_TMP="$PASTA/tmp"

SENHA="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)"
isql-fb -q <<EOF >/dev/null
CREATE DATABASE '$PASTA/security3.fdb' USER 'SYSDBA';
CREATE USER SYSDBA PASSWORD '$SENHA' USING PLUGIN Srp;
COMMIT;
EOF

ARQUIVO="$PASTA/estacoes.fdb"
# Running the schema's scripts costs seconds of CPU, and every run of one
# day makes the same file: it is made once, kept with the tests' templates
# and copied. Its name holds what made it: the scripts, the program that
# ran them and the day (the stations' rows are dated from the day it was
# made). The runs of ctest -j wait on the lock while the first one makes it.
PASTAS_BANCO=("$RAIZ/schema/main" "$RAIZ/schema/demo" "$RAIZ/tests/estacoes/banco")
MODELOS="${TAV_TEST_TMP:-$BUILD/testtmp}/templates"
mkdir -p "$MODELOS"
CHAVE="$( { for p in "${PASTAS_BANCO[@]}"; do
              (cd "$p" && LC_ALL=C ls -1 -- *.sql | while IFS= read -r f; do echo "$f"; sha1sum < "$f"; done)
            done
            sha1sum < "$CRIABANCO"
            date +%F; } | sha1sum | cut -c1-16)"
MODELO="$MODELOS/estacoes-$CHAVE.fdb"
(
  flock 9
  if [ ! -f "$MODELO" ]; then
    "$CRIABANCO" "$ARQUIVO" "${PASTAS_BANCO[@]}"
    cp "$ARQUIVO" "$MODELO.part"
    # Files of other scripts or days go.
    for velho in "$MODELOS"/estacoes-*.fdb; do [ -e "$velho" ] && rm -f "$velho"; done
    mv "$MODELO.part" "$MODELO"
  fi
) 9>"$MODELOS/estacoes.lock"
[ -f "$ARQUIVO" ] || cp "$MODELO" "$ARQUIVO"

"$SERVIDOR" >"$PASTA/servidor.log" 2>&1 &
SERVIDOR_PID=$!
for _ in $(seq 1 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORTA") 2>/dev/null && break
  kill -0 "$SERVIDOR_PID" 2>/dev/null || { echo "estacoes: o servidor não iniciou" >&2; cat "$PASTA/servidor.log" >&2; exit 1; }
  sleep 0.1
done
BANCO="127.0.0.1/$PORTA:$ARQUIVO"
export TAV_ESTACAO_SENHA="$SENHA" ISC_USER=SYSDBA ISC_PASSWORD="$SENHA"
if [ "$CORRIDAS" -gt 0 ]; then
  echo "estacoes: servidor em 127.0.0.1:$PORTA, corridas de atendimento, $CORRIDAS rodadas"
  mkdir -p -m 700 "$PASTA/corridas.tmp"
  RESULTADO=0
  TMPDIR="$PASTA/corridas.tmp" "$ESTACAO" corridas "$BANCO" "$CORRIDAS" 50 || RESULTADO=1
  [ "$RESULTADO" -eq 0 ] || GUARDA=1
  exit "$RESULTADO"
fi
echo "estacoes: servidor em 127.0.0.1:$PORTA, $ESTACOES estações, $SEGUNDOS s, $MORTES mortes"

INICIO=$(date +%s)
FIM=$((INICIO + SEGUNDOS))
inicia() {   # station number: a new process for what is left of the run
  local resta=$((FIM - $(date +%s)))
  [ "$resta" -lt 1 ] && resta=1
  # The station's own temporary folder (its config.ini holds the server's
  # password) is inside the run's private one, not the system's.
  rm -rf "$PASTA/estacao-$1.tmp"
  mkdir -m 700 "$PASTA/estacao-$1.tmp"
  TMPDIR="$PASTA/estacao-$1.tmp" "$ESTACAO" trabalha "$BANCO" "$1" "$resta" "$PASTA/estacao-$1.log" >>"$PASTA/estacao-$1.saida" 2>&1 &
  PIDS[$1]=$!
}
# Stations' folders outside this run's folder that hold its server's address.
deixadas() {
  local f n=0
  for f in "${TMPDIR:-/tmp}"/*/config.ini /dev/shm/*/config.ini; do
    [ -f "$f" ] && [ "${f#"$PASTA"/}" = "$f" ] && grep -qsF "127.0.0.1/$PORTA:" "$f" && n=$((n + 1))
  done
  echo "$n"
}
verifica() {
  mkdir -p -m 700 "$PASTA/verifica.tmp"
  TMPDIR="$PASTA/verifica.tmp" "$ESTACAO" verifica "$@"
}
for i in $(seq 1 "$ESTACOES"); do inicia "$i"; done

# The kills, spread over the run: each waits a random part of the time left
# per kill still to come, so all of them happen before the end.
MORTAS=0
while [ "$MORTAS" -lt "$MORTES" ]; do
  RESTA=$(( FIM - 2 - $(date +%s) ))
  [ "$RESTA" -le 0 ] && break
  sleep "$(awk -v t="$RESTA" -v k="$((MORTES - MORTAS))" -v r="$RANDOM" 'BEGIN { printf "%.2f", t / (k + 1) * (0.5 + r / 32767) }')"
  ALVO=$(( RANDOM % ESTACOES + 1 ))
  if kill -9 "${PIDS[$ALVO]}" 2>/dev/null; then
    wait "${PIDS[$ALVO]}" 2>/dev/null || true
    MORTAS=$((MORTAS + 1))
    rm -rf "$PASTA/estacao-$ALVO.tmp"
    inicia "$ALVO"
  fi
done

FALHAS=0
for i in $(seq 1 "$ESTACOES"); do
  if ! wait "${PIDS[$i]}"; then
    echo "estacoes: a estação $i terminou com erro:" >&2
    tail -5 "$PASTA/estacao-$i.saida" >&2 || true
    FALHAS=$((FALHAS + 1))
  fi
  PIDS[$i]=""
done
echo "estacoes: $MORTAS estações mortas e reiniciadas; $FALHAS terminaram com erro"
DEIXADAS="$(deixadas)"
echo "pastas de estação deixadas com a senha: $DEIXADAS"
[ "$DEIXADAS" -eq 0 ] || FALHAS=$((FALHAS + 1))

RESULTADO=0
if [ "$AUTOTESTE" = 1 ]; then
  verifica "$BANCO" "$PASTA"/estacao-*.log > "$PASTA/base.txt" || true
  cat "$PASTA/base.txt"
  para_servidor
  # One planted fault per count: name of the count # SQL run on a copy of the
  # database # line added to the copy of station 1's file.
  # The bed plants do not rely on what the run left open (a short run on a
  # slow machine may leave no admission open): they reopen the run's last
  # admissions that had a bed period, then break the bed rule on them.
  # The attendance moved to another station's patient is a plain one: one
  # registered from a booking is checked by the booking counts instead.
  COM_LEITO="SELECT O.CODIGOCPS FROM CPS1 O WHERE O.CODIGOCPS > 100000 AND O.CODIGOPLA = '3' AND EXISTS (SELECT 1 FROM INTER4 I WHERE I.CODIGOINT = O.CODIGOCPS)"
  INT_A="SELECT MAX(CODIGOCPS) FROM ($COM_LEITO)"
  INT_B="SELECT MAX(CODIGOCPS) FROM ($COM_LEITO) WHERE CODIGOCPS < ($INT_A)"
  REABRE="UPDATE CPS1 SET DATASAIDA = NULL WHERE CODIGOCPS = ($INT_A) OR CODIGOCPS = ($INT_B); UPDATE INTER4 SET DATAFIM = NULL, HORAFIM = NULL WHERE CODIGOINT = ($INT_A) OR CODIGOINT = ($INT_B);"
  FALTAS=(
    "linhas gravadas perdidas#UPDATE PACIENTE SET A_NOME = A_NOME || ' X' WHERE CODIGOPAC = (SELECT MIN(CODIGOPAC) FROM PACIENTE WHERE A_NOME STARTING WITH 'ESTACAO1 ');#"
    "chaves devolvidas a duas gravações##$(grep -m1 '^PAC ' "$PASTA/estacao-1.log" || true)"
    "gravações que voltaram em outra linha##TROCA 1 1"
    "números de guia repetidos#UPDATE CPS1 SET A_GUIA = (SELECT MIN(A_GUIA) FROM CPS1 WHERE CODIGOCPS > 100000 AND A_GUIA > '') WHERE CODIGOCPS = (SELECT MAX(CODIGOCPS) FROM CPS1 WHERE CODIGOCPS > 100000 AND A_GUIA > '' AND A_GUIA <> (SELECT MIN(A_GUIA) FROM CPS1 WHERE CODIGOCPS > 100000 AND A_GUIA > ''));#"
    "atendimentos incompletos#DELETE FROM CPSOBS WHERE CODIGOCPS = (SELECT MAX(CODIGOCPS) FROM CPS1 WHERE CODIGOCPS > 100000);#"
    "altas incompletas#UPDATE INTER4 SET DATAFIM = NULL, HORAFIM = NULL WHERE CODIGOINT = (SELECT MIN(CODIGOCPS) FROM CPS1 WHERE CODIGOCPS > 100000 AND CODIGOPLA = '3' AND DATASAIDA IS NOT NULL);#"
    "atendimentos em paciente de outra estação#UPDATE CPS1 SET CODIGOPAC = (SELECT MIN(CODIGOPAC) FROM PACIENTE WHERE A_NOME STARTING WITH 'ESTACAO2 ') WHERE CODIGOCPS = (SELECT MIN(C.CODIGOCPS) FROM CPS1 C JOIN PACIENTE P ON P.CODIGOPAC = C.CODIGOPAC WHERE C.CODIGOCPS > 100000 AND C.MARCACAO IS NULL AND P.A_NOME STARTING WITH 'ESTACAO1 ');#"
    "conflitos de bloqueio sem o dono##BLOQUEIO ANONIMO planted"
    "leitos com duas internações abertas#$REABRE UPDATE INTER4 SET LEITO = (SELECT MIN(L.LEITO) FROM INTER4 L WHERE L.CODIGOINT = ($INT_A)) WHERE CODIGOINT = ($INT_B);#"
    "leitos livres sob uma internação aberta#$REABRE UPDATE LEITOS SET CODIGOINT = 0 WHERE LEITO IN (SELECT L.LEITO FROM INTER4 L WHERE L.CODIGOINT = ($INT_A));#"
    "gravações recusadas##RECUSA planted"
    "gravações que falharam##ERRO 1 planted"
    "mortes durante uma gravação##GRAVA PAC 1"
    "notas de prescrição perdidas#UPDATE NOTAMED SET EVOLUCAO = '' WHERE A_NOTAMED = 9101;#NOTA 9101 [E1-0]"
    "suspensões de medicação perdidas#UPDATE NOTAMED2 SET SUSPENSO = NULL WHERE SEQUENCIA = 9101;#SUSP 9101 [E1-0]"
    "marcações perdidas ou trocadas##MARC 95060 1"
    "horários com dois pacientes#DROP INDEX MARCACAO_HORARIO_MARCADO; COMMIT; UPDATE MARCACAO SET CODIGOPAC = 51, PACIENTE = 'PLANTADO' WHERE NUMERO IN (95059, 95060);#"
    "marcações com dois atendimentos#INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPLA, MEDRESP, MARCACAO) VALUES (99998, 51, 1, 1, 95058); INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPLA, MEDRESP, MARCACAO) VALUES (99999, 51, 1, 1, 95058);#"
    "atendimentos de marcação em outro paciente#UPDATE MARCACAO SET CODIGOPAC = NULL, PACIENTE = NULL WHERE NUMERO = 95057; INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPLA, MEDRESP, MARCACAO) VALUES (99997, 51, 1, 1, 95057);#"
  )
  conta() { sed -n "s/^$1: \([0-9]*\).*/\1/p" "$2" | head -1; }
  N=0
  for f in "${FALTAS[@]}"; do
    N=$((N + 1))
    IFS='#' read -r NOME SQL LINHA <<<"$f"
    D="$PASTA/falta-$N"
    mkdir -p "$D"
    cp "$ARQUIVO" "$D/estacoes.fdb"
    cp "$PASTA"/estacao-*.log "$D/"
    if [ -n "$SQL" ]; then
      printf '%s\nCOMMIT;\n' "$SQL" | isql-fb -q -bail -user SYSDBA "$D/estacoes.fdb" > "$D/planta.txt" 2>&1 \
        || { echo "autoteste: a falta '$NOME' não pôde ser plantada:"; cat "$D/planta.txt"; RESULTADO=1; continue; }
    fi
    [ -n "$LINHA" ] && echo "$LINHA" >> "$D/estacao-1.log"
    verifica "$D/estacoes.fdb" "$D"/estacao-*.log > "$D/saida.txt" 2>&1 || true
    ANTES="$(conta "$NOME" "$PASTA/base.txt")"
    DEPOIS="$(conta "$NOME" "$D/saida.txt")"
    if [ -n "$ANTES" ] && [ -n "$DEPOIS" ] && [ "$DEPOIS" -gt "$ANTES" ]; then
      echo "autoteste: $NOME: $ANTES -> $DEPOIS"
    else
      echo "autoteste: $NOME NÃO subiu (${ANTES:-?} -> ${DEPOIS:-?})"
      cat "$D/saida.txt"
      RESULTADO=1
    fi
  done
  [ "$FALHAS" -eq 0 ] || RESULTADO=1
  [ "$RESULTADO" -eq 0 ] || GUARDA=1
  exit "$RESULTADO"
fi
verifica "$BANCO" "$PASTA"/estacao-*.log || RESULTADO=1
VALIDA="$(gfix -v -full "$BANCO" 2>&1)" || { VALIDA="gfix falhou: $VALIDA"; }
if [ -n "$VALIDA" ]; then
  echo "gfix -v -full: $VALIDA"
  RESULTADO=1
else
  echo "gfix -v -full: sem erros"
fi
[ "$FALHAS" -eq 0 ] || RESULTADO=1
[ "$RESULTADO" -eq 0 ] || GUARDA=1
exit "$RESULTADO"
