#!/usr/bin/env bash
# Installs what is missing, builds, prepares the embedded demo database and
# starts the program.
set -euo pipefail
cd "$(dirname "$0")"
RAIZ="$(pwd)"
BUILD="$RAIZ/build"

scripts/build.sh

DEMO="$BUILD/demo/fatura.fdb"
if [ ! -f "$DEMO" ]; then
  mkdir -p "$BUILD/demo"
  "$BUILD/bin/tavrolin-criabanco" "$DEMO" "$RAIZ/schema/main" "$RAIZ/schema/demo"
  # The administrator's password: TAV_SENHA_ADMIN when given, else a random
  # one printed here, once.
  TAV_SENHA="${TAV_SENHA_ADMIN:-}" "$BUILD/bin/tavrolin-senha" "$DEMO" 1 || { rm -f "$DEMO"; exit 1; }
fi

# The postal-code database of the demo set (its own Firebird database).
CEP="$BUILD/demo/cep.fdb"
if [ ! -f "$CEP" ]; then
  "$BUILD/bin/tavrolin-criabanco" "$CEP" "$RAIZ/schema/cep" "$RAIZ/schema/demo/cep" || { rm -f "$CEP"; exit 1; }
fi

CONFIG="$BUILD/bin/config.ini"
if [ ! -f "$CONFIG" ]; then
  cat > "$CONFIG" <<INI
[sgbd]
fatura=$DEMO
usuario=SYSDBA
senha=
cripto=
almoxa=
patrim=
imagens=
financeiro=
contabil=
cep=$CEP
pacsdb=
INI
fi

exec "$BUILD/bin/tavrolin" "$@"
