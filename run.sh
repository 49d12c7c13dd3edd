#!/usr/bin/env bash
# Installs what is missing, builds, prepares the embedded demo databases and
# starts the program.
set -euo pipefail
cd "$(dirname "$0")"
RAIZ="$(pwd)"
BUILD="$RAIZ/build"

scripts/build.sh

DEMO="$BUILD/demo/fatura.fdb"
if [ ! -f "$DEMO" ]; then
  mkdir -p "$BUILD/demo"
  "$BUILD/bin/tavrolin-criabanco" "$DEMO" "$RAIZ/schema/main" "$RAIZ/schema/demo" "$RAIZ/schema/demo/atendimentos" \
    "$RAIZ/schema/demo/prontuario"
  # The administrator's password: TAV_SENHA_ADMIN when given, else a random
  # one printed here, once.
  TAV_SENHA="${TAV_SENHA_ADMIN:-}" "$BUILD/bin/tavrolin-senha" "$DEMO" 1 || { rm -f "$DEMO"; exit 1; }
  # The demo physician (user 51): TAV_SENHA_MEDICO when given, else a random one printed here, once.
  TAV_SENHA="${TAV_SENHA_MEDICO:-}" "$BUILD/bin/tavrolin-senha" "$DEMO" 51 || { rm -f "$DEMO"; exit 1; }
fi

# The other databases of the demo set, each from its own schema folder and
# its demo rows when schema/demo has a folder of that name: stock,
# financial, postal codes, the telephony contacts and the image bank.
for par in almoxa:stock financeiro:financial cep:cep leucotron:contacts imagens:images; do
  ARQ="$BUILD/demo/${par%%:*}.fdb"
  PASTA="${par#*:}"
  EXTRA=()
  [ -d "$RAIZ/schema/demo/$PASTA" ] && EXTRA=("$RAIZ/schema/demo/$PASTA")
  [ -f "$ARQ" ] || "$BUILD/bin/tavrolin-criabanco" "$ARQ" "$RAIZ/schema/$PASTA" "${EXTRA[@]}" || { rm -f "$ARQ"; exit 1; }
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
patrim=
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

exec "$BUILD/bin/tavrolin" "$@"
